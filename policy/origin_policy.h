#pragma once
// The administrator's allow-list of page origins: read from the registry, then asked
// about a page's origin. The plug-in reads it on each call of a page until the page has
// its verdict, the companion for each request.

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

// Where the policy in force comes from: nowhere, or the value under one hive.
enum class PolicySource : uint8_t { kNone, kMachine, kUser };

enum class PolicyFaultKind : uint8_t {
    kNone,
    kUnreadable,      // a registry call other than "not found" failed
    kNotMultiString,  // the value is not REG_MULTI_SZ
    kTooLarge,        // the value is over kMaxOriginPolicyBytes
    kOutOfMemory,
};

// Why a policy in force allows nothing, whatever its entries.
struct PolicyFault {
    PolicyFaultKind kind = PolicyFaultKind::kNone;
    // kUnreadable: the registry's error code; kNotMultiString: the value's type;
    // kTooLarge: the value's size in bytes; otherwise 0.
    uint32_t detail = 0;
};

enum class PolicyLoad : uint8_t {
    kNoPolicy,     // no value in either hive: every page may ask, its origin is not needed
    kInForce,      // only origins the policy allows may ask
    kOutOfMemory,  // nothing may ask; the caller answers as it does when out of memory
};

// One non-empty string of the policy value, as read and as parsed.
struct PolicyEntry {
    const char* text;       // zero-terminated, inside the policy that holds the entry
    size_t length;
    OriginProblem problem;  // kNone: the entry is in use; otherwise it is ignored
    Origin parsed;          // valid when problem is kNone
};

// One read of the policy: where it came from, what stops it, and its entries, parsed
// once when read. It owns the value's text and the entries, in blocks from malloc; it
// moves, and is never copied, since a copy could run out of memory.
class OriginPolicy {
public:
    OriginPolicy() = default;
    ~OriginPolicy() { Reset(); }
    OriginPolicy(OriginPolicy&& other) noexcept { *this = static_cast<OriginPolicy&&>(other); }
    OriginPolicy& operator=(OriginPolicy&& other) noexcept;
    OriginPolicy(const OriginPolicy&) = delete;
    OriginPolicy& operator=(const OriginPolicy&) = delete;

    // A policy in force, read from `source`, that allows nothing because of `fault`.
    static OriginPolicy Refusing(PolicySource source, PolicyFault fault);

    // Back to no policy, the text and entries freed.
    void Reset();

    bool InForce() const { return source_ != PolicySource::kNone; }
    PolicySource Source() const { return source_; }
    PolicyFault Fault() const { return fault_; }

private:
    friend PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out);
    template <typename Visit>
    friend void ForEachPolicyEntry(const OriginPolicy& policy, Visit&& visit);

    // Takes over `text`, `size` bytes from malloc followed by two zero bytes, and parses
    // its entries; out of memory, frees it and refuses everything.
    void Adopt(char* text, size_t size);

    PolicySource source_ = PolicySource::kNone;
    PolicyFault fault_;
    char* text_ = nullptr;
    PolicyEntry* entries_ = nullptr;
    size_t entryCount_ = 0;
};

// Reads the machine policy, or, when the machine has none, the user's, into `out`
// (replacing what it held). On kOutOfMemory `out` is a policy in force allowing nothing,
// so that a caller that only asks IsOriginAllowed refuses too.
PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out);

// Whether a page of `origin` (the browser's `scheme://host[:port]`, not zero-terminated
// necessarily) may ask: always with no policy; with a policy in force, only when the
// origin parses and an entry that parses matches it.
bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length);

// Calls `visit(const PolicyEntry&)` with each entry of the policy, in order: none when
// there is no policy or a fault stops it.
template <typename Visit>
void ForEachPolicyEntry(const OriginPolicy& policy, Visit&& visit) {
    for (size_t k = 0; k < policy.entryCount_; ++k) visit(policy.entries_[k]);
}

}  // namespace vlm
