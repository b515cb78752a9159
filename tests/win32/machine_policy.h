#pragma once
// The machine's origin policy, written and removed without the module, for programs
// that drive the real DLL under a policy. The key is spelled out here rather than
// taken from policy/, so that a wrong key in the product shows.

#include <windows.h>

#include <string>

namespace vlm::test {

inline const char kMachinePolicyParent[] = "Software\\Policies\\QuorixGC";
inline const char kMachinePolicyKey[] = "Software\\Policies\\QuorixGC\\vl_marker";

inline void RemoveMachinePolicy() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMachinePolicyKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMachinePolicyParent);
}

// Installed as the unhandled-exception filter, so that a crash leaves no policy behind
// to refuse the pages of the tests after it.
inline LONG WINAPI RemoveMachinePolicyOnCrash(EXCEPTION_POINTERS*) {
    RemoveMachinePolicy();
    return EXCEPTION_CONTINUE_SEARCH;
}

// Writes `multiString` (REG_MULTI_SZ bytes, both terminators included) as AllowedOrigins.
inline bool WriteMachinePolicy(const std::string& multiString) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kMachinePolicyKey, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool written = RegSetValueExA(key, "AllowedOrigins", 0, REG_MULTI_SZ,
                                        reinterpret_cast<const BYTE*>(multiString.data()),
                                        static_cast<DWORD>(multiString.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

}  // namespace vlm::test
