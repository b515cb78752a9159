// Reading the policy from the two hives, and what a page of each origin is then told.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "policy/describe_origin_policy.h"
#include "policy/origin_policy.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"
#if VLM_FAILING_MALLOC
#include "tests/policy/failing_malloc.h"
#endif

namespace vlm {
namespace {

using test::kMachinePolicyKey;
using test::kUserPolicyKey;
using test::MultiString;
using test::PutPolicy;

// The calls as "open HKLM", "query HKLM size", "query HKLM data", "close HKLM": the hive
// each acts in, and whether a query passed a data buffer.
std::vector<std::string> Trace(const InMemoryRegistry& registry) {
    std::vector<std::string> trace;
    for (const RegistryCall& call : registry.calls) {
        // Relies on key paths starting with a four-letter hive name, HKLM or HKCU, as the expected
        // traces spell them. Calls to other functions leave no line in the trace.
        const std::string hive = call.keyPath.substr(0, 4);
        if (call.function == "RegOpenKeyExA") trace.push_back("open " + hive);
        if (call.function == "RegCloseKey") trace.push_back("close " + hive);
        if (call.function == "RegQueryValueExA") {
            trace.push_back("query " + hive + (call.dataGiven ? " data" : " size"));
        }
    }
    return trace;
}

// Runs `change` before each query of the machine's value that passes a data buffer, with
// the number of such queries so far, this one included: the value changes between queries.
void BeforeDataQuery(InMemoryRegistry& registry, void (*change)(InMemoryRegistry&, int)) {
    // The counter lives in the closure, hence `mutable`, and starts at 0 for each hook installed.
    // The registry is held by reference, so the hook must stay with the object it was made for.
    registry.onCall = [&registry, change, queries = 0](const RegistryCall& call) mutable {
        if (call.function == "RegQueryValueExA" && call.dataGiven &&
            call.keyPath == kMachinePolicyKey) {
            change(registry, ++queries);
        }
    };
}

void PutMachine(InMemoryRegistry& registry, uint32_t type, const std::string& bytes) {
    PutPolicy(registry, kMachinePolicyKey, type, bytes);
}

// Measures the origin with strlen, so it takes neither a null pointer nor a text with a zero byte
// inside; the null case calls IsOriginAllowed directly.
bool Allowed(const OriginPolicy& policy, const char* origin) {
    return IsOriginAllowed(policy, origin, std::strlen(origin));
}

// Collects the callback's lines as strings of their own, so a test can compare the whole
// description or just its last line, which carries the verdict when no page may ask.
std::vector<std::string> Describe(const OriginPolicy& policy) {
    std::vector<std::string> lines;
    DescribeOriginPolicy(policy, [&lines](const char* text) { lines.push_back(text); });
    return lines;
}

// Gives each test a registry and a policy of its own. A test arranges values in the registry,
// calls Load, and asks the policy; the checks on handles and access rights then run without the
// test naming them.
class LoadOriginPolicyTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(registry.OpenHandleCount(), 0u) << "a policy key was left open";
        EXPECT_EQ(registry.BadCloseCount(), 0u);
        // Reading asks for no more than KEY_READ, so a key the user may only read opens.
        for (const RegistryCall& call : registry.calls) {
            if (call.function == "RegOpenKeyExA") {
                EXPECT_EQ(call.samDesired, kKeyRead);
            }
        }
    }
    // Loads into the same `policy` every time, so a second call in one test also checks that
    // nothing of the earlier result survives.
    PolicyLoad Load() { return LoadOriginPolicy(registry, policy); }

    InMemoryRegistry registry;
    OriginPolicy policy;
};

// The machine's key opens, its size query finds no value and the key is closed again. The user's
// key does not exist, so its open fails and neither a query nor a close may follow.
TEST_F(LoadOriginPolicyTest, NoValueInEitherHiveIsNoPolicyAndEveryOriginMayAsk) {
    registry.PutKey(kMachinePolicyKey);  // a key without the value is no policy either
    EXPECT_EQ(Load(), PolicyLoad::kNoPolicy);
    EXPECT_FALSE(policy.InForce());
    // Without a policy the origin's text does not matter: even "null" and the empty text, which no
    // entry could match, are let through.
    for (const char* origin : {"https://any.example", "null", ""}) {
        EXPECT_TRUE(Allowed(policy, origin)) << origin;
    }
    EXPECT_EQ(Trace(registry), (std::vector<std::string>{"open HKLM", "query HKLM size",
                                                         "close HKLM", "open HKCU"}));
    EXPECT_EQ(Describe(policy), std::vector<std::string>{"policy: none (every page may ask)"});
}

TEST_F(LoadOriginPolicyTest, MachinePolicyAllowsOnlyItsEntries) {
    PutMachine(registry, kRegMultiSz,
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
    // A null pointer of length 0 must be refused like any other unknown origin, without being
    // read.
    EXPECT_FALSE(IsOriginAllowed(policy, nullptr, 0));
    // The user's hive is not consulted once the machine has a policy.
    EXPECT_EQ(Trace(registry), (std::vector<std::string>{"open HKLM", "query HKLM size",
                                                         "query HKLM data", "close HKLM"}));
}

TEST_F(LoadOriginPolicyTest, UserPolicyAppliesWhenTheMachineHasNone) {
    PutPolicy(registry, kUserPolicyKey, kRegMultiSz, MultiString({"http://127.0.0.1:8080"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Source(), PolicySource::kUser);
    EXPECT_TRUE(Allowed(policy, "http://127.0.0.1:8080"));
    // Both names usually mean the same computer, but hosts are compared as written and not
    // resolved.
    EXPECT_FALSE(Allowed(policy, "http://localhost:8080"));
}

TEST_F(LoadOriginPolicyTest, MachinePolicyWinsOverTheUsersEvenWhenItAllowsNothing) {
    PutPolicy(registry, kUserPolicyKey, kRegMultiSz, MultiString({"https://user.example"}));
    PutMachine(registry, kRegMultiSz, MultiString({"https://machine.example"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://machine.example"));
    EXPECT_FALSE(Allowed(policy, "https://user.example"));

    PutMachine(registry, kRegMultiSz, MultiString({"not an origin"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Source(), PolicySource::kMachine);
    EXPECT_FALSE(Allowed(policy, "https://user.example"));
}

TEST_F(LoadOriginPolicyTest, InvalidEntriesAreIgnoredAndReported) {
    // The empty string puts two zero bytes in a row in the middle of the value. Reading must not
    // take them for the end of the list, or the last two entries would be lost.
    PutMachine(registry, kRegMultiSz, MultiString({"https://example.com/", "https://Good.Example",
                                                   "", "ftp://files.example", "http://[::1]"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://good.example"));
    // The entry names no port and the origin spells out 80, so this holds only if the default port
    // of http is filled in.
    EXPECT_TRUE(Allowed(policy, "http://[::1]:80"));
    EXPECT_FALSE(Allowed(policy, "https://example.com"));
    // Five strings give four entry lines: the empty one is passed over without a report, while the
    // other rejected ones are named with their reason. Allowed entries are shown normalized, in
    // lower case and with their port.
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
    // Three values without a usable entry: two texts that do not parse, no bytes at all, and
    // terminators alone. The presence of the value puts the policy in force, not what it holds.
    for (const std::string& bytes : {MultiString({"*", "example.com"}), std::string(),
                                     std::string(2, '\0')}) {
        PutPolicy(registry, kUserPolicyKey, kRegMultiSz, bytes);
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_FALSE(Allowed(policy, "https://example.com"));
        EXPECT_EQ(Describe(policy).back(), "policy: no valid entry: no page may ask");
    }
}

TEST_F(LoadOriginPolicyTest, ReadsEveryStringWhateverTheTerminatorsStored) {
    // Windows stores what the writer gave: the final zero bytes may be missing.
    for (const std::string& bytes : {std::string("https://a.example\0https://b.example", 35),
                                     std::string("https://a.example\0https://b.example\0", 36)}) {
        // Each address takes 17 bytes, so 17 + 1 + 17 = 35 ends right after the second one's last
        // letter, and 36 adds its zero byte but not the list's.
        PutMachine(registry, kRegMultiSz, bytes);
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_TRUE(Allowed(policy, "https://a.example"));
        EXPECT_TRUE(Allowed(policy, "https://b.example"));
        // One letter short of an entry: a comparison that stopped at the shorter length would
        // accept it.
        EXPECT_FALSE(Allowed(policy, "https://a.exampl"));
    }
}

// One way for the machine's value to be unusable. `arrange` is a plain function pointer, so the
// lambdas in the table cannot capture anything and work only on the registry handed to them.
struct FaultCase {
    const char* name;
    void (*arrange)(InMemoryRegistry&);
    PolicyFaultKind fault;
    const char* description;
};

// A policy that exists but cannot be used allows nothing, and the user's is not read.
const FaultCase kFaults[] = {
    {"value of another type",
     [](InMemoryRegistry& r) { PutMachine(r, kRegSz, std::string("https://a.example\0", 18)); },
     PolicyFaultKind::kNotMultiString, "policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask"},
    {"value over the limit",
     [](InMemoryRegistry& r) {
         // The list takes 17 + 1 + 1 = 19 bytes, and the padding adds the full limit of 65536,
         // which gives the 65555 in the description.
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}) +
                                        std::string(kMaxOriginPolicyBytes, '\0'));
     },
     PolicyFaultKind::kTooLarge, "policy: value of 65555 bytes, over the limit of 65536: no page may ask"},
    {"key that may not be opened",
     [](InMemoryRegistry& r) { r.openFailures[kMachinePolicyKey] = kRegistryAccessDenied; },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 5): no page may ask"},
    {"size query failing",
     [](InMemoryRegistry& r) {
         // The value has to exist, so that the key opens and the injected failure is what the load
         // meets.
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}));
         r.sizeQueryFailure = 1016;  // ERROR_REGISTRY_IO_FAILED
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 1016): no page may ask"},
    {"data query failing",
     [](InMemoryRegistry& r) {
         // The size query still succeeds here; only the second query, with the buffer, is denied.
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}));
         r.dataQueryFailure = kRegistryAccessDenied;
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 5): no page may ask"},
    {"value deleted between the queries",
     [](InMemoryRegistry& r) {
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}));
         // The size query has already found the value when the hook removes it, so "not found"
         // comes from the data query. That must count as unreadable, not as having no policy,
         // which would let every page ask.
         BeforeDataQuery(r, [](InMemoryRegistry& changed, int) {
             changed.RemoveValue(kMachinePolicyKey, "AllowedOrigins");
         });
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 2): no page may ask"},
    {"type changed between the queries",
     [](InMemoryRegistry& r) {
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}));
         // The bytes stay the same and only the type changes, so the row passes only if the type
         // is checked again with the data and not just with the size.
         BeforeDataQuery(r, [](InMemoryRegistry& changed, int) {
             PutMachine(changed, kRegSz, MultiString({"https://a.example"}));
         });
     },
     PolicyFaultKind::kNotMultiString, "policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask"},
    {"value growing at every read",
     [](InMemoryRegistry& r) {
         PutMachine(r, kRegMultiSz, MultiString({"https://a.example"}));
         BeforeDataQuery(r, [](InMemoryRegistry& changed, int) {
             // Puts 17 more bytes in front at each data query, so a buffer sized from an earlier
             // answer is always too small: 19 bytes are announced, 36 are there. The load has to
             // give up after some tries with error 234, long before the value reaches the size
             // limit.
             const std::string now = changed.FindValue(kMachinePolicyKey, "AllowedOrigins")->bytes;
             PutMachine(changed, kRegMultiSz, "https://a.example" + now);
         });
     },
     PolicyFaultKind::kUnreadable, "policy: unreadable (error 234): no page may ask"},
};

TEST_F(LoadOriginPolicyTest, APolicyThatCannotBeUsedAllowsNothing) {
    for (const FaultCase& row : kFaults) {
        SCOPED_TRACE(row.name);
        // Starts from a new registry, so that no value, injected failure or hook of the previous
        // row is left.
        registry = InMemoryRegistry();
        // The user's policy would allow the very origin asked about below, so a load that fell
        // through to it would be noticed.
        PutPolicy(registry, kUserPolicyKey, kRegMultiSz, MultiString({"https://a.example"}));
        row.arrange(registry);
        // A fault is no separate load result: the policy is in force, and its fault says why it
        // allows nothing.
        EXPECT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_EQ(policy.Source(), PolicySource::kMachine);
        EXPECT_EQ(policy.Fault().kind, row.fault);
        EXPECT_FALSE(Allowed(policy, "https://a.example"));
        EXPECT_EQ(Describe(policy).back(), row.description);
        // Checked here, since the next row starts a new registry: a key that could not be
        // opened has no handle to close.
        EXPECT_EQ(registry.OpenHandleCount(), 0u) << "a policy key was left open";
        EXPECT_EQ(registry.BadCloseCount(), 0u) << "a key that was never opened was closed";
        for (const std::string& call : Trace(registry)) EXPECT_EQ(call.find("HKCU"), std::string::npos);
    }
}

TEST_F(LoadOriginPolicyTest, AValueOfExactlyTheLimitIsRead) {
    std::string bytes = MultiString({"https://a.example"});
    // Pads the 19 bytes with zeros up to the limit itself. Together with the row over the limit
    // this fixes the comparison: a value equal to the limit is still read.
    bytes.resize(kMaxOriginPolicyBytes, '\0');
    PutMachine(registry, kRegMultiSz, bytes);
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_EQ(policy.Fault().kind, PolicyFaultKind::kNone);
    EXPECT_TRUE(Allowed(policy, "https://a.example"));
}

TEST_F(LoadOriginPolicyTest, AValueThatGrowsOnceIsReadAgain) {
    PutMachine(registry, kRegMultiSz, MultiString({"https://a.example"}));
    BeforeDataQuery(registry, [](InMemoryRegistry& changed, int queries) {
        // Grows only before the first data query, from 19 to 37 bytes. That query finds its buffer
        // too small; the next one meets an unchanged value and must succeed.
        if (queries == 1) {
            PutMachine(changed, kRegMultiSz, MultiString({"https://a.example", "https://b.example"}));
        }
    });
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
}

TEST_F(LoadOriginPolicyTest, AValueThatShrinksBetweenTheQueriesIsReadAsItIsNow) {
    PutMachine(registry, kRegMultiSz, MultiString({"https://a.example", "https://b.example"}));
    BeforeDataQuery(registry, [](InMemoryRegistry& changed, int) {
        // The size query announced 37 bytes and the data query delivers 17. The entry has to end
        // at the size the second query reports, since no zero byte marks its end.
        PutMachine(changed, kRegMultiSz, std::string("https://b.example", 17));  // no terminator at all
    });
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
    EXPECT_FALSE(Allowed(policy, "https://a.example"));
}

#if VLM_FAILING_MALLOC
TEST_F(LoadOriginPolicyTest, OutOfMemoryIsItsOwnResultAndRefusesEveryOrigin) {
    PutMachine(registry, kRegMultiSz, MultiString({"https://a.example"}));
    {
        // Lets no malloc succeed. The inner block ends the failing before the policy is described.
        test::FailingMalloc failing;
        EXPECT_EQ(Load(), PolicyLoad::kOutOfMemory);
        EXPECT_TRUE(failing.Failed());
    }
    // The policy remembers where it came from although its text could not be kept, which is why it
    // refuses instead of looking like no policy.
    EXPECT_EQ(policy.Source(), PolicySource::kMachine);
    EXPECT_FALSE(Allowed(policy, "https://a.example"));
    EXPECT_EQ(Describe(policy).back(), "policy: out of memory: no page may ask");
}

// A value at the size limit made of the shortest entries there are: what reading,
// asking and describing it allocate grows with the value's bytes, not its entries
// (a record kept per entry would cost hundreds of bytes for each two of the value).
TEST_F(LoadOriginPolicyTest, ManyEntriesCostTheirTextAndNoRecordEach) {
    std::string value;
    // Leaves room for one more "x" with its zero byte (2), the real entry with its own (18) and
    // the list's final one (1). With the limit of 65536 the loop stops at 65516 bytes, and the
    // finished value has 65535.
    while (value.size() + 2 + sizeof "https://a.example" + 1 <= kMaxOriginPolicyBytes) {
        value.append("x", 2);
    }
    // `sizeof` counts the literal's zero byte, so the entry's terminator is appended with it.
    value.append("https://a.example", sizeof "https://a.example");
    value.push_back('\0');
    ASSERT_LE(value.size(), kMaxOriginPolicyBytes);
    PutMachine(registry, kRegMultiSz, value);

    // The count runs from the start of the program, so only the difference from here on belongs to
    // this test.
    const unsigned long long before = test::MallocBytesAsked();
    {
        // The text is the one allocation: a second would fail and refuse everything.
        test::FailingMalloc failing(1);
        ASSERT_EQ(Load(), PolicyLoad::kInForce);
        EXPECT_TRUE(Allowed(policy, "https://a.example"));
        EXPECT_FALSE(Allowed(policy, "https://b.example"));
        EXPECT_FALSE(failing.Failed());
    }
    size_t entries = 0;
    ForEachPolicyEntry(policy, [&entries](const PolicyEntry&) { ++entries; });
    // Each "x" takes two bytes and is visited although it is invalid: 65516 / 2 + 1 = 32759
    // entries.
    EXPECT_EQ(entries, (value.size() - sizeof "https://a.example" - 1) / 2 + 1);
    // For 65535 bytes the bound is 327676, about ten bytes for each entry, which leaves no room
    // for a record per entry.
    EXPECT_LE(test::MallocBytesAsked() - before, 4 * value.size() + 64 * 1024);
}
#endif

TEST_F(LoadOriginPolicyTest, ALoadReplacesWhatThePolicyHeld) {
    PutMachine(registry, kRegMultiSz, MultiString({"https://a.example"}));
    EXPECT_EQ(Load(), PolicyLoad::kInForce);
    registry.RemoveKey(kMachinePolicyKey);
    EXPECT_EQ(Load(), PolicyLoad::kNoPolicy);
    EXPECT_FALSE(policy.InForce());
    // Passes only if the callback is never run: entries of the first load must be gone, not merely
    // ignored.
    ForEachPolicyEntry(policy, [](const PolicyEntry& entry) { ADD_FAILURE() << entry.text; });
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
}

TEST_F(LoadOriginPolicyTest, AMovedPolicyTakesItsEntriesAndLeavesNoPolicyBehind) {
    PutMachine(registry, kRegMultiSz, MultiString({"https://a.example"}));
    ASSERT_EQ(Load(), PolicyLoad::kInForce);
    OriginPolicy moved(std::move(policy));
    // The moved-from policy is used on purpose. It behaves as if there were no policy and so
    // allows every origin; after a move, only the destination may be asked for a verdict.
    EXPECT_FALSE(policy.InForce());
    EXPECT_TRUE(Allowed(policy, "https://b.example"));
    EXPECT_EQ(moved.Source(), PolicySource::kMachine);
    EXPECT_TRUE(Allowed(moved, "https://a.example"));
    EXPECT_FALSE(Allowed(moved, "https://b.example"));
    // Assigned over a policy holding entries of its own: those are freed, not leaked.
    ASSERT_EQ(Load(), PolicyLoad::kInForce);
    // The registry still holds the value, so the load above filled the emptied policy again, and
    // this move must empty it a second time.
    moved = std::move(policy);
    EXPECT_TRUE(Allowed(moved, "https://a.example"));
    EXPECT_FALSE(policy.InForce());
}

}  // namespace
}  // namespace vlm
