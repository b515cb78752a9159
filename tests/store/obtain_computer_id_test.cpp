#include "store/obtain_computer_id.h"

#include <functional>

#include "tests/store/replaced_value_cases.h"
#include "tests/store/store_fixture.h"

namespace vlm {
namespace {

using namespace std::string_literals;

std::string Obtain(RegistryApi& registry, ComputerIdDerivation& derivation) {
    const ComputerIdResult result = ObtainComputerId(registry, derivation);
    EXPECT_FALSE(result.outOfMemory);
    return test::TextOf(result.text);
}

// The store over the in-memory registry, with a derivation that counts its calls.
class ObtainComputerIdTest : public StoreTest {
protected:
    std::string Obtain() { return vlm::Obtain(registry, derivation); }

    test::CountingDerivation derivation;
    std::string& derived = derivation.text;
    int& derivations = derivation.calls;
};

TEST_F(ObtainComputerIdTest, FreshProfileDerivesSavesNineBytesAndThenReadsTheStore) {
    EXPECT_EQ(Obtain(), "6cd1807d");
    EXPECT_EQ(derivations, 1);
    const std::optional<StoredRegistryValue> stored = registry.FindValue(kPathFrom6, "cid");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, kRegSz);
    EXPECT_EQ(stored->bytes, "6cd1807d\0"s);
    EXPECT_EQ(registry.CallNames(),
              (std::vector<std::string>{
                  "GetVersion", "RegCreateKeyExA", "RegQueryValueExA", "RegCloseKey",
                  "GetVersion", "RegCreateKeyExA", "RegSetValueExA", "RegCloseKey",
                  "GetVersion", "RegCreateKeyExA", "RegQueryValueExA", "RegQueryValueExA",
                  "RegCloseKey"}));

    derived = "ffffffff";
    EXPECT_EQ(Obtain(), "6cd1807d");
    EXPECT_EQ(derivations, 1);
    EXPECT_EQ(registry.CountCalls("RegSetValueExA"), 1u);
}

TEST_F(ObtainComputerIdTest, StoredTextOfAnyFormIsReturnedWithoutDeriving) {
    for (const std::string& text : {"6cd1807d"s, "6CD1807D"s, "abc"s, "a much longer text"s}) {
        SCOPED_TRACE(text);
        registry.PutValue(kPathFrom6, "cid", kRegSz, text + '\0');
        registry.calls.clear();
        EXPECT_EQ(Obtain(), text);
        EXPECT_EQ(registry.CountCalls("RegSetValueExA"), 0u);
    }
    EXPECT_EQ(derivations, 0);
}

TEST_F(ObtainComputerIdTest, ValueThatReadsAsEmptyIsReplacedWithADerivedRegSz) {
    for (const test::ReplacedValueCase& c : test::kReplacedValueCases) {
        SCOPED_TRACE(c.what);
        registry.PutValue(kPathFrom6, "cid", c.type, c.bytes);
        derivations = 0;
        EXPECT_EQ(Obtain(), "6cd1807d");
        EXPECT_EQ(derivations, 1);
        EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->type, kRegSz);
        EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->bytes, "6cd1807d\0"s);
    }
}

TEST_F(ObtainComputerIdTest, ExpandableValueIsReturnedUnexpanded) {
    registry.PutValue(kPathFrom6, "cid", kRegExpandSz, "%USERNAME%\0"s);
    EXPECT_EQ(Obtain(), "%USERNAME%");
    EXPECT_EQ(derivations, 0);
}

TEST_F(ObtainComputerIdTest, TheTwoKeyPathsKeepSeparateValues) {
    registry.version = kWindowsXp;
    registry.PutValue(kPathUpTo5, "cid", kRegSz, "11111111\0"s);
    EXPECT_EQ(Obtain(), "11111111");
    EXPECT_EQ(derivations, 0);

    registry.version = kWindows8;
    EXPECT_EQ(Obtain(), "6cd1807d");
    EXPECT_EQ(derivations, 1);
    EXPECT_EQ(registry.FindValue(kPathUpTo5, "cid")->bytes, "11111111\0"s);
    EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->bytes, "6cd1807d\0"s);

    registry.version = kWindowsXp;
    EXPECT_EQ(Obtain(), "11111111");
}

TEST_F(ObtainComputerIdTest, EmptyDerivationStoresAZeroByteAndDerivesAgainNextTime) {
    derived = "";
    EXPECT_EQ(Obtain(), "");
    EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->bytes, "\0"s);
    EXPECT_EQ(Obtain(), "");
    EXPECT_EQ(derivations, 2);
}

TEST_F(ObtainComputerIdTest, ReturnsWhatReadsBackNeverTheDerivedText) {
    // Another process of the same user saves between this one's save and read-back.
    registry.onCall = [this](const RegistryCall& call) {
        if (call.function == "GetVersion" && registry.CountCalls("RegSetValueExA") == 1) {
            registry.PutValue(kPathFrom6, "cid", kRegSz, "22222222\0"s);
        }
    };
    EXPECT_EQ(Obtain(), "22222222");
}

TEST_F(ObtainComputerIdTest, KeyThatCannotBeWrittenDerivesEveryTimeAndGivesEmptyText) {
    struct Case {
        const char* what;
        bool readOnly;
        bool writeFails;
    };
    const Case cases[] = {
        {"key refused", false, false},
        {"key readable only", true, false},
        {"write does not take", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryRegistry locked;
        if (c.readOnly) {
            locked.PutValue(kPathFrom6, "cid", kRegSz, "11111111\0"s);
            locked.readOnlyKeys.insert(kPathFrom6);
        } else if (c.writeFails) {
            locked.setValueFailure = kRegistryAccessDenied;
        } else {
            locked.openFailures[kPathFrom6] = kRegistryAccessDenied;
        }
        test::CountingDerivation derive;
        EXPECT_EQ(vlm::Obtain(locked, derive), "");
        EXPECT_EQ(vlm::Obtain(locked, derive), "");
        EXPECT_EQ(derive.calls, 2);
        EXPECT_EQ(locked.OpenHandleCount(), 0u);
        if (c.readOnly) {
            EXPECT_EQ(locked.FindValue(kPathFrom6, "cid")->bytes, "11111111\0"s);
        } else {
            EXPECT_FALSE(locked.FindValue(kPathFrom6, "cid"));
        }
    }
}

TEST_F(ObtainComputerIdTest, ReadThatFailsNeverReplacesAStoredIdentifier) {
    struct Case {
        const char* what;
        std::function<void(InMemoryRegistry&)> breakRead;
    };
    const Case cases[] = {
        {"size query refused",
         [](InMemoryRegistry& r) { r.sizeQueryFailure = kRegistryAccessDenied; }},
        {"value grows before the data query",
         [](InMemoryRegistry& r) { r.dataQueryFailure = kRegistryMoreData; }},
        {"key refused once",
         [](InMemoryRegistry& r) {
             r.onCall = [&r](const RegistryCall& call) {
                 if (call.function != "RegCreateKeyExA") return;
                 if (r.CountCalls("RegCreateKeyExA") == 1) {
                     r.openFailures[kPathFrom6] = kRegistryAccessDenied;
                 } else {
                     r.openFailures.clear();
                 }
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryRegistry flaky;
        flaky.PutValue(kPathFrom6, "cid", kRegSz, "11111111\0"s);
        c.breakRead(flaky);
        test::CountingDerivation derive;
        const std::string first = vlm::Obtain(flaky, derive);
        EXPECT_TRUE(first.empty() || first == "11111111") << first;
        EXPECT_EQ(flaky.CountCalls("RegSetValueExA"), 0u);
        EXPECT_EQ(flaky.FindValue(kPathFrom6, "cid")->bytes, "11111111\0"s);
        EXPECT_EQ(flaky.OpenHandleCount(), 0u);
    }
}

}  // namespace
}  // namespace vlm
