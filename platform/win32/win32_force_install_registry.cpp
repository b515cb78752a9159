#include "platform/win32/win32_force_install_registry.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"

namespace vlm {
namespace {

using namespace force_install_registry;

static_assert(sizeof(HKEY) == sizeof(ForceInstallKey), "HKEY is a pointer");
static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR is UTF-16");
static_assert(ERROR_SUCCESS == kSuccess && ERROR_FILE_NOT_FOUND == kFileNotFound &&
                  ERROR_ACCESS_DENIED == kAccessDenied && ERROR_INVALID_DATA == kInvalidData &&
                  ERROR_MORE_DATA == kMoreData && ERROR_NO_MORE_ITEMS == kNoMoreItems &&
                  REG_SZ == kRegSz && REG_MULTI_SZ == kRegMultiSz && KEY_READ == kKeyRead &&
                  KEY_WRITE == kKeyWrite && KEY_WOW64_64KEY == kKeyWow6464Key,
              "the seam's constants are the Win32 ones");

// Windows' headers sign-extend the predefined keys to pointer width on 64-bit, while
// the seam's are zero-extended: hand Windows its own value.
HKEY ToHkey(ForceInstallKey key) {
    return key == kLocalMachine ? HKEY_LOCAL_MACHINE : static_cast<HKEY>(key);
}

LPCWSTR W(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }
LPWSTR W(char16_t* text) { return reinterpret_cast<LPWSTR>(text); }

}  // namespace

int32_t Win32ForceInstallRegistry::RegCreateKeyExW(ForceInstallKey key, const char16_t* subKey,
                                                   uint32_t reserved, char16_t* keyClass,
                                                   uint32_t options, uint32_t samDesired,
                                                   void* securityAttributes,
                                                   ForceInstallKey* result, uint32_t* disposition) {
    HKEY created = nullptr;
    DwordArgument dispositionArgument(disposition);
    const LONG status = ::RegCreateKeyExW(
        ToHkey(key), W(subKey), reserved, W(keyClass), options, samDesired,
        static_cast<LPSECURITY_ATTRIBUTES>(securityAttributes), &created, dispositionArgument.Get());
    if (result != nullptr) *result = created;
    return status;
}

int32_t Win32ForceInstallRegistry::RegOpenKeyExW(ForceInstallKey key, const char16_t* subKey,
                                                 uint32_t options, uint32_t samDesired,
                                                 ForceInstallKey* result) {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExW(ToHkey(key), W(subKey), options, samDesired, &opened);
    if (result != nullptr) *result = opened;
    return status;
}

int32_t Win32ForceInstallRegistry::RegEnumValueW(ForceInstallKey key, uint32_t index,
                                                 char16_t* valueName, uint32_t* valueNameChars,
                                                 uint32_t* reserved, uint32_t* type, uint8_t* data,
                                                 uint32_t* dataSize) {
    DwordArgument nameArgument(valueNameChars), reservedArgument(reserved), typeArgument(type),
        sizeArgument(dataSize);
    return ::RegEnumValueW(ToHkey(key), index, W(valueName), nameArgument.Get(),
                           reservedArgument.Get(), typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32ForceInstallRegistry::RegQueryValueExW(ForceInstallKey key, const char16_t* valueName,
                                                    uint32_t* reserved, uint32_t* type,
                                                    uint8_t* data, uint32_t* dataSize) {
    DwordArgument reservedArgument(reserved), typeArgument(type), sizeArgument(dataSize);
    return ::RegQueryValueExW(ToHkey(key), W(valueName), reservedArgument.Get(),
                              typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32ForceInstallRegistry::RegSetValueExW(ForceInstallKey key, const char16_t* valueName,
                                                  uint32_t reserved, uint32_t type,
                                                  const uint8_t* data, uint32_t dataSize) {
    return ::RegSetValueExW(ToHkey(key), W(valueName), reserved, type, data, dataSize);
}

int32_t Win32ForceInstallRegistry::RegDeleteValueW(ForceInstallKey key, const char16_t* valueName) {
    return ::RegDeleteValueW(ToHkey(key), W(valueName));
}

int32_t Win32ForceInstallRegistry::RegDeleteKeyW(ForceInstallKey key, const char16_t* subKey) {
    return ::RegDeleteKeyW(ToHkey(key), W(subKey));
}

int32_t Win32ForceInstallRegistry::RegQueryInfoKeyW(
    ForceInstallKey key, char16_t* keyClass, uint32_t* keyClassChars, uint32_t* reserved,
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

int32_t Win32ForceInstallRegistry::RegCloseKey(ForceInstallKey key) {
    return ::RegCloseKey(ToHkey(key));
}

}  // namespace vlm
