#include "plugin/module_entry_points.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "plugin/browser_table_pointer.h"
#include "plugin/instance_callbacks.h"
#include "tests/plugin/plugin_test.h"

namespace vlm {
namespace {

using EntryPoints = PluginTest;

constexpr unsigned char kHostByte = 0xA5;

// The members the module writes, as (offset, size).
const std::vector<std::pair<size_t, size_t>> kWrittenMembers = {
    {offsetof(NPPluginFuncs, version), sizeof(uint16_t)},
    {offsetof(NPPluginFuncs, newp), sizeof(void*)},
    {offsetof(NPPluginFuncs, destroy), sizeof(void*)},
    {offsetof(NPPluginFuncs, setwindow), sizeof(void*)},
    {offsetof(NPPluginFuncs, newstream), sizeof(void*)},
    {offsetof(NPPluginFuncs, destroystream), sizeof(void*)},
    {offsetof(NPPluginFuncs, event), sizeof(void*)},
    {offsetof(NPPluginFuncs, getvalue), sizeof(void*)},
};

bool IsWritten(size_t offset) {
    for (const auto& member : kWrittenMembers) {
        if (offset >= member.first && offset < member.first + member.second) {
            return true;
        }
    }
    return false;
}

// Each member the module writes is called through the table as a browser calls it, and
// answers as its callback must.
TEST_F(EntryPoints, PluginTableGetsVersion22AndCallbacksThatAnswerThroughIt) {
    NPPluginFuncs table;
    std::memset(&table, kHostByte, sizeof table);
    ASSERT_EQ(GetPluginEntryPoints(&table), NPERR_NO_ERROR);
    EXPECT_EQ(table.version, 22);

    NPP instance = BlankInstance();
    char mimeType[] = "application/x-quorixgc";
    ASSERT_EQ(table.newp(mimeType, instance, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_NO_ERROR);
    ASSERT_NE(RecordOf(instance), nullptr);
    EXPECT_EQ(browser.CallCount("setvalue"), 1u) << "newp is NPP_New";

    NPWindow window{};
    window.window = reinterpret_cast<void*>(0x10);
    EXPECT_EQ(table.setwindow(instance, &window), NPERR_NO_ERROR);
    EXPECT_TRUE(RecordOf(instance)->initialized) << "setwindow is NPP_SetWindow";

    const char* description = nullptr;
    EXPECT_EQ(table.getvalue(instance, NPPVpluginDescriptionString, &description),
              NPERR_NO_ERROR);
    EXPECT_STREQ(description, "") << "getvalue is NPP_GetValue";

    NPStream stream{};
    uint16_t streamType = NP_NORMAL;
    EXPECT_EQ(table.newstream(instance, mimeType, &stream, false, &streamType),
              NPERR_GENERIC_ERROR);
    EXPECT_EQ(table.destroystream(instance, &stream, NPRES_DONE), NPERR_GENERIC_ERROR);
    NPEvent event{0x0201, 0, 0};  // WM_LBUTTONDOWN
    EXPECT_EQ(table.event(instance, &event), 0);

    EXPECT_EQ(table.destroy(instance, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(instance->pdata, nullptr) << "destroy is NPP_Destroy";
}

TEST_F(EntryPoints, EveryOtherByteOfThePluginTableStaysAsTheBrowserPutIt) {
    NPPluginFuncs table;
    std::memset(&table, kHostByte, sizeof table);
    ASSERT_EQ(GetPluginEntryPoints(&table), NPERR_NO_ERROR);

    const auto* bytes = reinterpret_cast<const unsigned char*>(&table);
    for (size_t offset = 0; offset < sizeof table; ++offset) {
        if (!IsWritten(offset)) {
            EXPECT_EQ(bytes[offset], kHostByte) << "byte " << offset;
        }
    }
    EXPECT_EQ(table.size, 0xA5A5) << "size is the browser's";
}

TEST_F(EntryPoints, NullPluginTableIsRefused) {
    EXPECT_EQ(GetPluginEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
}

TEST_F(EntryPoints, RefusedCallbacksAnswerAsNPAPIExpects) {
    NPP instance = NewInstance();
    NPStream stream{};
    uint16_t streamType = NP_NORMAL;
    char mimeType[] = "text/plain";
    EXPECT_EQ(NPP_NewStream(instance, mimeType, &stream, false, &streamType),
              NPERR_GENERIC_ERROR);
    EXPECT_EQ(streamType, NP_NORMAL);
    EXPECT_EQ(NPP_DestroyStream(instance, &stream, NPRES_DONE), NPERR_GENERIC_ERROR);
    NPEvent event{0x0201, 0, 0};  // WM_LBUTTONDOWN
    EXPECT_EQ(NPP_HandleEvent(instance, &event), 0);
    EXPECT_EQ(NPP_NewStream(nullptr, nullptr, nullptr, false, nullptr), NPERR_GENERIC_ERROR);
    EXPECT_EQ(NPP_HandleEvent(nullptr, nullptr), 0);
    EXPECT_TRUE(browser.calls.empty());
}

struct VersionCase {
    uint16_t version;
    NPError expected;
};

// A source other than the fixture's, to see which one the module keeps.
ComputerIdResult NoComputerId() { return ComputerIdResult(); }

class InitializeVersion : public PluginTest,
                          public ::testing::WithParamInterface<VersionCase> {};

TEST_P(InitializeVersion, AcceptsOnlyMajorVersionZero) {
    NPNetscapeFuncs previous{};
    BrowserFuncs = &previous;
    browser.funcs()->version = GetParam().version;

    EXPECT_EQ(InitializeModule(browser.funcs(), NoComputerId, SeamOriginPolicy),
              GetParam().expected);
    const bool accepted = GetParam().expected == NPERR_NO_ERROR;
    EXPECT_EQ(BrowserFuncs, accepted ? browser.funcs() : &previous);
    EXPECT_EQ(ModuleComputerIdSource, accepted ? NoComputerId : SeamComputerId)
        << "a refused table leaves the fixture's source in place";
}

INSTANTIATE_TEST_SUITE_P(Versions, InitializeVersion,
                         ::testing::Values(VersionCase{0x0000, NPERR_NO_ERROR},
                                           VersionCase{0x001B, NPERR_NO_ERROR},
                                           VersionCase{0x001D, NPERR_NO_ERROR},
                                           VersionCase{0x00FF, NPERR_NO_ERROR},
                                           VersionCase{0x0100, NPERR_INCOMPATIBLE_VERSION_ERROR},
                                           VersionCase{0x0116, NPERR_INCOMPATIBLE_VERSION_ERROR},
                                           VersionCase{0xFF00, NPERR_INCOMPATIBLE_VERSION_ERROR}));

TEST_F(EntryPoints, InitializeRefusesANullTableAndKeepsThePrevious) {
    EXPECT_EQ(InitializeModule(nullptr, SeamComputerId, SeamOriginPolicy), NPERR_INVALID_FUNCTABLE_ERROR);
    EXPECT_EQ(BrowserFuncs, browser.funcs());
}

TEST_F(EntryPoints, InitializeKeepsThePointerNotACopyAndIgnoresTheSize) {
    browser.funcs()->size = 0;
    ASSERT_EQ(InitializeModule(browser.funcs(), SeamComputerId, SeamOriginPolicy), NPERR_NO_ERROR);
    EXPECT_EQ(BrowserFuncs, browser.funcs());
}

TEST_F(EntryPoints, ShutdownSucceedsAndLeavesTheBrowserTable) {
    EXPECT_EQ(ShutdownModule(), NPERR_NO_ERROR);
    EXPECT_EQ(BrowserFuncs, browser.funcs());
    EXPECT_EQ(ShutdownModule(), NPERR_NO_ERROR);
}

TEST_F(EntryPoints, MIMEDescriptionNamesTheTypeWithNoExtensions) {
    EXPECT_STREQ(GetMIMEDescription(), "application/x-quorixgc::cid helper");
    EXPECT_EQ(GetMIMEDescription(), GetMIMEDescription());
}

TEST_F(EntryPoints, NoEntryPointCallsTheBrowser) {
    NPPluginFuncs table{};
    GetPluginEntryPoints(&table);
    InitializeModule(browser.funcs(), SeamComputerId, SeamOriginPolicy);
    GetMIMEDescription();
    ShutdownModule();
    EXPECT_TRUE(browser.calls.empty());
}

}  // namespace
}  // namespace vlm
