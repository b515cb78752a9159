#pragma once
// The store's and the policy reading's registry seams over an in-memory registry, with
// injected allocation failures paused during each call, so that only the code under test
// meets them, never the fake's own bookkeeping. Registry calls fail through the in-memory
// registry's own failingCall.

#include <cstdint>

#include "platform/fakes/in_memory_registry.h"
#include "tests/faults/allocation_faults.h"

namespace vlm::test {

class PausedRegistry final : public RegistryApi, public PolicyRegistry {
public:
    explicit PausedRegistry(InMemoryRegistry& registry) : registry_(registry) {}

    uint32_t GetVersion() override {
        const ScopedAllocationPause pause;
        return registry_.GetVersion();
    }
    int32_t RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                            char* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override {
        const ScopedAllocationPause pause;
        return registry_.RegCreateKeyExA(key, subKey, reserved, keyClass, options, samDesired,
                                         securityAttributes, result, disposition);
    }
    int32_t RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                          uint32_t samDesired, RegistryKey* result) override {
        const ScopedAllocationPause pause;
        return registry_.RegOpenKeyExA(key, subKey, options, samDesired, result);
    }
    int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override {
        const ScopedAllocationPause pause;
        return registry_.RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
    }
    int32_t RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override {
        const ScopedAllocationPause pause;
        return registry_.RegSetValueExA(key, valueName, reserved, type, data, dataSize);
    }
    int32_t RegCloseKey(RegistryKey key) override {
        const ScopedAllocationPause pause;
        return registry_.RegCloseKey(key);
    }

private:
    InMemoryRegistry& registry_;
};

}  // namespace vlm::test
