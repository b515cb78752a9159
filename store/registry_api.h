#pragma once
// The registry calls the identifier store makes, mirroring the Win32 functions one to
// one (same arguments, same result codes), so that the store's policy runs unchanged
// over Windows' registry or an in-memory one.

#include <cstdint>

#include "registry/registry_types.h"

namespace vlm {

class RegistryApi {
public:
    virtual ~RegistryApi() = default;

    // GetVersion: the low byte is the major version of Windows.
    virtual uint32_t GetVersion() = 0;

    virtual int32_t RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                                    char* keyClass, uint32_t options, uint32_t samDesired,
                                    void* securityAttributes, RegistryKey* result,
                                    uint32_t* disposition) = 0;

    virtual int32_t RegQueryValueExA(RegistryKey key, const char* valueName,
                                     uint32_t* reserved, uint32_t* type, uint8_t* data,
                                     uint32_t* dataSize) = 0;

    virtual int32_t RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                                   uint32_t type, const uint8_t* data, uint32_t dataSize) = 0;

    virtual int32_t RegCloseKey(RegistryKey key) = 0;
};

}  // namespace vlm
