#pragma once
// The registry calls that writing and removing the browsers' force-install policies
// makes, mirroring the wide-character Win32 functions one to one (same arguments, same
// result codes; char16_t for WCHAR, value data as the bytes Windows stores), so that
// the merging runs unchanged over Windows' registry or an in-memory one. Wide calls,
// because an administrator's JSON may hold any character and the ANSI calls would
// change the ones outside the code page.

#include <cstdint>

namespace vlm {

using ForceInstallKey = void*;  // HKEY

namespace force_install_registry {

inline ForceInstallKey const kLocalMachine =
    reinterpret_cast<ForceInstallKey>(static_cast<uintptr_t>(0x80000002u));  // HKEY_LOCAL_MACHINE
constexpr int32_t kSuccess = 0;            // ERROR_SUCCESS
constexpr int32_t kFileNotFound = 2;       // ERROR_FILE_NOT_FOUND
constexpr int32_t kAccessDenied = 5;       // ERROR_ACCESS_DENIED
constexpr int32_t kInvalidData = 13;       // ERROR_INVALID_DATA
constexpr int32_t kMoreData = 234;         // ERROR_MORE_DATA
constexpr int32_t kNoMoreItems = 259;      // ERROR_NO_MORE_ITEMS
constexpr uint32_t kRegSz = 1;             // REG_SZ
constexpr uint32_t kRegExpandSz = 2;       // REG_EXPAND_SZ
constexpr uint32_t kRegMultiSz = 7;        // REG_MULTI_SZ
constexpr uint32_t kKeyRead = 0x20019;     // KEY_READ
constexpr uint32_t kKeyWrite = 0x20006;    // KEY_WRITE
constexpr uint32_t kKeyWow6464Key = 0x0100;  // KEY_WOW64_64KEY

}  // namespace force_install_registry

// Implementations outlive every call; the merging never deletes one through this type.
class ForceInstallRegistry {
public:
    virtual int32_t RegCreateKeyExW(ForceInstallKey key, const char16_t* subKey, uint32_t reserved,
                                    char16_t* keyClass, uint32_t options, uint32_t samDesired,
                                    void* securityAttributes, ForceInstallKey* result,
                                    uint32_t* disposition) = 0;
    virtual int32_t RegOpenKeyExW(ForceInstallKey key, const char16_t* subKey, uint32_t options,
                                  uint32_t samDesired, ForceInstallKey* result) = 0;
    // Names and types only: the merging reads a value's data by name afterwards.
    virtual int32_t RegEnumValueW(ForceInstallKey key, uint32_t index, char16_t* valueName,
                                  uint32_t* valueNameChars, uint32_t* reserved, uint32_t* type,
                                  uint8_t* data, uint32_t* dataSize) = 0;
    virtual int32_t RegQueryValueExW(ForceInstallKey key, const char16_t* valueName,
                                     uint32_t* reserved, uint32_t* type, uint8_t* data,
                                     uint32_t* dataSize) = 0;
    virtual int32_t RegSetValueExW(ForceInstallKey key, const char16_t* valueName, uint32_t reserved,
                                   uint32_t type, const uint8_t* data, uint32_t dataSize) = 0;
    virtual int32_t RegDeleteValueW(ForceInstallKey key, const char16_t* valueName) = 0;
    // Deletes the subkey subKey of key, which must have no subkeys of its own.
    virtual int32_t RegDeleteKeyW(ForceInstallKey key, const char16_t* subKey) = 0;
    virtual int32_t RegQueryInfoKeyW(ForceInstallKey key, char16_t* keyClass, uint32_t* keyClassChars,
                                     uint32_t* reserved, uint32_t* subKeys,
                                     uint32_t* maxSubKeyChars, uint32_t* maxClassChars,
                                     uint32_t* values, uint32_t* maxValueNameChars,
                                     uint32_t* maxValueBytes, uint32_t* securityDescriptorBytes,
                                     void* lastWriteTime) = 0;
    virtual int32_t RegCloseKey(ForceInstallKey key) = 0;

protected:
    ~ForceInstallRegistry() = default;
};

}  // namespace vlm
