#include "store/load_stored_value.h"

#include "tests/store/store_fixture.h"
#include "tests/store/stored_value_cases.h"

namespace vlm {
namespace {

using namespace std::string_literals;
using LoadStoredValueTest = StoreTest;

TEST_F(LoadStoredValueTest, TakesStringDataUpToItsFirstZeroByte) {
    for (const test::StoredValueCase& c : test::kStoredValueCases) {
        SCOPED_TRACE(c.what);
        registry.PutValue(kPathFrom6, "cid", c.type, c.bytes);
        EXPECT_EQ(LoadText(registry, "cid"), c.text);
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

TEST_F(LoadStoredValueTest, AsksTheSizeThenTheDataWithExactlyThatSize) {
    registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
    EXPECT_EQ(LoadText(registry, "cid"), "6cd1807d");
    // Stops the test if the list differs, since the indexes 2 and 3 below rely on it.
    ASSERT_EQ(registry.CallNames(),
              (std::vector<std::string>{"GetVersion", "RegCreateKeyExA", "RegQueryValueExA",
                                        "RegQueryValueExA", "RegCloseKey"}));
    const RegistryCall& sizeQuery = registry.calls[2];
    EXPECT_EQ(sizeQuery.valueName, "cid");
    EXPECT_FALSE(sizeQuery.dataGiven);
    EXPECT_EQ(sizeQuery.size, 0u);
    const RegistryCall& dataQuery = registry.calls[3];
    EXPECT_TRUE(dataQuery.dataGiven);
    EXPECT_EQ(dataQuery.size, 9u);  // the scratch buffer's extra byte is not offered
}

TEST_F(LoadStoredValueTest, ValueThatIsNotThereOrReportsNothingIsNotReadFurther) {
    struct Case {
        const char* what;
        bool stored;
        uint32_t type;
        std::string bytes;
        std::optional<int32_t> sizeQueryFailure;
    };
    const Case cases[] = {
        {"missing", false, kRegSz, ""s, std::nullopt},
        {"size 0", true, kRegSz, ""s, std::nullopt},
        {"REG_DWORD", true, kRegDword, "\x01\0\0\0"s, std::nullopt},
        {"size query refused", true, kRegSz, "6cd1807d\0"s, kRegistryAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A registry for each row starts the call count at 0 and drops the previous row's value
        // and failure.
        InMemoryRegistry fresh;
        if (c.stored) fresh.PutValue(kPathFrom6, "cid", c.type, c.bytes);
        fresh.sizeQueryFailure = c.sizeQueryFailure;
        EXPECT_EQ(LoadText(fresh, "cid"), "");
        // One query means that the size query's answer alone ended the read.
        EXPECT_EQ(fresh.CountCalls("RegQueryValueExA"), 1u);
        EXPECT_EQ(fresh.OpenHandleCount(), 0u);
    }
}

// A size of 0xFFFFFFFF made size + 1 wrap to 0: the data query was handed an empty
// buffer and told it held 4 GiB.
TEST_F(LoadStoredValueTest, SizeThatWouldWrapReadsAsEmptyWithoutADataQuery) {
    registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
    registry.sizeQueryReports = 0xFFFFFFFFu;
    EXPECT_EQ(LoadText(registry, "cid"), "");
    EXPECT_EQ(registry.CountCalls("RegQueryValueExA"), 1u);
}

TEST_F(LoadStoredValueTest, ValueChangedBetweenTheTwoQueriesReadsAsEmpty) {
    struct Case {
        const char* what;
        uint32_t type;
        std::string bytes;
    };
    const Case cases[] = {
        {"grew", kRegSz, "6cd1807d-and-more\0"s},
        {"grew by one byte", kRegSz, "6cd1807dx\0"s},
        {"became a REG_DWORD of the same size", kRegDword, "\0\0\0\0\0\0\0\0\0"s},
        {"lost its terminator", kRegSz, "123456789"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the original, which the previous row's hook overwrote.
        registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
        // Acts when the data query arrives, after the size query has reported 9 bytes. The
        // replacements have 18, 10, 9 and 9: the first two no longer fit, and the last two fit but
        // fail on the type or the terminator.
        registry.onCall = [this, c](const RegistryCall& call) {
            if (call.function == "RegQueryValueExA" && call.dataGiven) {
                registry.PutValue(kPathFrom6, "cid", c.type, c.bytes);
            }
        };
        EXPECT_EQ(LoadText(registry, "cid"), "");
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

TEST_F(LoadStoredValueTest, ValueThatShrankBetweenTheQueriesIsReadAtItsNewLength) {
    registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d-long-form\0"s);
    registry.onCall = [&](const RegistryCall& call) {
        if (call.function == "RegQueryValueExA" && call.dataGiven) {
            registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
        }
    };
    EXPECT_EQ(LoadText(registry, "cid"), "6cd1807d");
    // The value now holds 9 bytes, left by the first hook. The data query then returns 0, so the
    // result must follow that length and not the size reported earlier.
    registry.onCall = [&](const RegistryCall& call) {
        if (call.function == "RegQueryValueExA" && call.dataGiven) {
            registry.PutValue(kPathFrom6, "cid", kRegSz, ""s);
        }
    };
    EXPECT_EQ(LoadText(registry, "cid"), "");
}

TEST_F(LoadStoredValueTest, FailingDataQueryReadsAsEmpty) {
    registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
    registry.dataQueryFailure = kRegistryAccessDenied;
    EXPECT_EQ(LoadText(registry, "cid"), "");
}

TEST_F(LoadStoredValueTest, ReadsTheValueItIsAskedFor) {
    registry.PutValue(kPathFrom6, "cid", kRegSz, "6cd1807d\0"s);
    registry.PutValue(kPathFrom6, "other", kRegSz, "elsewhere\0"s);
    // With two values under one key, a lookup that ignored the name would be noticed here.
    EXPECT_EQ(LoadText(registry, "other"), "elsewhere");
    EXPECT_EQ(LoadText(registry, "absent"), "");
}

}  // namespace
}  // namespace vlm
