// dll_allocation_faults PATH_TO_DLL: the real vl_marker.dll with msvcrt's malloc failing
// for it. The module's import of malloc is pointed at a counting allocator that fails
// the k-th call alone, or every call from the k-th on, and a page's whole use of the
// plug-in runs for k = 1, 2, ... until a run needs no more allocations; on a user with
// the identifier stored and on one without, and then under a user origin policy that
// allows the page (the policy's reading allocates too). Every answer must be a plain NPAPI result,
// the browser's references and buffers must balance, everything the module allocated
// must be freed, and a stored identifier must never be written over.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "npapi/npfunctions.h"
#include "platform/fakes/fake_browser.h"
#include "tests/win32/import_patch.h"

namespace {

// ---- the module's allocator, failing on command ----

using MallocFunction = void* (*)(size_t);
using FreeFunction = void (*)(void*);
MallocFunction realMalloc = nullptr;
FreeFunction realFree = nullptr;

size_t callsSoFar = 0;
size_t failingCall = 0;  // 0: none
bool failFromThenOn = false;
bool failed = false;
long liveBlocks = 0;
void* blocks[256];

void* FaultyMalloc(size_t size) {
    ++callsSoFar;
    if (failingCall != 0 &&
        (callsSoFar == failingCall || (failFromThenOn && callsSoFar > failingCall))) {
        failed = true;
        return nullptr;
    }
    void* block = realMalloc(size);
    for (void*& slot : blocks) {
        if (slot == nullptr) {
            slot = block;
            ++liveBlocks;
            break;
        }
    }
    return block;
}

void FaultyFree(void* block) {
    for (void*& slot : blocks) {
        if (block != nullptr && slot == block) {
            slot = nullptr;
            --liveBlocks;
        }
    }
    realFree(block);
}

using vlm::test::PatchImport;

// ---- the store, read and written without the module ----

const char* StoreKeyPath() {
    return LOBYTE(LOWORD(GetVersion())) >= 6 ? "Software\\AppDataLow\\Software\\QuorixIE"
                                             : "Software\\QuorixIE";
}

// The stored value's type and bytes, or "(none)".
std::string StoredBytes() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, StoreKeyPath(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return "(none)";
    char data[64] = {};
    DWORD size = sizeof data, type = 0;
    const LONG result =
        RegQueryValueExA(key, "cid", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return "(none)";
    return std::to_string(type) + ":" + std::string(data, size);
}

void DeleteStoredValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, StoreKeyPath(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, "cid");
    RegCloseKey(key);
}

// ---- the origin policy, written without the module ----

const char kPolicyKeyPath[] = "Software\\Policies\\QuorixGC\\vl_marker";
const char kPageOrigin[] = "https://intranet.example";

bool WriteUserPolicy() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kPolicyKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    static const char entries[] = "https://other.example\0https://intranet.example\0";
    const LONG result = RegSetValueExA(key, "AllowedOrigins", 0, REG_MULTI_SZ,
                                       reinterpret_cast<const BYTE*>(entries), sizeof entries);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

void DeleteUserPolicy() {
    RegDeleteKeyA(HKEY_CURRENT_USER, kPolicyKeyPath);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Policies\\QuorixGC");
}

// ---- a page ----

struct Plugin {
    NPPluginFuncs funcs{};
    NP_InitializeFunc initialize = nullptr;
};

// One page: instance, two object requests, getCID twice, an unknown method, the object
// called itself, release, destroy. Returns "" when every answer was a plain one the
// design allows (`identifier` for getCID; any text when it is empty), else what went
// wrong.
std::string VisitPage(Plugin& plugin, const std::string& identifier,
                      const char* origin = kPageOrigin) {
    vlm::FakeBrowser browser;
    browser.documentOrigin = {vlm::DocumentOriginAnswer::kText, origin};
    if (plugin.initialize(browser.funcs()) != NPERR_NO_ERROR) return "NP_Initialize failed";
    NPP_t instance{};
    char mimeType[] = "application/x-quorixgc";
    const NPError created =
        plugin.funcs.newp(mimeType, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr);
    if (created != NPERR_NO_ERROR && created != NPERR_OUT_OF_MEMORY_ERROR)
        return "NPP_New answered " + std::to_string(created);
    NPObject* objects[2] = {nullptr, nullptr};
    for (NPObject*& object : objects) {
        const NPError error =
            plugin.funcs.getvalue(&instance, NPPVpluginScriptableNPObject, &object);
        const NPError expected = created == NPERR_NO_ERROR ? NPERR_NO_ERROR : NPERR_GENERIC_ERROR;
        if (error != expected) return "NPP_GetValue answered " + std::to_string(error);
    }
    NPObject* object = objects[1] != nullptr ? objects[1] : objects[0];
    if (object != nullptr) {
        for (const char* method : {"getCID", "getCID", "getCid"}) {
            NPVariant result{};
            result.type = NPVariantType_Int32;
            const size_t exceptions = browser.exceptions.size();
            const bool answered = browser.InvokeMethod(object, method, nullptr, 0, &result);
            const bool unknown = std::strcmp(method, "getCid") == 0;
            if (unknown && (answered || browser.exceptions.size() != exceptions + 1))
                return "an unknown method did not raise its exception";
            if (!unknown && browser.exceptions.size() != exceptions) return "getCID raised";
            if (answered) {
                const std::string text(result.value.stringValue.UTF8Characters,
                                       result.value.stringValue.UTF8Length);
                browser.ReleaseVariantValue(&result);
                if (!identifier.empty() && text != identifier) return "getCID answered '" + text + "'";
            } else if (result.type != NPVariantType_Int32) {
                return "a failed call wrote its result";
            }
        }
        NPVariant result{};
        if (!object->_class->invokeDefault(object, nullptr, 0, &result))
            return "invokeDefault failed";
    }
    for (NPObject* held : objects) {
        if (held != nullptr) browser.ReleaseObject(held);
    }
    if (browser.originRequests.size() > 1) return "the origin was asked more than once";
    if (plugin.funcs.destroy(&instance, nullptr) != NPERR_NO_ERROR) return "NPP_Destroy failed";
    if (browser.LiveObjects() != 0) return "an object outlived its references";
    if (browser.LiveAllocations() != 0) return "a browser buffer was not freed";
    if (!browser.violations.empty()) return browser.violations.front();
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: dll_allocation_faults PATH_TO_DLL\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    HMODULE msvcrt = GetModuleHandleA("msvcrt.dll");
    if (module == nullptr || msvcrt == nullptr) {
        std::printf("FAIL: cannot load %s\n", argv[1]);
        return 1;
    }
    realMalloc = reinterpret_cast<MallocFunction>(
        reinterpret_cast<void*>(GetProcAddress(msvcrt, "malloc")));
    realFree = reinterpret_cast<FreeFunction>(reinterpret_cast<void*>(GetProcAddress(msvcrt, "free")));
    if (!PatchImport(module, "msvcrt.dll", "malloc", reinterpret_cast<void*>(FaultyMalloc)) ||
        !PatchImport(module, "msvcrt.dll", "free", reinterpret_cast<void*>(FaultyFree))) {
        std::printf("FAIL: the module imports no malloc and free from msvcrt.dll\n");
        return 1;
    }
    Plugin plugin;
    plugin.funcs.size = sizeof plugin.funcs;
    auto getEntryPoints = reinterpret_cast<NP_GetEntryPointsFunc>(
        reinterpret_cast<void*>(GetProcAddress(module, "NP_GetEntryPoints")));
    plugin.initialize = reinterpret_cast<NP_InitializeFunc>(
        reinterpret_cast<void*>(GetProcAddress(module, "NP_Initialize")));
    if (getEntryPoints(&plugin.funcs) != NPERR_NO_ERROR) return 1;

    // The identifier the page must get: from a run with nothing failing.
    const std::string firstPage = VisitPage(plugin, "");
    if (!firstPage.empty() || liveBlocks != 0) {
        std::printf("FAIL: with memory to spare: %s, %ld blocks left\n", firstPage.c_str(), liveBlocks);
        return 1;
    }
    const std::string stored = StoredBytes();
    if (stored.size() != 2 + 9 || stored.compare(0, 2, "1:") != 0) {
        std::printf("FAIL: nothing usable stored after a first page: %s\n", stored.c_str());
        return 1;
    }
    const std::string identifier = stored.substr(2, 8);

    DeleteUserPolicy();
    int status = 0;
    size_t runs = 0;
    for (const int pass : {0, 1, 2}) {
        const bool fresh = pass == 1;
        const bool underPolicy = pass == 2;
        if (underPolicy && !WriteUserPolicy()) {
            std::printf("FAIL: cannot write the user's origin policy\n");
            return 1;
        }
        for (const bool fromThenOn : {false, true}) {
            for (size_t k = 1;; ++k) {
                if (fresh) DeleteStoredValue();
                callsSoFar = 0;
                failed = false;
                failingCall = k;
                failFromThenOn = fromThenOn;
                const std::string fault = VisitPage(plugin, identifier);
                failingCall = 0;
                ++runs;
                const std::string now = StoredBytes();
                const char* how = fromThenOn ? "and every later one" : "alone";
                const char* user = fresh         ? "no identifier stored"
                                   : underPolicy ? "identifier stored, policy in force"
                                                 : "identifier stored";
                if (!fault.empty()) {
                    std::printf("FAIL (%s, allocation %zu %s): %s\n", user, k, how, fault.c_str());
                    status = 1;
                }
                if (liveBlocks != 0) {
                    std::printf("FAIL (%s, allocation %zu %s): %ld blocks of the module leaked\n",
                                user, k, how, liveBlocks);
                    status = 1;
                    liveBlocks = 0;
                }
                if (now != stored && !(fresh && now == "(none)")) {
                    std::printf("FAIL (%s, allocation %zu %s): the store holds %s\n", user, k,
                                how, now.c_str());
                    status = 1;
                }
                if (!failed || status != 0) break;
            }
        }
    }
    // The policy was in force only if a page it does not allow is refused (that page
    // stops at its refusal, so what it leaves is not counted).
    const std::string refusedPage = VisitPage(plugin, identifier, "https://tracker.example");
    if (refusedPage != "getCID raised") {
        std::printf("FAIL: a page the policy does not allow was not refused: '%s'\n",
                    refusedPage.c_str());
        status = 1;
    }
    DeleteUserPolicy();
    FreeLibrary(module);
    if (status == 0) std::printf("%zu pages, every answer plain, nothing leaked or written over\n", runs);
    return status;
}
