#include "platform/win32/win32_policy_registry.h"

#include <windows.h>

#include "platform/win32/dword_argument.h"

namespace vlm {
namespace {

using namespace policy_registry;

static_assert(sizeof(HKEY) == sizeof(PolicyKey), "HKEY is a pointer");
static_assert(ERROR_SUCCESS == kSuccess && ERROR_FILE_NOT_FOUND == kFileNotFound &&
                  ERROR_ACCESS_DENIED == kAccessDenied && ERROR_MORE_DATA == kMoreData &&
                  REG_NONE == kRegNone && REG_SZ == kRegSz && REG_EXPAND_SZ == kRegExpandSz &&
                  REG_BINARY == kRegBinary && REG_DWORD == kRegDword &&
                  REG_MULTI_SZ == kRegMultiSz && REG_QWORD == kRegQword && KEY_READ == kKeyRead,
              "the seam's constants are the Win32 ones");

// Windows' headers sign-extend the predefined keys to pointer width on 64-bit, while
// the seam's are zero-extended: hand Windows its own values.
HKEY ToHkey(PolicyKey key) {
    if (key == kLocalMachine) return HKEY_LOCAL_MACHINE;
    if (key == kCurrentUser) return HKEY_CURRENT_USER;
    return static_cast<HKEY>(key);
}

}  // namespace

int32_t Win32PolicyRegistry::RegOpenKeyExA(PolicyKey key, const char* subKey, uint32_t options,
                                           uint32_t samDesired, PolicyKey* result) {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExA(ToHkey(key), subKey, options, samDesired, &opened);
    if (result != nullptr) *result = opened;
    return status;
}

int32_t Win32PolicyRegistry::RegQueryValueExA(PolicyKey key, const char* valueName,
                                              uint32_t* reserved, uint32_t* type, uint8_t* data,
                                              uint32_t* dataSize) {
    DwordArgument reservedArgument(reserved), typeArgument(type), sizeArgument(dataSize);
    return ::RegQueryValueExA(ToHkey(key), valueName, reservedArgument.Get(),
                              typeArgument.Get(), data, sizeArgument.Get());
}

int32_t Win32PolicyRegistry::RegCloseKey(PolicyKey key) { return ::RegCloseKey(ToHkey(key)); }

PolicyLoad LoadOriginPolicy(OriginPolicy& out) {
    Win32PolicyRegistry registry;
    return LoadOriginPolicy(registry, out);
}

}  // namespace vlm
