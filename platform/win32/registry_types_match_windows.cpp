// The registry vocabulary the seams share is Windows' own: checked here, once, when the
// Windows side is built. Nothing here runs.

#include <windows.h>

#include <cstdint>

#include "registry/registry_types.h"

namespace vlm {

static_assert(sizeof(HKEY) == sizeof(RegistryKey), "HKEY is a pointer");
static_assert(sizeof(DWORD) == sizeof(uint32_t) && sizeof(LONG) == sizeof(int32_t),
              "Win32 32-bit types");
static_assert(sizeof(WCHAR) == sizeof(char16_t), "WCHAR is UTF-16");

static_assert(ERROR_SUCCESS == kRegistrySuccess && ERROR_FILE_NOT_FOUND == kRegistryFileNotFound &&
                  ERROR_ACCESS_DENIED == kRegistryAccessDenied &&
                  ERROR_INVALID_HANDLE == kRegistryInvalidHandle &&
                  ERROR_INVALID_DATA == kRegistryInvalidData &&
                  ERROR_INVALID_PARAMETER == kRegistryInvalidParameter &&
                  ERROR_MORE_DATA == kRegistryMoreData && ERROR_NO_MORE_ITEMS == kRegistryNoMoreItems &&
                  ERROR_KEY_DELETED == kRegistryKeyDeleted,
              "result codes");
static_assert(REG_NONE == kRegNone && REG_SZ == kRegSz && REG_EXPAND_SZ == kRegExpandSz &&
                  REG_BINARY == kRegBinary && REG_DWORD == kRegDword &&
                  REG_MULTI_SZ == kRegMultiSz && REG_QWORD == kRegQword,
              "value types");
static_assert(KEY_QUERY_VALUE == kKeyQueryValue && KEY_SET_VALUE == kKeySetValue &&
                  KEY_CREATE_SUB_KEY == kKeyCreateSubKey &&
                  KEY_ENUMERATE_SUB_KEYS == kKeyEnumerateSubKeys && KEY_READ == kKeyRead &&
                  KEY_WRITE == kKeyWrite && KEY_WOW64_64KEY == kKeyWow6464Key &&
                  KEY_WOW64_32KEY == kKeyWow6432Key,
              "access rights");
static_assert(REG_OPTION_NON_VOLATILE == kRegOptionNonVolatile &&
                  REG_CREATED_NEW_KEY == kRegCreatedNewKey &&
                  REG_OPENED_EXISTING_KEY == kRegOpenedExistingKey,
              "creation options and dispositions");

}  // namespace vlm
