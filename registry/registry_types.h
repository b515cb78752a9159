#pragma once
// The registry's vocabulary, with Win32's values: the handle type, the predefined keys,
// the result codes, the value types and the access flags, so that a call through any of
// the registry seams reads like the Windows call it mirrors. Each name is the Win32 name
// in this code base's constant style (REG_MULTI_SZ is kRegMultiSz); a result code is
// kRegistry and its name after ERROR_ (ERROR_MORE_DATA is kRegistryMoreData). The values
// are checked against <windows.h> where the seams are bound to Windows.

#include <cstdint>

namespace vlm {

using RegistryKey = void*;  // HKEY

// Zero-extended: a binding hands Windows its own, sign-extended, HKEY values.
inline RegistryKey const kHkeyCurrentUser =
    reinterpret_cast<RegistryKey>(static_cast<uintptr_t>(0x80000001u));
inline RegistryKey const kHkeyLocalMachine =
    reinterpret_cast<RegistryKey>(static_cast<uintptr_t>(0x80000002u));

// Result codes (LSTATUS).
constexpr int32_t kRegistrySuccess = 0;
constexpr int32_t kRegistryFileNotFound = 2;
constexpr int32_t kRegistryAccessDenied = 5;
constexpr int32_t kRegistryInvalidHandle = 6;
constexpr int32_t kRegistryInvalidData = 13;
constexpr int32_t kRegistryInvalidParameter = 87;
constexpr int32_t kRegistryMoreData = 234;
constexpr int32_t kRegistryNoMoreItems = 259;
constexpr int32_t kRegistryKeyDeleted = 1018;

// Value types.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kRegQword = 11;

// Access rights, and the flags that choose a view on 64-bit Windows.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyWrite = 0x20006;
constexpr uint32_t kKeyWow6464Key = 0x0100;
constexpr uint32_t kKeyWow6432Key = 0x0200;

// RegCreateKeyEx's options and dispositions.
constexpr uint32_t kRegOptionNonVolatile = 0;
constexpr uint32_t kRegCreatedNewKey = 1;
constexpr uint32_t kRegOpenedExistingKey = 2;

}  // namespace vlm
