#pragma once

#include "policy/origin_policy.h"
#include "policy/policy_registry.h"

namespace vlm {

// PolicyRegistry over the real RegOpenKeyExA, RegQueryValueExA and RegCloseKey.
class Win32PolicyRegistry final : public PolicyRegistry {
public:
    int32_t RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                          uint32_t samDesired, RegistryKey* result) override;
    int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegCloseKey(RegistryKey key) override;
};

namespace win32 {

// vlm::LoadOriginPolicy over this machine's registry: the policy source the binaries bind.
PolicyLoad LoadOriginPolicy(OriginPolicy& out);

}  // namespace win32
}  // namespace vlm
