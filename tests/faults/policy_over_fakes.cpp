#include "tests/faults/policy_over_fakes.h"

#include <cstdlib>

#include "tests/faults/allocation_faults.h"

namespace vlm::faults {
namespace {

testing::FakePolicyRegistry* sourceRegistry = nullptr;
thread_local bool readingPolicy = false;

// The fake keys' own bookkeeping allocates; a real registry call would not.
class PausedPolicyRegistry final : public PolicyRegistry {
public:
    explicit PausedPolicyRegistry(PolicyRegistry& inner) : inner_(inner) {}
    int32_t RegOpenKeyExA(PolicyKey key, const char* subKey, uint32_t options,
                          uint32_t samDesired, PolicyKey* result) override {
        const ScopedAllocationPause pause;
        return inner_.RegOpenKeyExA(key, subKey, options, samDesired, result);
    }
    int32_t RegQueryValueExA(PolicyKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override {
        const ScopedAllocationPause pause;
        return inner_.RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
    }
    int32_t RegCloseKey(PolicyKey key) override {
        const ScopedAllocationPause pause;
        return inner_.RegCloseKey(key);
    }

private:
    PolicyRegistry& inner_;
};

}  // namespace

void UsePolicySource(testing::FakePolicyRegistry* registry) { sourceRegistry = registry; }

bool ReadingPolicy() { return readingPolicy; }

PolicyLoad PolicyOverFakes(OriginPolicy& out) {
    if (sourceRegistry == nullptr) std::abort();
    PausedPolicyRegistry registry(*sourceRegistry);
    readingPolicy = true;
    const PolicyLoad load = LoadOriginPolicy(registry, out);
    readingPolicy = false;
    return load;
}

}  // namespace vlm::faults
