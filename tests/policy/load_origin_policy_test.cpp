// Reading the policy from the two hives, and what a page of each origin is then told.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "policy/describe_origin_policy.h"
#include "policy/origin_policy.h"
#include "tests/policy/fake_policy_registry.h"
#if VLM_FAILING_MALLOC
#include "tests/policy/failing_malloc.h"
#endif

namespace vlm {
namespace {

using testing::FakePolicyRegistry;
using testing::MultiString;
using namespace policy_registry;

bool Allowed(const OriginPolicy& policy, const char* origin) {
    return IsOriginAllowed(policy, origin, std::strlen(origin));
}

std::vector<std::string> Describe(const OriginPolicy& policy) {
    std::vector<std::string> lines;
    DescribeOriginPolicy(policy, [&lines](const char* text) { lines.push_back(text); });
    return lines;
}

class LoadOriginPolicyTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(registry.openHandles, 0) << "a policy key was left open";
        EXPECT_EQ(registry.badCloses, 0);
    }
    PolicyLoad Load() { return LoadOriginPolicy(registry, policy); }

    FakePolicyRegistry registry;
    OriginPolicy policy;
};

TEST_F(LoadOriginPolicyTest, NoValueInEitherHiveIsNoPolicyAndEveryOriginMayAsk) {
    registry.machine.keyExists = true;  // a key without the value is no policy either
    EXPECT_EQ(Load(), PolicyLoad::kNoPolicy);
    EXPECT_FALSE(policy.InForce());
    for (const char* origin : {"https://any.example", "null", ""}) {
        EXPECT_TRUE(Allowed(policy, origin)) << origin;
    }
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"open HKLM", "query HKLM size", "close",
                                                        "open HKCU"}));
    EXPECT_EQ(Describe(policy), std::vector<std::string>{"policy: none (every page may ask)"});
}

TEST_F(LoadOriginPolicyTest, MachinePolicyAllowsOnlyItsEntries) {
    registry.machine.Put(kRegMultiSz,
                         MultiString({"https://intranet.example.com", "https://*.corp.example"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Source(), PolicySource::kMachine);
    EXPECT_TRUE(Allowed(policy, "https://intranet.example.com"));
    EXPECT_TRUE(Allowed(policy, "https://a.corp.example"));
    EXPECT_FALSE(Allowed(policy, "https://corp.example"));
    EXPECT_FALSE(Allowed(policy, "https://evil.example"));
    // The browser could not tell the origin: refused.
    for (const char* origin : {"null", "", "https://intranet.example.com/"}) {
        EXPECT_FALSE(Allowed(policy, origin)) << origin;
    }
    EXPECT_FALSE(IsOriginAllowed(policy, nullptr, 0));
    // The user's hive is not consulted once the machine has a policy.
    EXPECT_EQ(registry.calls, (std::vector<std::string>{"open HKLM", "query HKLM size",
                                                        "query HKLM data", "close"}));
}

TEST_F(LoadOriginPolicyTest, UserPolicyAppliesWhenTheMachineHasNone) {
    registry.user.Put(kRegMultiSz, MultiString({"http://127.0.0.1:8080"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Source(), PolicySource::kUser);
    EXPECT_TRUE(Allowed(policy, "http://127.0.0.1:8080"));
    EXPECT_FALSE(Allowed(policy, "http://localhost:8080"));
}

TEST_F(LoadOriginPolicyTest, MachinePolicyWinsOverTheUsersEvenWhenItAllowsNothing) {
    registry.user.Put(kRegMultiSz, MultiString({"https://user.example"}));
    registry.machine.Put(kRegMultiSz, MultiString({"https://machine.example"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://machine.example"));
    EXPECT_FALSE(Allowed(policy, "https://user.example"));

    registry.machine.Put(kRegMultiSz, MultiString({"not an origin"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Source(), PolicySource::kMachine);
    EXPECT_FALSE(Allowed(policy, "https://user.example"));
}

TEST_F(LoadOriginPolicyTest, InvalidEntriesAreIgnoredAndReported) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://example.com/", "https://Good.Example",
                                                   "", "ftp://files.example", "http://[::1]"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://good.example"));
    EXPECT_TRUE(Allowed(policy, "http://[::1]:80"));
    EXPECT_FALSE(Allowed(policy, "https://example.com"));
    EXPECT_EQ(Describe(policy),
              (std::vector<std::string>{
                  "policy: HKEY_LOCAL_MACHINE\\Software\\Policies\\QuorixGC\\vl_marker\\"
                  "AllowedOrigins (in force)",
                  "entry: https://example.com/ -> ignored: path, query or fragment after the host "
                  "(an origin has none, not even /)",
                  "entry: https://Good.Example -> allowed: https://good.example:443",
                  "entry: ftp://files.example -> ignored: a scheme other than http or https needs "
                  "a port",
                  "entry: http://[::1] -> allowed: http://[::1]:80",
              }));
}

TEST_F(LoadOriginPolicyTest, APolicyOfOnlyInvalidEntriesOrNoneAllowsNothing) {
    for (const std::string& bytes : {MultiString({"*", "example.com"}), std::string(),
                                     std::string(2, '\0')}) {
        registry.user.Put(kRegMultiSz, bytes);
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_FALSE(Allowed(policy, "https://example.com"));
        EXPECT_EQ(Describe(policy).back(), "policy: no valid entry: no page may ask");
    }
}

TEST_F(LoadOriginPolicyTest, ReadsEveryStringWhateverTheTerminatorsStored) {
    // Windows stores what the writer gave: the final zero bytes may be missing.
    for (const std::string& bytes : {std::string("https://a.example\0https://b.example", 35),
                                     std::string("https://a.example\0https://b.example\0", 36)}) {
        registry.machine.Put(kRegMultiSz, bytes);
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_TRUE(Allowed(policy, "https://a.example"));
        EXPECT_TRUE(Allowed(policy, "https://b.example"));
        EXPECT_FALSE(Allowed(policy, "https://a.exampl"));
    }
}

struct FaultCase {
    const char* name;
    void (*arrange)(FakePolicyRegistry&);
    PolicyFaultKind fault;
    const char* description;
};

// A policy that exists but cannot be used allows nothing, and the user's is not read.
const FaultCase kFaults[] = {
    {"value of another type",
     [](FakePolicyRegistry& r) { r.machine.Put(kRegSz, std::string("https://a.example\0", 18)); },
     PolicyFaultKind::kNotMultiString, "policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask"},
    {"value over the limit",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}) +
                                        std::string(kMaxOriginPolicyBytes, '\0'));
     },
     PolicyFaultKind::kTooLarge, "policy: value of 65555 bytes, over the limit of 65536: no page may ask"},
    {"key that may not be opened",
     [](FakePolicyRegistry& r) { r.machine.openFailure = kAccessDenied; },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 5): no page may ask"},
    {"size query failing",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
         r.machine.sizeQueryFailure = 1016;  // ERROR_REGISTRY_IO_FAILED
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 1016): no page may ask"},
    {"data query failing",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
         r.machine.dataQueryFailure = kAccessDenied;
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 5): no page may ask"},
    {"value deleted between the queries",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
         r.machine.beforeDataQuery = [](testing::FakePolicyHive& h) { h.valueType.reset(); };
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 2): no page may ask"},
    {"type changed between the queries",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
         r.machine.beforeDataQuery = [](testing::FakePolicyHive& h) { h.valueType = kRegSz; };
     },
     PolicyFaultKind::kNotMultiString, "policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask"},
    {"value growing at every read",
     [](FakePolicyRegistry& r) {
         r.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
         r.machine.beforeDataQuery = [](testing::FakePolicyHive& h) {
             h.valueBytes.insert(0, "https://a.example");
         };
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 234): no page may ask"},
};

TEST_F(LoadOriginPolicyTest, APolicyThatCannotBeUsedAllowsNothing) {
    for (const FaultCase& row : kFaults) {
        SCOPED_TRACE(row.name);
        registry = FakePolicyRegistry();
        registry.user.Put(kRegMultiSz, MultiString({"https://a.example"}));
        row.arrange(registry);
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_EQ(policy.Source(), PolicySource::kMachine);
        EXPECT_EQ(policy.Fault().kind, row.fault);
        EXPECT_FALSE(Allowed(policy, "https://a.example"));
        EXPECT_EQ(Describe(policy).back(), row.description);
        // Checked here, since the next row starts a new registry: a key that could not be
        // opened has no handle to close.
        EXPECT_EQ(registry.openHandles, 0) << "a policy key was left open";
        EXPECT_EQ(registry.badCloses, 0) << "a key that was never opened was closed";
        for (const std::string& call : registry.calls) EXPECT_EQ(call.find("HKCU"), std::string::npos);
    }
}

TEST_F(LoadOriginPolicyTest, AValueOfExactlyTheLimitIsRead) {
    std::string bytes = MultiString({"https://a.example"});
    bytes.resize(kMaxOriginPolicyBytes, '\0');
    registry.machine.Put(kRegMultiSz, bytes);
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Fault().kind, PolicyFaultKind::kNone);
    EXPECT_TRUE(Allowed(policy, "https://a.example"));
}

TEST_F(LoadOriginPolicyTest, AValueThatGrowsOnceIsReadAgain) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
    registry.machine.beforeDataQuery = [](testing::FakePolicyHive& h) {
        if (h.dataQueries == 1) h.valueBytes = MultiString({"https://a.example", "https://b.example"});
    };
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
}

TEST_F(LoadOriginPolicyTest, AValueThatShrinksBetweenTheQueriesIsReadAsItIsNow) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://a.example", "https://b.example"}));
    registry.machine.beforeDataQuery = [](testing::FakePolicyHive& h) {
        h.valueBytes = std::string("https://b.example", 17);  // no terminator at all
    };
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
    EXPECT_FALSE(Allowed(policy, "https://a.example"));
}

#if VLM_FAILING_MALLOC
TEST_F(LoadOriginPolicyTest, OutOfMemoryIsItsOwnResultAndRefusesEveryOrigin) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
    {
        testing::FailingMalloc failing;
        EXPECT_EQ(Load(), PolicyLoad::kOutOfMemory);
        EXPECT_TRUE(failing.Failed());
    }
    EXPECT_EQ(policy.Source(), PolicySource::kMachine);
    EXPECT_FALSE(Allowed(policy, "https://a.example"));
    EXPECT_EQ(Describe(policy).back(), "policy: out of memory: no page may ask");
}

// A value at the size limit made of the shortest entries there are: what reading,
// asking and describing it allocate grows with the value's bytes, not its entries
// (a record kept per entry would cost hundreds of bytes for each two of the value).
TEST_F(LoadOriginPolicyTest, ManyEntriesCostTheirTextAndNoRecordEach) {
    std::string value;
    while (value.size() + 2 + sizeof "https://a.example" + 1 <= kMaxOriginPolicyBytes) {
        value.append("x", 2);
    }
    value.append("https://a.example", sizeof "https://a.example");
    value.push_back('\0');
    ASSERT_LE(value.size(), kMaxOriginPolicyBytes);
    registry.machine.Put(kRegMultiSz, value);

    const unsigned long long before = testing::MallocBytesAsked();
    {
        // The text is the one allocation: a second would fail and refuse everything.
        testing::FailingMalloc failing(1);
        ASSERT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_TRUE(Allowed(policy, "https://a.example"));
        EXPECT_FALSE(Allowed(policy, "https://b.example"));
        EXPECT_FALSE(failing.Failed());
    }
    size_t entries = 0;
    ForEachPolicyEntry(policy, [&entries](const PolicyEntry&) { ++entries; });
    EXPECT_EQ(entries, (value.size() - sizeof "https://a.example" - 1) / 2 + 1);
    EXPECT_LE(testing::MallocBytesAsked() - before, 4 * value.size() + 64 * 1024);
}
#endif

TEST_F(LoadOriginPolicyTest, ALoadReplacesWhatThePolicyHeld) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    registry.machine = testing::FakePolicyHive();
    EXPECT_EQ(Load(), PolicyLoad::kNoPolicy);
    EXPECT_FALSE(policy.InForce());
    ForEachPolicyEntry(policy, [](const PolicyEntry& entry) { ADD_FAILURE() << entry.text; });
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
}

TEST_F(LoadOriginPolicyTest, AMovedPolicyTakesItsEntriesAndLeavesNoPolicyBehind) {
    registry.machine.Put(kRegMultiSz, MultiString({"https://a.example"}));
    ASSERT_EQ(Load(), PolicyLoad::kInForce);
    OriginPolicy moved(std::move(policy));
    EXPECT_FALSE(policy.InForce());
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
    EXPECT_EQ(moved.Source(), PolicySource::kMachine);
    EXPECT_TRUE(Allowed(moved, "https://a.example"));
    EXPECT_FALSE(Allowed(moved, "https://b.example"));
    // Assigned over a policy holding entries of its own: those are freed, not leaked.
    ASSERT_EQ(Load(), PolicyLoad::kInForce);
    moved = std::move(policy);
    EXPECT_TRUE(Allowed(moved, "https://a.example"));
    EXPECT_FALSE(policy.InForce());
}

}  // namespace
}  // namespace vlm
