#pragma once
// The force-install seam over Windows' registry (advapi32's wide-character calls).

#include "force_install/force_install_registry.h"

namespace vlm {

class Win32ForceInstallRegistry final : public ForceInstallRegistry {
public:
    int32_t RegCreateKeyExW(RegistryKey key, const char16_t* subKey, uint32_t reserved,
                            char16_t* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override;
    int32_t RegOpenKeyExW(RegistryKey key, const char16_t* subKey, uint32_t options,
                          uint32_t samDesired, RegistryKey* result) override;
    int32_t RegEnumValueW(RegistryKey key, uint32_t index, char16_t* valueName,
                          uint32_t* valueNameChars, uint32_t* reserved, uint32_t* type,
                          uint8_t* data, uint32_t* dataSize) override;
    int32_t RegQueryValueExW(RegistryKey key, const char16_t* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegSetValueExW(RegistryKey key, const char16_t* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override;
    int32_t RegDeleteValueW(RegistryKey key, const char16_t* valueName) override;
    int32_t RegDeleteKeyW(RegistryKey key, const char16_t* subKey) override;
    int32_t RegQueryInfoKeyW(RegistryKey key, char16_t* keyClass, uint32_t* keyClassChars,
                             uint32_t* reserved, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                             uint32_t* maxClassChars, uint32_t* values,
                             uint32_t* maxValueNameChars, uint32_t* maxValueBytes,
                             uint32_t* securityDescriptorBytes, void* lastWriteTime) override;
    int32_t RegCloseKey(RegistryKey key) override;
};

}  // namespace vlm
