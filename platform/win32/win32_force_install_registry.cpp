#include "platform/win32/win32_force_install_registry.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"
#include "platform/win32/win32_registry_key.h"

namespace vlm {
namespace {

LPCWSTR W(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }
LPWSTR W(char16_t* text) { return reinterpret_cast<LPWSTR>(text); }

}  // namespace

int32_t Win32ForceInstallRegistry::RegCreateKeyExW(RegistryKey key, const char16_t* subKey,
                                                   uint32_t reserved, char16_t* keyClass,
                                                   uint32_t options, uint32_t samDesired,
                                                   void* securityAttributes,
                                                   RegistryKey* result, uint32_t* disposition) {
    HKEY created = nullptr;
    DwordArgument dispositionArgument(disposition);
    const LONG status = ::RegCreateKeyExW(
        ToHkey(key), W(subKey), reserved, W(keyClass), options, samDesired,
        static_cast<LPSECURITY_ATTRIBUTES>(securityAttributes), &created, dispositionArgument.Get());
    if (result != nullptr) *result = created;
    return status;
}

int32_t Win32ForceInstallRegistry::RegOpenKeyExW(RegistryKey key, const char16_t* subKey,
                                                 uint32_t options, uint32_t samDesired,
                                                 RegistryKey* result) {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExW(ToHkey(key), W(subKey), options, samDesired, &opened);
    if (result != nullptr) *result = opened;
    return status;
}

int32_t Win32ForceInstallRegistry::RegEnumValueW(RegistryKey key, uint32_t index,
                                                 char16_t* valueName, uint32_t* valueNameChars,
                                                 uint32_t* reserved, uint32_t* type, uint8_t* data,
                                                 uint32_t* dataSize) {
    DwordArgument nameArgument(valueNameChars), reservedArgument(reserved), typeArgument(type),
        sizeArgument(dataSize);
    return ::RegEnumValueW(ToHkey(key), index, W(valueName), nameArgument.Get(),
                           reservedArgument.Get(), typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32ForceInstallRegistry::RegQueryValueExW(RegistryKey key, const char16_t* valueName,
                                                    uint32_t* reserved, uint32_t* type,
                                                    uint8_t* data, uint32_t* dataSize) {
    DwordArgument reservedArgument(reserved), typeArgument(type), sizeArgument(dataSize);
    return ::RegQueryValueExW(ToHkey(key), W(valueName), reservedArgument.Get(),
                              typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32ForceInstallRegistry::RegSetValueExW(RegistryKey key, const char16_t* valueName,
                                                  uint32_t reserved, uint32_t type,
                                                  const uint8_t* data, uint32_t dataSize) {
    return ::RegSetValueExW(ToHkey(key), W(valueName), reserved, type, data, dataSize);
}

int32_t Win32ForceInstallRegistry::RegDeleteValueW(RegistryKey key, const char16_t* valueName) {
    return ::RegDeleteValueW(ToHkey(key), W(valueName));
}

int32_t Win32ForceInstallRegistry::RegDeleteKeyW(RegistryKey key, const char16_t* subKey) {
    return ::RegDeleteKeyW(ToHkey(key), W(subKey));
}

int32_t Win32ForceInstallRegistry::RegQueryInfoKeyW(
    RegistryKey key, char16_t* keyClass, uint32_t* keyClassChars, uint32_t* reserved,
    uint32_t* subKeys, uint32_t* maxSubKeyChars, uint32_t* maxClassChars, uint32_t* values,
    uint32_t* maxValueNameChars, uint32_t* maxValueBytes, uint32_t* securityDescriptorBytes,
    void* lastWriteTime) {
    DwordArgument classArgument(keyClassChars), reservedArgument(reserved), subKeysArgument(subKeys),
        maxSubKeyArgument(maxSubKeyChars), maxClassArgument(maxClassChars), valuesArgument(values),
        maxNameArgument(maxValueNameChars), maxValueArgument(maxValueBytes),
        securityArgument(securityDescriptorBytes);
    return ::RegQueryInfoKeyW(ToHkey(key), W(keyClass), classArgument.Get(), reservedArgument.Get(),
                              subKeysArgument.Get(), maxSubKeyArgument.Get(), maxClassArgument.Get(),
                              valuesArgument.Get(), maxNameArgument.Get(), maxValueArgument.Get(),
                              securityArgument.Get(), static_cast<PFILETIME>(lastWriteTime));
}

int32_t Win32ForceInstallRegistry::RegCloseKey(RegistryKey key) {
    return ::RegCloseKey(ToHkey(key));
}

}  // namespace vlm
