// The host's interned identifiers and its NPN_MemAlloc blocks, which a plug-in's calls
// are checked against.

#include <gtest/gtest.h>

#include "nphost/browser/browser_memory.h"
#include "nphost/browser/identifier_table.h"

namespace nphost {
namespace {

TEST(IdentifierTable, InternsNamesAndNumbersApart) {
    IdentifierTable table;
    const NPIdentifier name = table.ForString("getCID");
    EXPECT_EQ(table.ForString("getCID"), name);
    EXPECT_NE(table.ForString("getcid"), name);
    const NPIdentifier seven = table.ForInt(7);
    EXPECT_EQ(table.ForInt(7), seven);
    EXPECT_NE(seven, table.ForString("7"));
    EXPECT_TRUE(table.IsString(name));
    EXPECT_FALSE(table.IsString(seven));
    EXPECT_EQ(*table.Name(name), "getCID");
    EXPECT_EQ(table.Name(seven), nullptr);
    EXPECT_EQ(table.Number(seven), 7);
    EXPECT_EQ(table.Number(name), std::nullopt);
    int stranger = 0;
    EXPECT_FALSE(table.IsKnown(&stranger));
    EXPECT_EQ(table.Name(&stranger), nullptr);
}

TEST(BrowserMemory, FreesOnlyItsOwnLiveBlocks) {
    BrowserMemory memory;
    void* block = memory.Allocate(9);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memory.BlockSize(block), 9u);
    EXPECT_EQ(memory.BlockSize(static_cast<char*>(block) + 1), std::nullopt);
    char stranger[4];
    EXPECT_EQ(memory.Free(stranger), BrowserMemory::FreeResult::kNotABlock);
    EXPECT_EQ(memory.Free(nullptr), BrowserMemory::FreeResult::kNull);
    EXPECT_EQ(memory.Free(block), BrowserMemory::FreeResult::kFreed);
    EXPECT_EQ(memory.Free(block), BrowserMemory::FreeResult::kNotABlock);
    EXPECT_TRUE(memory.LiveBlocks().empty());
    EXPECT_NE(memory.Allocate(0), nullptr);
    EXPECT_EQ(memory.LiveBlocks().size(), 1u);
}

}  // namespace
}  // namespace nphost
