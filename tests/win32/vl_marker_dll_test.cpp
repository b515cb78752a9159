// The real vl_marker.dll as a Windows browser meets it: loaded with LoadLibrary, its
// exports found by name and by ordinal, its version resource read back, and driven
// through one full browser sequence against Wine's registry.
// Usage: vl_marker_dll_tests PATH_TO_DLL [gtest flags]

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "npapi/npfunctions.h"
#include "platform/fakes/fake_browser.h"

namespace vlm {
namespace {

std::string dllPath;

HMODULE Module() {
    static HMODULE module = LoadLibraryA(dllPath.c_str());
    return module;
}

FARPROC ExportByOrdinal(WORD ordinal) {
    return GetProcAddress(Module(), MAKEINTRESOURCEA(ordinal));
}

template <typename Function>
Function ExportNamed(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(Module(), name)));
}

TEST(VlMarkerDll, LoadsUnderItsOwnName) {
    ASSERT_NE(Module(), nullptr) << dllPath << ": error " << GetLastError();
    char loadedPath[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameA(Module(), loadedPath, MAX_PATH), 0u);
    const std::string path = loadedPath;
    EXPECT_EQ(path.substr(path.find_last_of("\\/") + 1), "vl_marker.dll");
}

TEST(VlMarkerDll, ExportsTheFourEntryPointsByNameAndOrdinal) {
    ASSERT_NE(Module(), nullptr);
    const struct {
        const char* name;
        WORD ordinal;
    } exports[] = {{"NP_GetEntryPoints", 1},
                   {"NP_Initialize", 2},
                   {"NP_Shutdown", 3},
                   {"NP_GetMIMEDescription", 4}};
    for (const auto& entry : exports) {
        SCOPED_TRACE(entry.name);
        FARPROC byName = GetProcAddress(Module(), entry.name);
        EXPECT_NE(byName, nullptr);
        EXPECT_EQ(byName, ExportByOrdinal(entry.ordinal));
    }
    EXPECT_EQ(ExportByOrdinal(5), nullptr) << "no export beyond the four";
    for (const char* decorated : {"NP_GetEntryPoints@4", "_NP_GetEntryPoints@4",
                                  "NP_Initialize@4", "NP_Shutdown@0", "_NP_GetMIMEDescription"}) {
        EXPECT_EQ(GetProcAddress(Module(), decorated), nullptr) << decorated;
    }
}

#if defined(__i386__)
// Calls `function` with one pointer argument and tells how many bytes of arguments it
// took off the stack: 4 for a stdcall callee, 0 for a cdecl one. A browser compiled
// against the published declarations relies on exactly this.
int BytesPoppedWithOneArgument(void* function, void* argument) {
    int left;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl %[argument]\n\t"
        "call *%[function]\n\t"
        "movl %%esi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=&c"(left)
        : [function] "b"(function), [argument] "D"(argument)
        : "eax", "edx", "esi", "memory", "cc");
    return 4 - left;
}

int BytesPoppedWithoutArguments(void* function) {
    int left;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "call *%[function]\n\t"
        "movl %%esi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=&c"(left)
        : [function] "b"(function)
        : "eax", "edx", "esi", "memory", "cc");
    return -left;
}

TEST(VlMarkerDll, EntryPointsUseThePublishedCallingConventions) {
    ASSERT_NE(Module(), nullptr);
    FakeBrowser browser;
    NPPluginFuncs pluginFuncs{};
    pluginFuncs.size = sizeof pluginFuncs;
    auto address = [](WORD ordinal) { return reinterpret_cast<void*>(ExportByOrdinal(ordinal)); };
    EXPECT_EQ(BytesPoppedWithOneArgument(address(1), &pluginFuncs), 4) << "NP_GetEntryPoints";
    EXPECT_EQ(BytesPoppedWithOneArgument(address(2), browser.funcs()), 4) << "NP_Initialize";
    EXPECT_EQ(BytesPoppedWithoutArguments(address(3)), 0) << "NP_Shutdown";
    EXPECT_EQ(BytesPoppedWithoutArguments(address(4)), 0) << "NP_GetMIMEDescription";
    EXPECT_EQ(pluginFuncs.version, 22);
}
#endif

class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(dllPath.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "error " << GetLastError();
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(dllPath.c_str(), 0, size, data_.data()));
    }

    const void* Query(const std::string& subBlock, UINT* length) {
        void* value = nullptr;
        *length = 0;
        if (!VerQueryValueA(data_.data(), subBlock.c_str(), &value, length)) {
            return nullptr;
        }
        return value;
    }

    // The text of a string-block key; "(absent)" when VerQueryValue finds no such key.
    std::string Text(const std::string& block, const std::string& key) {
        UINT length = 0;
        const void* value = Query("\\StringFileInfo\\" + block + "\\" + key, &length);
        return value == nullptr ? "(absent)" : static_cast<const char*>(value);
    }

private:
    std::vector<char> data_;
};

TEST_F(VersionResource, FixedPartDescribesA32BitNTDynamicLibrary) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query("\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, 0x40004u);
    EXPECT_EQ(fixed->dwFileType, 2u);
    EXPECT_EQ(fixed->dwFileSubtype, 0u);
}

TEST_F(VersionResource, StringBlockHoldsEveryKey) {
    const struct {
        const char* key;
        const char* value;
    } keys[] = {{"CompanyName", " "},
                {"FileDescription", "QuorixGC CID helper"},
                {"FileVersion", "1, 0, 0, 1"},
                {"InternalName", "vl_marker.dll"},
                {"LegalCopyright", ""},
                {"MIMEType", "application/x-quorixgc"},
                {"OriginalFilename", "vl_marker.dll"},
                {"ProductVersion", "1, 0, 0, 1"}};
    for (const auto& entry : keys) {
        EXPECT_EQ(Text("040904e4", entry.key), entry.value) << entry.key;
    }
    EXPECT_EQ(Text("040904e4", "Comments"), "(absent)");
}

TEST_F(VersionResource, TranslationNamesTheStringBlockThroughWhichHostsFindTheType) {
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(Query("\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04E4);

    char block[9];
    wsprintfA(block, "%04x%04x", translation[0], translation[1]);
    EXPECT_EQ(Text(block, "MIMEType"), "application/x-quorixgc");
    EXPECT_EQ(Text("040904E4", "MIMEType"), "application/x-quorixgc") << "as hosts spell it";
}

const char* StoreKeyPath() {
    const bool vistaOrLater = LOBYTE(LOWORD(GetVersion())) >= 6;
    return vistaOrLater ? "Software\\AppDataLow\\Software\\QuorixIE" : "Software\\QuorixIE";
}

// The identifier as Wine's registry holds it, read without the module's store code.
std::string StoredIdentifier() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, StoreKeyPath(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return "(no key)";
    }
    char value[64] = {};
    DWORD size = sizeof value - 1;
    DWORD type = REG_NONE;
    const LONG result =
        RegQueryValueExA(key, "cid", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "(no value)";
}

bool StoreIdentifier(const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, StoreKeyPath(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = RegSetValueExA(key, "cid", 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// What a browser does from loading the module to unloading it, for one page that asks
// for the identifier once; answers what the page received.
std::string BrowseOnePage(FakeBrowser& browser) {
    auto getEntryPoints = ExportNamed<NP_GetEntryPointsFunc>("NP_GetEntryPoints");
    auto initialize = ExportNamed<NP_InitializeFunc>("NP_Initialize");
    auto shutdown = ExportNamed<NP_ShutdownFunc>("NP_Shutdown");

    NPPluginFuncs plugin{};
    plugin.size = sizeof plugin;
    plugin.version = (NP_VERSION_MAJOR << 8) | 27;
    EXPECT_EQ(getEntryPoints(&plugin), NPERR_NO_ERROR);
    EXPECT_EQ(initialize(browser.funcs()), NPERR_NO_ERROR);

    NPP_t instance{nullptr, nullptr};
    char mimeType[] = "application/x-quorixgc";
    EXPECT_EQ(plugin.newp(mimeType, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_NO_ERROR);
    NPWindow window{};
    window.type = NPWindowTypeDrawable;
    EXPECT_EQ(plugin.setwindow(&instance, &window), NPERR_NO_ERROR);

    NPObject* object = nullptr;
    EXPECT_EQ(plugin.getvalue(&instance, NPPVpluginScriptableNPObject, &object),
              NPERR_NO_ERROR);
    std::string answer = "(no object)";
    if (object != nullptr) {
        if (!browser.InvokeForString(object, "getCID", &answer)) answer = "(getCID failed)";
        browser.ReleaseObject(object);
    }
    EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(shutdown(), NPERR_NO_ERROR);
    return answer;
}

TEST(VlMarkerDll, PageReceivesTheIdentifierTheRegistryHolds) {
    ASSERT_NE(Module(), nullptr);
    FakeBrowser browser;
    const std::string answer = BrowseOnePage(browser);

    EXPECT_EQ(answer.size(), 8u) << answer;
    EXPECT_EQ(answer.find_first_not_of("0123456789abcdef"), std::string::npos) << answer;
    EXPECT_EQ(answer, StoredIdentifier());
    EXPECT_EQ(browser.LiveAllocations(), 0u);
    EXPECT_EQ(browser.LiveObjects(), 0u);
    EXPECT_EQ(browser.deallocations(), 1u);
    EXPECT_EQ(browser.violations, std::vector<std::string>());
    EXPECT_TRUE(browser.exceptions.empty());
}

// A value already in the store is what every page gets, whatever the machine derives.
TEST(VlMarkerDll, PageReceivesAPreviouslyStoredIdentifierUnchanged) {
    ASSERT_NE(Module(), nullptr);
    FakeBrowser browser;
    BrowseOnePage(browser);
    const std::string derived = StoredIdentifier();
    ASSERT_TRUE(StoreIdentifier("5eed0001"));

    EXPECT_EQ(BrowseOnePage(browser), "5eed0001");
    EXPECT_EQ(StoredIdentifier(), "5eed0001");
    EXPECT_TRUE(StoreIdentifier(derived));
}

}  // namespace
}  // namespace vlm

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH_TO_DLL [gtest flags]\n", argv[0]);
        return 2;
    }
    vlm::dllPath = argv[1];
    // Wine maps the Unix root as drive Z:, so a Unix path becomes a Windows one.
    if (!vlm::dllPath.empty() && vlm::dllPath[0] == '/') {
        vlm::dllPath = "Z:" + vlm::dllPath;
    }
    return RUN_ALL_TESTS();
}
