#include "platform/win32/win32_registry_api.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"
#include "platform/win32/win32_registry_key.h"

namespace vlm {

uint32_t Win32RegistryApi::GetVersion() { return ::GetVersion(); }

int32_t Win32RegistryApi::RegCreateKeyExA(RegistryKey key, const char* subKey,
                                          uint32_t reserved, char* keyClass, uint32_t options,
                                          uint32_t samDesired, void* securityAttributes,
                                          RegistryKey* result, uint32_t* disposition) {
    HKEY opened = nullptr;
    DwordArgument dispositionArgument(disposition);
    const LONG status = ::RegCreateKeyExA(
        ToHkey(key), subKey, reserved, keyClass, options, samDesired,
        static_cast<SECURITY_ATTRIBUTES*>(securityAttributes), &opened,
        dispositionArgument.Get());
    if (result != nullptr) *result = opened;
    return status;
}

int32_t Win32RegistryApi::RegQueryValueExA(RegistryKey key, const char* valueName,
                                           uint32_t* reserved, uint32_t* type, uint8_t* data,
                                           uint32_t* dataSize) {
    DwordArgument reservedArgument(reserved), typeArgument(type), sizeArgument(dataSize);
    return ::RegQueryValueExA(ToHkey(key), valueName, reservedArgument.Get(),
                              typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32RegistryApi::RegSetValueExA(RegistryKey key, const char* valueName,
                                         uint32_t reserved, uint32_t type, const uint8_t* data,
                                         uint32_t dataSize) {
    return ::RegSetValueExA(ToHkey(key), valueName, reserved, type, data, dataSize);
}

int32_t Win32RegistryApi::RegCloseKey(RegistryKey key) { return ::RegCloseKey(ToHkey(key)); }

}  // namespace vlm
