// NPN_MemAlloc, NPN_MemFree and NPN_MemFlush over the host's tracked blocks.

#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"

namespace nphost {
namespace {

void* NP_LOADDS MemAlloc(uint32_t size) {
    return BrowserFunction(
        "NPN_MemAlloc", static_cast<void*>(nullptr), [&] { return std::to_string(size); },
        [&] { return Browser().memory.Allocate(size); },
        [](const void* block) { return PointerText(block); });
}

void NP_LOADDS MemFree(void* block) {
    BrowserProcedure("NPN_MemFree", [&] { return PointerText(block); }, [&] {
        if (Browser().memory.Free(block) == BrowserMemory::FreeResult::kNotABlock) {
            Browser().outcomes.Breach("NPN_MemFree(" + PointerText(block) + ")" +
                                      DuringPluginCall() +
                                      ": not a buffer from NPN_MemAlloc, or one freed already; "
                                      "left alone");
        }
    });
}

uint32_t NP_LOADDS MemFlush(uint32_t size) {
    return BrowserFunction(
        "NPN_MemFlush", 0u, [&] { return std::to_string(size); }, [] { return 0u; },
        [](uint32_t) { return std::string("0 (nothing to flush)"); });
}

}  // namespace

void InstallMemoryFunctions(NPNetscapeFuncs& funcs) {
    funcs.memalloc = MemAlloc;
    funcs.memfree = MemFree;
    funcs.memflush = MemFlush;
}

}  // namespace nphost
