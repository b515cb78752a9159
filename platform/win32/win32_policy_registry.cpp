#include "platform/win32/win32_policy_registry.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"
#include "platform/win32/win32_registry_key.h"

namespace vlm {

int32_t Win32PolicyRegistry::RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                                           uint32_t samDesired, RegistryKey* result) {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExA(ToHkey(key), subKey, options, samDesired, &opened);
    if (result != nullptr) *result = opened;
    return status;
}

int32_t Win32PolicyRegistry::RegQueryValueExA(RegistryKey key, const char* valueName,
                                              uint32_t* reserved, uint32_t* type, uint8_t* data,
                                              uint32_t* dataSize) {
    DwordArgument reservedArgument(reserved), typeArgument(type), sizeArgument(dataSize);
    return ::RegQueryValueExA(ToHkey(key), valueName, reservedArgument.Get(),
                              typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32PolicyRegistry::RegCloseKey(RegistryKey key) { return ::RegCloseKey(ToHkey(key)); }

PolicyLoad win32::LoadOriginPolicy(OriginPolicy& out) {
    Win32PolicyRegistry registry;
    return vlm::LoadOriginPolicy(registry, out);
}

}  // namespace vlm
