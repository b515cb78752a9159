#pragma once
// The registry calls that reading the origin policy makes, mirroring RegOpenKeyExA,
// RegQueryValueExA and RegCloseKey one to one (same arguments, same result codes), so
// that the reading runs unchanged over Windows' registry or an in-memory one.

#include <cstdint>

#include "registry/registry_types.h"

namespace vlm {

// Implementations outlive every call; the reading never deletes one through this type.
class PolicyRegistry {
public:
    virtual int32_t RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                                  uint32_t samDesired, RegistryKey* result) = 0;
    virtual int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                                     uint32_t* type, uint8_t* data, uint32_t* dataSize) = 0;
    virtual int32_t RegCloseKey(RegistryKey key) = 0;

protected:
    ~PolicyRegistry() = default;
};

}  // namespace vlm
