// What loading vl_marker.dll and creating one instance cost a process, beside an
// empty DLL built the same way, and whether loading does any work: prints records
// "footprint KEY VALUE" for the report. Run it in a fresh prefix, before anything
// has stored an identifier.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

#include "bench/win32/minimal_host.h"

namespace vlm::bench {
namespace {

struct Usage {
    double privateBytes = 0;
    double workingSet = 0;
    double heapBytes = 0;
    int threads = 0;
};

// Bytes in use in every heap of the process, the C runtime's included.
double HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    double total = 0;
    for (DWORD k = 0; k < count && k < 64; ++k) {
        PROCESS_HEAP_ENTRY entry{};
        if (!HeapLock(heaps[k])) continue;
        while (HeapWalk(heaps[k], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        }
        HeapUnlock(heaps[k]);
    }
    return total;
}

int ThreadCount() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}

Usage Measure() {
    Usage usage;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        usage.privateBytes = static_cast<double>(counters.PrivateUsage);
        usage.workingSet = static_cast<double>(counters.WorkingSetSize);
    }
    usage.heapBytes = HeapBytesInUse();
    usage.threads = ThreadCount();
    return usage;
}

bool StoreKeyExists() {
    const char* path = LOBYTE(LOWORD(GetVersion())) >= 6 ? "Software\\AppDataLow\\Software\\QuorixIE"
                                                          : "Software\\QuorixIE";
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

DWORD ImageSize(HMODULE module) {
    MODULEINFO info{};
    return GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info) ? info.SizeOfImage : 0;
}

void Print(const char* key, double value) { std::printf("footprint %s %.0f\n", key, value); }

void PrintDelta(const char* stage, const Usage& before, const Usage& after) {
    char key[64];
    std::snprintf(key, sizeof key, "%s_private_bytes", stage);
    Print(key, after.privateBytes - before.privateBytes);
    std::snprintf(key, sizeof key, "%s_working_set", stage);
    Print(key, after.workingSet - before.workingSet);
    std::snprintf(key, sizeof key, "%s_heap_bytes", stage);
    Print(key, after.heapBytes - before.heapBytes);
    std::snprintf(key, sizeof key, "%s_threads", stage);
    Print(key, after.threads - before.threads);
}

}  // namespace
}  // namespace vlm::bench

int main() {
    using namespace vlm::bench;
    HostFuncs();
    // A browser has the system DLLs the module imports loaded already; their own load
    // is not the module's cost.
    LoadLibraryA("advapi32.dll");
    LoadLibraryA("iphlpapi.dll");
    std::printf("footprint store_key_before_load %d\n", StoreKeyExists() ? 1 : 0);

    // The empty DLL first, then the plug-in, each against the state just before it.
    Usage before = Measure();
    HMODULE empty = LoadLibraryA("vlm_empty.dll");
    Usage after = Measure();
    PrintDelta("empty_load", before, after);
    Print("empty_image_size", empty != nullptr ? ImageSize(empty) : 0);
    if (empty != nullptr) FreeLibrary(empty);

    before = Measure();
    HMODULE module = LoadLibraryA("vl_marker.dll");
    after = Measure();
    if (module == nullptr) {
        std::printf("error win32 footprint vl_marker.dll did not load\n");
        return 1;
    }
    PrintDelta("plugin_load", before, after);
    Print("plugin_image_size", ImageSize(module));
    std::printf("footprint store_key_after_load %d\n", StoreKeyExists() ? 1 : 0);

    {
        PluginModule plugin = LoadPlugin("vl_marker.dll");
        PluginPage page(plugin);
        const Usage withInstance = Measure();
        PrintDelta("plugin_instance", before, withInstance);
        std::printf("footprint store_key_after_instance %d\n", StoreKeyExists() ? 1 : 0);
        std::printf("footprint instance_ok %d\n", page.ok() ? 1 : 0);
    }
    FreeLibrary(module);
    return 0;
}
