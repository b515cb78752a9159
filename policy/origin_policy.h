#pragma once
// The administrator's allow-list of page origins: read once from the registry for a
// page or a connection, then asked about that page's origin.

#include <cstddef>
#include <cstdint>

#include "policy/origin.h"
#include "policy/policy_registry.h"

namespace vlm {

// Under HKEY_LOCAL_MACHINE, and the same under HKEY_CURRENT_USER.
extern const char kOriginPolicyKeyPath[];    // "Software\\Policies\\QuorixGC\\vl_marker"
extern const char kOriginPolicyValueName[];  // "AllowedOrigins", REG_MULTI_SZ

// Larger values are not read: a policy in force that allows nothing.
constexpr uint32_t kMaxOriginPolicyBytes = 64 * 1024;

enum class PolicyHive : uint8_t { kNone, kMachine, kUser };

// Why a policy in force allows nothing, whatever its entries.
enum class PolicyFault : uint8_t {
    kNone,
    kUnreadable,      // a registry call other than "not found" failed (registryError)
    kNotMultiString,  // the value is not REG_MULTI_SZ (valueType)
    kTooLarge,        // over kMaxOriginPolicyBytes (valueSize)
    kOutOfMemory,
};

enum class PolicyLoad : uint8_t {
    kNoPolicy,     // no value in either hive: every page may ask, its origin is not needed
    kInForce,      // only origins the policy allows may ask
    kOutOfMemory,  // nothing may ask; the caller answers as it does when out of memory
};

// One read of the policy. The entries are kept as read, zero-separated, in one
// malloc'd block that this object owns; they are parsed when asked about.
class OriginPolicy {
public:
    OriginPolicy() = default;
    ~OriginPolicy() { Reset(); }
    OriginPolicy(const OriginPolicy&) = delete;
    OriginPolicy& operator=(const OriginPolicy&) = delete;

    // Back to no policy, the entries freed.
    void Reset();

    bool inForce = false;
    PolicyHive hive = PolicyHive::kNone;  // which hive's value is in force
    PolicyFault fault = PolicyFault::kNone;
    int32_t registryError = 0;
    uint32_t valueType = 0;
    uint32_t valueSize = 0;
    char* entries = nullptr;  // entriesSize bytes, then two zero bytes
    size_t entriesSize = 0;
};

// Reads the machine policy, or, when the machine has none, the user's, into `out`
// (replacing what it held). On kOutOfMemory `out` is a policy in force allowing nothing,
// so that a caller that only asks IsOriginAllowed refuses too.
PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out);

// Whether a page of `origin` (the browser's `scheme://host[:port]`, not zero-terminated
// necessarily) may ask: always with no policy; with a policy in force, only when the
// origin parses and an entry that parses matches it.
bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length);

// One string of the policy value, as read and as parsed.
struct PolicyEntry {
    const char* text;  // zero-terminated
    size_t length;
    OriginProblem problem;  // kNone: the entry is in use; otherwise it is ignored
    Origin parsed;          // valid when problem is kNone
};

// Calls `visit` with each non-empty string of the policy value, in order.
void ForEachPolicyEntry(const OriginPolicy& policy,
                        void (*visit)(void* context, const PolicyEntry& entry), void* context);

}  // namespace vlm
