#pragma once
// What the concurrency tests measure of their own process, and how they reach the
// module's exports.
#include <windows.h>

namespace vlm {

// The bytes of every heap of the process that are handed out.
inline double HeapBytesInUse() {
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

template <typename Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A browser has the system DLLs the module imports loaded before and after it; left
// to come and go with the module, Wine's loader keeps a few hundred bytes per load
// of theirs, which would hide what the module itself leaves.
inline void KeepImportedDllsLoaded() {
    LoadLibraryA("advapi32.dll");
    LoadLibraryA("iphlpapi.dll");
}

}  // namespace vlm
