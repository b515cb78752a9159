#include "store/save_stored_value.h"

#include "tests/store/store_fixture.h"

namespace vlm {
namespace {

using namespace std::string_literals;
using SaveStoredValueTest = StoreTest;

TEST_F(SaveStoredValueTest, WritesTheTextAndItsZeroByteAsRegSz) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    for (const Case& c : {Case{"6cd1807d", "6cd1807d\0"s}, Case{"", "\0"s},
                          Case{"caf\xe9 longer text", "caf\xe9 longer text\0"s}}) {
        SCOPED_TRACE(c.text);
        registry.calls.clear();
        SaveText(registry, "cid", c.text);
        ASSERT_EQ(registry.CallNames(), (std::vector<std::string>{"GetVersion", "RegCreateKeyExA",
                                                                  "RegSetValueExA", "RegCloseKey"}));
        const RegistryCall& set = registry.calls[2];
        EXPECT_EQ(set.valueName, "cid");
        EXPECT_EQ(set.reserved, 0u);
        EXPECT_EQ(set.type, kRegSz);
        EXPECT_EQ(set.size, c.text.size() + 1);
        const std::optional<StoredRegistryValue> stored = registry.FindValue(kPathFrom6, "cid");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, kRegSz);
        EXPECT_EQ(stored->bytes, c.bytes);
    }
}

TEST_F(SaveStoredValueTest, ReplacesAValueOfAnotherType) {
    registry.PutValue(kPathFrom6, "cid", kRegDword, "\x01\0\0\0"s);
    SaveText(registry, "cid", "6cd1807d");
    EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->type, kRegSz);
    EXPECT_EQ(registry.FindValue(kPathFrom6, "cid")->bytes, "6cd1807d\0"s);
}

TEST_F(SaveStoredValueTest, WriteThatFailsIsNotReportedAndClosesTheKey) {
    registry.setValueFailure = kRegistryAccessDenied;
    SaveText(registry, "cid", "6cd1807d");
    EXPECT_FALSE(registry.FindValue(kPathFrom6, "cid"));
    EXPECT_EQ(registry.CountCalls("RegCloseKey"), 1u);
}

TEST_F(SaveStoredValueTest, WritesUnderThePathOfTheMajorVersion) {
    registry.version = kWindowsXp;
    SaveText(registry, "cid", "6cd1807d");
    EXPECT_EQ(registry.FindValue(kPathUpTo5, "cid")->bytes, "6cd1807d\0"s);
    EXPECT_FALSE(registry.HasKey(kPathFrom6));
}

}  // namespace
}  // namespace vlm
