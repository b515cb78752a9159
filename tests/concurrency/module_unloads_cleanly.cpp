// module_unloads_cleanly PATH_TO_DLL: hosts load and free the module without ever
// initialising it (to read NP_GetMIMEDescription, or to probe it), and browsers load,
// use and unload it for page after page. Both, many times over in one process, must
// leave the module unmapped after every FreeLibrary, and TLS indexes, handles and heap
// where they were: a module that leaked a TLS index per load took its host down near
// the 1,085th load.
#include <windows.h>

#include <cstdio>
#include <string>

#include "npapi/npfunctions.h"
#include "platform/fakes/fake_browser.h"
#include "tests/concurrency/process_usage.h"

namespace {

constexpr int kProbeLoads = 1500;
constexpr int kBrowserCycles = 1200;
// A leak of one handle, or of a few dozen bytes per load, shows far beyond these.
constexpr long kHandleSlack = 8;
constexpr double kHeapSlack = 65536;

struct Usage {
    DWORD firstFreeTlsIndex = 0;
    long handles = 0;
    double heapBytes = 0;
};

// The index TlsAlloc hands out next: it grows when loads leave indexes behind.
DWORD FirstFreeTlsIndex() {
    const DWORD index = TlsAlloc();
    TlsFree(index);
    return index;
}

// Wine answers GetProcessHandleCount with 0, so the open handle values are counted.
long OpenHandles() {
    long count = 0;
    for (ULONG_PTR value = 4; value < 0x8000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

Usage Measure() { return Usage{FirstFreeTlsIndex(), OpenHandles(), vlm::HeapBytesInUse()}; }

// Frees the module and tells whether it is gone from the process: no module holds the
// address of its export any more.
bool FreeAndCheckUnmapped(HMODULE module) {
    const auto inside = reinterpret_cast<LPCSTR>(GetProcAddress(module, "NP_GetMIMEDescription"));
    FreeLibrary(module);
    HMODULE holder = nullptr;
    return inside != nullptr &&
           !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               inside, &holder);
}

// A host that reads the MIME description and lets go, without NP_Initialize.
bool ProbeLoad(const char* path) {
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) return false;
    auto describe = vlm::Export<const char* (*)()>(module, "NP_GetMIMEDescription");
    const bool described = describe != nullptr && describe() != nullptr;
    return FreeAndCheckUnmapped(module) && described;
}

// A browser's whole cycle for one page that calls getCID once; the answer, or "".
std::string BrowserCycle(const char* path, bool* unmapped) {
    *unmapped = false;
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) return std::string();
    std::string answer;
    {
        vlm::FakeBrowser browser;
        auto getEntryPoints = vlm::Export<NP_GetEntryPointsFunc>(module, "NP_GetEntryPoints");
        auto initialize = vlm::Export<NP_InitializeFunc>(module, "NP_Initialize");
        auto shutdown = vlm::Export<NP_ShutdownFunc>(module, "NP_Shutdown");
        NPPluginFuncs plugin{};
        plugin.size = sizeof plugin;
        NPP_t instance{};
        char mimeType[] = "application/x-quorixgc";
        if (getEntryPoints(&plugin) == NPERR_NO_ERROR &&
            initialize(browser.funcs()) == NPERR_NO_ERROR &&
            plugin.newp(mimeType, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr) ==
                NPERR_NO_ERROR) {
            NPObject* object = nullptr;
            plugin.getvalue(&instance, NPPVpluginScriptableNPObject, &object);
            if (object != nullptr) {
                browser.InvokeForString(object, "getCID", &answer);
                browser.ReleaseObject(object);
            }
            plugin.destroy(&instance, nullptr);
        }
        shutdown();
        if (browser.LiveAllocations() != 0 || browser.LiveObjects() != 0 ||
            !browser.violations.empty()) {
            answer = "(browser left unbalanced)";
        }
    }
    *unmapped = FreeAndCheckUnmapped(module);
    return answer;
}

bool Flat(const char* what, const Usage& before, const Usage& after) {
    std::printf("%s: TLS index %lu -> %lu, handles %ld -> %ld, heap %.0f -> %.0f bytes\n", what,
                before.firstFreeTlsIndex, after.firstFreeTlsIndex, before.handles, after.handles,
                before.heapBytes, after.heapBytes);
    bool flat = true;
    if (after.firstFreeTlsIndex > before.firstFreeTlsIndex) {
        std::printf("FAIL: %s left TLS indexes allocated\n", what);
        flat = false;
    }
    if (after.handles > before.handles + kHandleSlack) {
        std::printf("FAIL: %s left handles open\n", what);
        flat = false;
    }
    if (after.heapBytes > before.heapBytes + kHeapSlack) {
        std::printf("FAIL: %s left heap memory allocated\n", what);
        flat = false;
    }
    return flat;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: module_unloads_cleanly PATH_TO_DLL\n");
        return 2;
    }
    const char* path = argv[1];
    bool ok = true;
    vlm::KeepImportedDllsLoaded();

    // One of each first, so that Wine's own one-time costs fall before the baselines.
    bool unmapped = false;
    const std::string expected = BrowserCycle(path, &unmapped);
    if (expected.size() != 8 || !unmapped || !ProbeLoad(path)) {
        std::printf("FAIL: the first cycle answered '%s', module %s\n", expected.c_str(),
                    unmapped ? "unmapped" : "still mapped");
        return 1;
    }

    Usage before = Measure();
    for (int k = 1; k <= kProbeLoads; ++k) {
        if (!ProbeLoad(path)) {
            std::printf("FAIL: load %d without NP_Initialize failed or stayed mapped\n", k);
            return 1;
        }
    }
    const Usage afterLoads = Measure();
    const std::string loads = std::to_string(kProbeLoads) + " loads without NP_Initialize";
    ok = Flat(loads.c_str(), before, afterLoads) && ok;

    before = Measure();
    for (int k = 1; k <= kBrowserCycles; ++k) {
        const std::string answer = BrowserCycle(path, &unmapped);
        if (answer != expected || !unmapped) {
            std::printf("FAIL: cycle %d answered '%s' (expected %s), module %s\n", k,
                        answer.c_str(), expected.c_str(), unmapped ? "unmapped" : "still mapped");
            return 1;
        }
    }
    const Usage afterCycles = Measure();
    const std::string cycles = std::to_string(kBrowserCycles) + " browser cycles";
    ok = Flat(cycles.c_str(), before, afterCycles) && ok;
    if (ok) std::printf("the module unloads cleanly: unmapped after every FreeLibrary\n");
    return ok ? 0 : 1;
}
