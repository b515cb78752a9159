#include "platform/win32/win32_registry_api.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"

namespace vlm {
namespace {

static_assert(sizeof(HKEY) == sizeof(RegistryKey), "HKEY is a pointer");
static_assert(REG_SZ == kRegSz && REG_EXPAND_SZ == kRegExpandSz && REG_DWORD == kRegDword &&
                  ERROR_MORE_DATA == kRegistryMoreData &&
                  ERROR_INVALID_DATA == kRegistryInvalidData &&
                  (KEY_READ | KEY_WRITE) == kKeyReadWrite &&
                  REG_OPTION_NON_VOLATILE == kRegOptionNonVolatile,
              "the seam's constants are the Win32 ones");

// Windows' headers sign-extend the predefined keys to pointer width (0xFFFFFFFF80000001
// on 64-bit) while the seam's kHkeyCurrentUser is zero-extended: hand Windows its own
// value rather than rely on it ignoring the upper half.
HKEY ToHkey(RegistryKey key) {
    return key == kHkeyCurrentUser ? HKEY_CURRENT_USER : static_cast<HKEY>(key);
}

}  // namespace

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
