#include "store/store_key.h"

#include "store/load_stored_value.h"
#include "store/save_stored_value.h"
#include "tests/store/store_fixture.h"

namespace vlm {
namespace {

using StoreKeyTest = StoreTest;

TEST_F(StoreKeyTest, IsOpenedUnderTheCurrentUserForReadAndWriteWithDefaultArguments) {
    { const StoreKey key(registry); }
    ASSERT_EQ(registry.CallNames(),
              (std::vector<std::string>{"GetVersion", "RegCreateKeyExA", "RegCloseKey"}));
    const RegistryCall& create = registry.calls[1];
    EXPECT_EQ(create.parent, kHkeyCurrentUser);
    EXPECT_EQ(create.keyPath, kPathFrom6);
    EXPECT_EQ(create.reserved, 0u);
    EXPECT_FALSE(create.classGiven);
    EXPECT_EQ(create.options, 0u);  // REG_OPTION_NON_VOLATILE
    EXPECT_EQ(create.samDesired, 0x2001Fu);
    EXPECT_FALSE(create.securityGiven);
    EXPECT_EQ(registry.calls[2].handle, create.handle);
}

TEST_F(StoreKeyTest, PathFollowsTheLowByteOfGetVersion) {
    struct Case {
        uint32_t version;
        const char* path;
    };
    const Case cases[] = {
        {0x05650004, kPathUpTo5},  // NT 4.0
        {0x08930005, kPathUpTo5},  // 2000
        {kWindowsXp, kPathUpTo5},
        {0x00000605, kPathUpTo5},  // minor version 6 does not count
        {0xC0000A04, kPathUpTo5},  // the 9x family sets the high bit
        {0x17700006, kPathFrom6},  // Vista
        {0x00000506, kPathFrom6},
        {kWindows8, kPathFrom6},
        {0x0000000A, kPathFrom6},  // 10, as a manifested program sees it
        {0x000000FF, kPathFrom6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        registry.version = c.version;
        registry.calls.clear();
        { const StoreKey key(registry); }
        ASSERT_EQ(registry.CountCalls("RegCreateKeyExA"), 1u);
        EXPECT_EQ(registry.calls[1].keyPath, c.path);
    }
}

TEST_F(StoreKeyTest, EveryOperationAsksTheVersionAnewAndOpensItsOwnKey) {
    SaveText(registry, "cid", "6cd1807d");
    registry.version = kWindowsXp;
    EXPECT_EQ(LoadText(registry, "cid"), "");
    registry.version = kWindows8;
    EXPECT_EQ(LoadText(registry, "cid"), "6cd1807d");
    EXPECT_EQ(registry.CountCalls("GetVersion"), 3u);
    EXPECT_EQ(registry.CountCalls("RegCreateKeyExA"), 3u);
    EXPECT_EQ(registry.CountCalls("RegCloseKey"), 3u);
}

TEST_F(StoreKeyTest, ReadingAFreshProfileCreatesTheKeyAndItsParentsWithoutValues) {
    EXPECT_EQ(LoadText(registry, "cid"), "");
    EXPECT_TRUE(registry.HasKey("HKCU\\Software"));
    EXPECT_TRUE(registry.HasKey("HKCU\\Software\\AppDataLow"));
    EXPECT_TRUE(registry.HasKey("HKCU\\Software\\AppDataLow\\Software"));
    EXPECT_TRUE(registry.HasKey(kPathFrom6));
    EXPECT_EQ(registry.ValueCount(kPathFrom6), 0u);
    EXPECT_FALSE(registry.HasKey(kPathUpTo5));
}

TEST_F(StoreKeyTest, KeyThatCannotBeOpenedIsNeitherQueriedNorWrittenNorClosed) {
    struct Case {
        const char* what;
        bool readOnly;
    };
    for (const Case c : {Case{"uncreatable", false}, Case{"read-only", true}}) {
        SCOPED_TRACE(c.what);
        InMemoryRegistry locked;
        locked.PutValue(kPathFrom6, "cid", kRegSz, std::string("6cd1807d\0", 9));
        if (c.readOnly) {
            locked.readOnlyKeys.insert(kPathFrom6);
        } else {
            locked.openFailures[kPathFrom6] = kRegistryAccessDenied;
        }
        EXPECT_EQ(LoadText(locked, "cid"), "");
        SaveText(locked, "cid", "0badf00d");
        EXPECT_EQ(locked.CallNames(),
                  (std::vector<std::string>{"GetVersion", "RegCreateKeyExA", "GetVersion",
                                            "RegCreateKeyExA"}));
        EXPECT_EQ(locked.FindValue(kPathFrom6, "cid")->bytes, std::string("6cd1807d\0", 9));
        EXPECT_EQ(locked.OpenHandleCount(), 0u);
    }
}

}  // namespace
}  // namespace vlm
