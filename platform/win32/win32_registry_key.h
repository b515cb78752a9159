#pragma once
// The handle a registry seam passes, as Windows takes it.

#include <windows.h>

#include "registry/registry_types.h"

namespace vlm {

// Windows' headers sign-extend the predefined keys to pointer width (0xFFFFFFFF80000001
// on 64-bit) while the seams' are zero-extended: hand Windows its own values rather than
// rely on it ignoring the upper half.
inline HKEY ToHkey(RegistryKey key) {
    if (key == kHkeyCurrentUser) return HKEY_CURRENT_USER;
    if (key == kHkeyLocalMachine) return HKEY_LOCAL_MACHINE;
    return static_cast<HKEY>(key);
}

}  // namespace vlm
