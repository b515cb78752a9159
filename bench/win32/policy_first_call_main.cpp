// A fresh page's first getCID through the real vl_marker.dll under a machine origin
// policy, with the value stored: the call that reads the policy and decides the page's
// origin. Two policies that both allow the page, as their last entry: a small one of
// 20 entries, and one at the size limit (64 KiB) made of one-character entries, the
// most entries a value can hold. Repetitions alternate between them, each timing the
// first call of many fresh pages; the module's own allocations (its imports of msvcrt's
// malloc, calloc, realloc and free) are counted over one such call under each.
//
// Beside each, the registry reads the policy needs, made directly (open, the size and
// the data query, close): what any reader of the value pays Windows.
//
// Prints "value-bytes NAME N" for each policy, then "time NAME BEST_US MEDIAN_US" (per
// call, best and median of the repetitions) and "read NAME BEST_US MEDIAN_US" (the
// direct reads), then "allocated NAME TOTAL PEAK" (bytes the module asked for over one
// first call, and the most it held at once).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/win32/minimal_host.h"
#include "npapi/npfunctions.h"
#include "tests/win32/import_patch.h"
#include "tests/win32/machine_policy.h"

namespace {

constexpr int kRepetitions = 15;
constexpr int kPagesPerRepetition = 40;
const char kPageOrigin[] = "https://intranet.example";
constexpr size_t kMaxPolicyBytes = 64 * 1024;

// ---- the module's allocations, counted ----

using MallocFunction = void* (*)(size_t);
using CallocFunction = void* (*)(size_t, size_t);
using ReallocFunction = void* (*)(void*, size_t);
using FreeFunction = void (*)(void*);
using SizeFunction = size_t (*)(void*);
MallocFunction realMalloc = nullptr;
CallocFunction realCalloc = nullptr;
ReallocFunction realRealloc = nullptr;
FreeFunction realFree = nullptr;
SizeFunction realSize = nullptr;

size_t bytesAsked = 0;
size_t bytesHeld = 0;
size_t mostHeld = 0;

void Took(void* block) {
    if (block == nullptr) return;
    const size_t size = realSize(block);
    bytesAsked += size;
    bytesHeld += size;
    mostHeld = std::max(mostHeld, bytesHeld);
}

void Gave(void* block) {
    if (block != nullptr) bytesHeld -= realSize(block);
}

void* CountedMalloc(size_t size) {
    void* block = realMalloc(size);
    Took(block);
    return block;
}

void* CountedCalloc(size_t count, size_t size) {
    void* block = realCalloc(count, size);
    Took(block);
    return block;
}

void* CountedRealloc(void* old, size_t size) {
    Gave(old);
    void* block = realRealloc(old, size);
    Took(block != nullptr ? block : (size != 0 ? old : nullptr));
    return block;
}

void CountedFree(void* block) {
    Gave(block);
    realFree(block);
}

template <typename Function>
Function Msvcrt(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msvcrt.dll"), name)));
}

bool CountModuleAllocations(HMODULE module) {
    LoadLibraryA("msvcrt.dll");
    realMalloc = Msvcrt<MallocFunction>("malloc");
    realCalloc = Msvcrt<CallocFunction>("calloc");
    realRealloc = Msvcrt<ReallocFunction>("realloc");
    realFree = Msvcrt<FreeFunction>("free");
    realSize = Msvcrt<SizeFunction>("_msize");
    if (!realMalloc || !realCalloc || !realRealloc || !realFree || !realSize) return false;
    vlm::test::PatchImport(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(CountedMalloc));
    vlm::test::PatchImport(module, "msvcrt.dll", "calloc", reinterpret_cast<void*>(CountedCalloc));
    vlm::test::PatchImport(module, "msvcrt.dll", "realloc", reinterpret_cast<void*>(CountedRealloc));
    vlm::test::PatchImport(module, "msvcrt.dll", "free", reinterpret_cast<void*>(CountedFree));
    return true;
}

// ---- the page's browser: it tells the document's origin ----

NPError NP_LOADDS GetValue(NPP, NPNVariable variable, void* value) {
    if (variable != NPNVdocumentOrigin) return NPERR_GENERIC_ERROR;
    auto* text = static_cast<char*>(vlm::bench::HostFuncs()->memalloc(sizeof kPageOrigin));
    if (text == nullptr) return NPERR_OUT_OF_MEMORY_ERROR;
    std::memcpy(text, kPageOrigin, sizeof kPageOrigin);
    *static_cast<char**>(value) = text;
    return NPERR_NO_ERROR;
}

// ---- the policies measured ----

// `entries` strings, then the page's origin, as REG_MULTI_SZ bytes.
std::string PolicyValue(const std::vector<std::string>& entries) {
    std::string value;
    for (const std::string& entry : entries) value.append(entry).push_back('\0');
    value.append(kPageOrigin).push_back('\0');
    value.push_back('\0');
    return value;
}

std::string SmallPolicy() {
    std::vector<std::string> entries;
    for (int k = 1; k < 20; ++k) entries.push_back("https://site" + std::to_string(k) + ".example");
    return PolicyValue(entries);
}

std::string LargestPolicyOfShortEntries() {
    std::vector<std::string> entries;
    size_t size = sizeof kPageOrigin + 1;
    for (; size + 2 <= kMaxPolicyBytes; size += 2) entries.push_back("x");
    return PolicyValue(entries);
}

double Seconds() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Policy {
    const char* name;
    std::string value;
    std::vector<double> perCall;  // microseconds, one per repetition
    std::vector<double> perRead;
    size_t asked = 0;
    size_t held = 0;
};

// The machine value read as the module reads it, without the module.
bool ReadPolicyDirectly() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, vlm::test::kMachinePolicyKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    static char buffer[kMaxPolicyBytes + 2];
    DWORD type = 0, size = 0;
    bool read = RegQueryValueExA(key, "AllowedOrigins", nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS;
    read = read && size <= kMaxPolicyBytes &&
           RegQueryValueExA(key, "AllowedOrigins", nullptr, &type,
                            reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

// A fresh page's first call; false unless it gave the stored identifier.
bool FirstCall(const vlm::bench::PluginModule& plugin, const std::string& expected) {
    vlm::bench::PluginPage page(plugin);
    return page.ok() && page.CallGetCid() == expected;
}

void PrintFigure(const char* what, const char* name, std::vector<double>& figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%s %s %.3f %.3f\n", what, name, figures.front(), figures[figures.size() / 2]);
}

}  // namespace

int main() {
    using namespace vlm::bench;
    SetUnhandledExceptionFilter(vlm::test::RemoveMachinePolicyOnCrash);
    HostFuncs()->getvalue = GetValue;
    PluginModule plugin = LoadPlugin("vl_marker.dll");
    if (plugin.module == nullptr || !CountModuleAllocations(plugin.module)) {
        std::printf("error: cannot load vl_marker.dll\n");
        return 1;
    }
    vlm::test::RemoveMachinePolicy();
    std::string expected;
    {
        PluginPage page(plugin);  // stores the identifier, outside every figure
        expected = page.CallGetCid();
    }
    Policy policies[] = {{"20-entries", SmallPolicy(), {}, {}, 0, 0},
                         {"64KiB-of-1-char-entries", LargestPolicyOfShortEntries(), {}, {}, 0, 0}};
    bool ok = expected.size() == 8;
    for (int r = 0; ok && r < kRepetitions; ++r) {
        for (Policy& policy : policies) {
            ok = ok && vlm::test::WriteMachinePolicy(policy.value) && FirstCall(plugin, expected);  // warm
            double total = 0;
            for (int p = 0; ok && p < kPagesPerRepetition; ++p) {
                PluginPage page(plugin);
                const double start = Seconds();
                const std::string answer = page.CallGetCid();
                total += Seconds() - start;
                ok = answer == expected;
            }
            policy.perCall.push_back(total / kPagesPerRepetition * 1e6);
            const double start = Seconds();
            for (int p = 0; ok && p < kPagesPerRepetition; ++p) ok = ReadPolicyDirectly();
            policy.perRead.push_back((Seconds() - start) / kPagesPerRepetition * 1e6);
        }
    }
    for (Policy& policy : policies) {
        if (!ok || !vlm::test::WriteMachinePolicy(policy.value)) break;
        PluginPage page(plugin);
        bytesAsked = 0;
        bytesHeld = mostHeld = 0;
        ok = page.CallGetCid() == expected;
        policy.asked = bytesAsked;
        policy.held = mostHeld;
    }
    vlm::test::RemoveMachinePolicy();
    UnloadPlugin(plugin);
    if (!ok) {
        std::printf("error: a page was not given the stored identifier\n");
        return 1;
    }
    for (const Policy& policy : policies) {
        std::printf("value-bytes %s %llu\n", policy.name,
                    static_cast<unsigned long long>(policy.value.size()));
    }
    for (Policy& policy : policies) {
        PrintFigure("time", policy.name, policy.perCall);
        PrintFigure("read", policy.name, policy.perRead);
    }
    for (const Policy& policy : policies) {
        std::printf("allocated %s %llu %llu\n", policy.name,
                    static_cast<unsigned long long>(policy.asked),
                    static_cast<unsigned long long>(policy.held));
    }
    return 0;
}
