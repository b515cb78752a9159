#pragma once
// The registry calls that writing and removing the browsers' force-install policies
// makes, mirroring the wide-character Win32 functions one to one (same arguments, same
// result codes; char16_t for WCHAR, value data as the bytes Windows stores), so that
// the merging runs unchanged over Windows' registry or an in-memory one. Wide calls,
// because an administrator's JSON may hold any character and the ANSI calls would
// change the ones outside the code page.

#include <cstdint>

#include "registry/registry_types.h"

namespace vlm {

// Implementations outlive every call; the merging never deletes one through this type.
class ForceInstallRegistry {
public:
    virtual int32_t RegCreateKeyExW(RegistryKey key, const char16_t* subKey, uint32_t reserved,
                                    char16_t* keyClass, uint32_t options, uint32_t samDesired,
                                    void* securityAttributes, RegistryKey* result,
                                    uint32_t* disposition) = 0;
    virtual int32_t RegOpenKeyExW(RegistryKey key, const char16_t* subKey, uint32_t options,
                                  uint32_t samDesired, RegistryKey* result) = 0;
    // Names and types only: the merging reads a value's data by name afterwards.
    virtual int32_t RegEnumValueW(RegistryKey key, uint32_t index, char16_t* valueName,
                                  uint32_t* valueNameChars, uint32_t* reserved, uint32_t* type,
                                  uint8_t* data, uint32_t* dataSize) = 0;
    virtual int32_t RegQueryValueExW(RegistryKey key, const char16_t* valueName,
                                     uint32_t* reserved, uint32_t* type, uint8_t* data,
                                     uint32_t* dataSize) = 0;
    virtual int32_t RegSetValueExW(RegistryKey key, const char16_t* valueName, uint32_t reserved,
                                   uint32_t type, const uint8_t* data, uint32_t dataSize) = 0;
    virtual int32_t RegDeleteValueW(RegistryKey key, const char16_t* valueName) = 0;
    // Deletes the subkey subKey of key, which must have no subkeys of its own.
    virtual int32_t RegDeleteKeyW(RegistryKey key, const char16_t* subKey) = 0;
    virtual int32_t RegQueryInfoKeyW(RegistryKey key, char16_t* keyClass, uint32_t* keyClassChars,
                                     uint32_t* reserved, uint32_t* subKeys,
                                     uint32_t* maxSubKeyChars, uint32_t* maxClassChars,
                                     uint32_t* values, uint32_t* maxValueNameChars,
                                     uint32_t* maxValueBytes, uint32_t* securityDescriptorBytes,
                                     void* lastWriteTime) = 0;
    virtual int32_t RegCloseKey(RegistryKey key) = 0;

protected:
    ~ForceInstallRegistry() = default;
};

}  // namespace vlm
