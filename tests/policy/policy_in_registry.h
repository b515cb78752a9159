#pragma once
// The origin policy as it lies in an in-memory registry, spelled out here so that the
// tests do not trust the reading's own key and value names.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fakes/in_memory_registry.h"

namespace vlm::test {

constexpr const char* kMachinePolicyKey = "HKLM\\Software\\Policies\\QuorixGC\\vl_marker";
constexpr const char* kUserPolicyKey = "HKCU\\Software\\Policies\\QuorixGC\\vl_marker";
constexpr const char* kPolicyValueName = "AllowedOrigins";

// REG_MULTI_SZ data of `entries`, each with its zero byte, and the list's final one.
inline std::string MultiString(const std::vector<std::string>& entries) {
    std::string bytes;
    for (const std::string& entry : entries) bytes += entry + '\0';
    return bytes + '\0';
}

// The policy value under `key` (kMachinePolicyKey or kUserPolicyKey), replacing one there.
inline void PutPolicy(InMemoryRegistry& registry, const char* key, uint32_t type,
                      const std::string& bytes) {
    registry.PutValue(key, kPolicyValueName, type, bytes);
}

inline void PutMachinePolicy(InMemoryRegistry& registry, const std::vector<std::string>& entries) {
    PutPolicy(registry, kMachinePolicyKey, kRegMultiSz, MultiString(entries));
}

inline void PutUserPolicy(InMemoryRegistry& registry, const std::vector<std::string>& entries) {
    PutPolicy(registry, kUserPolicyKey, kRegMultiSz, MultiString(entries));
}

}  // namespace vlm::test
