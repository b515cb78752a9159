#pragma once
// The two policy keys held in memory. The calls the policy reading makes answer as
// Windows' do: a size query reports the value's size and type, a buffer too small gets
// ERROR_MORE_DATA, and every open gives a handle of its own. Tests can inject failures,
// and the handles are counted so that a test sees every key closed.

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "policy/origin_policy.h"
#include "policy/policy_registry.h"

namespace vlm::testing {

struct FakePolicyHive {
    bool keyExists = false;
    std::optional<uint32_t> valueType;  // the value exists when set
    std::string valueBytes;             // exactly as stored, zero bytes included
    int32_t openFailure = 0;            // when non-zero, RegOpenKeyExA fails with it
    int32_t sizeQueryFailure = 0;       // the same for a query without a data buffer
    int32_t dataQueryFailure = 0;       // and with one
    // Runs before each query with a data buffer: the value may change between queries.
    std::function<void(FakePolicyHive&)> beforeDataQuery;
    int dataQueries = 0;  // queries with a data buffer so far, this one included

    // The key with a value of `type` holding `bytes`.
    void Put(uint32_t type, const std::string& bytes) {
        keyExists = true;
        valueType = type;
        valueBytes = bytes;
    }
};

class FakePolicyRegistry final : public PolicyRegistry {
public:
    FakePolicyHive machine;
    FakePolicyHive user;
    std::vector<std::string> calls;  // "open HKLM", "query HKCU size", "query HKCU data", ...
    int openHandles = 0;
    int badCloses = 0;

    int32_t RegOpenKeyExA(PolicyKey key, const char* subKey, uint32_t options,
                          uint32_t samDesired, PolicyKey* result) override {
        FakePolicyHive* hive = HiveOf(key);
        calls.push_back(std::string("open ") + Name(key));
        *result = nullptr;
        if (hive == nullptr || options != 0 || samDesired != policy_registry::kKeyRead ||
            std::strcmp(subKey, kOriginPolicyKeyPath) != 0) {
            return 87;  // ERROR_INVALID_PARAMETER
        }
        if (hive->openFailure != 0) return hive->openFailure;
        if (!hive->keyExists) return policy_registry::kFileNotFound;
        ++openHandles;
        *result = hive == &machine ? kMachineHandle : kUserHandle;
        return policy_registry::kSuccess;
    }

    int32_t RegQueryValueExA(PolicyKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override {
        FakePolicyHive* hive = key == kMachineHandle ? &machine : key == kUserHandle ? &user : nullptr;
        calls.push_back(std::string("query ") + (hive == &machine ? "HKLM" : "HKCU") +
                        (data != nullptr ? " data" : " size"));
        if (hive == nullptr || reserved != nullptr || dataSize == nullptr ||
            std::strcmp(valueName, kOriginPolicyValueName) != 0) {
            return 87;
        }
        if (data != nullptr) ++hive->dataQueries;
        if (data != nullptr && hive->beforeDataQuery) hive->beforeDataQuery(*hive);
        const int32_t failure = data != nullptr ? hive->dataQueryFailure : hive->sizeQueryFailure;
        if (failure != 0) return failure;
        if (!hive->valueType) return policy_registry::kFileNotFound;
        if (type != nullptr) *type = *hive->valueType;
        const auto size = static_cast<uint32_t>(hive->valueBytes.size());
        if (data != nullptr) {
            if (*dataSize < size) {
                *dataSize = size;
                return policy_registry::kMoreData;
            }
            std::memcpy(data, hive->valueBytes.data(), size);
        }
        *dataSize = size;
        return policy_registry::kSuccess;
    }

    int32_t RegCloseKey(PolicyKey key) override {
        calls.push_back("close");
        if (key != kMachineHandle && key != kUserHandle) {
            ++badCloses;
            return 6;  // ERROR_INVALID_HANDLE
        }
        --openHandles;
        return policy_registry::kSuccess;
    }

private:
    static inline PolicyKey const kMachineHandle = reinterpret_cast<PolicyKey>(uintptr_t{0x1010});
    static inline PolicyKey const kUserHandle = reinterpret_cast<PolicyKey>(uintptr_t{0x1020});

    FakePolicyHive* HiveOf(PolicyKey key) {
        if (key == policy_registry::kLocalMachine) return &machine;
        if (key == policy_registry::kCurrentUser) return &user;
        return nullptr;
    }
    static const char* Name(PolicyKey key) {
        return key == policy_registry::kLocalMachine ? "HKLM" : "HKCU";
    }
};

// REG_MULTI_SZ data of `entries`, each with its zero byte, and the list's final one.
inline std::string MultiString(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const std::string& entry : entries) bytes += entry + '\0';
    return bytes + '\0';
}

}  // namespace vlm::testing
