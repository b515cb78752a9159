#pragma once
// The administrator's allow-list of page origins: read from the registry, then asked
// about a page's origin. The plug-in reads it on each call of a page until the page has
// its verdict, the native host for each request.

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

// One read of the policy: where it came from, what stops it, and the value's text, in
// one block from malloc. Entries are parsed as they are visited, never kept, so that a
// policy costs its text and nothing per entry however many it holds. It moves, and is
// never copied, since a copy could run out of memory.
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

    // Back to no policy, the text freed.
    void Reset();

    bool InForce() const { return source_ != PolicySource::kNone; }
    PolicySource Source() const { return source_; }
    PolicyFault Fault() const { return fault_; }

private:
    friend PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out);
    friend class PolicyEntryReader;

    PolicySource source_ = PolicySource::kNone;
    PolicyFault fault_;
    char* text_ = nullptr;  // `size_` bytes, then two zero bytes
    size_t size_ = 0;
};

// Reads the machine policy, or, when the machine has none, the user's, into `out`
// (replacing what it held). On kOutOfMemory `out` is a policy in force allowing nothing,
// so that a caller that only asks IsOriginAllowed refuses too.
PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out);

// Whether a page of `origin` (the browser's `scheme://host[:port]`, not zero-terminated
// necessarily) may ask: always with no policy; with a policy in force, only when the
// origin parses and an entry that parses matches it.
bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length);

// The entries of a policy in order, each parsed when it is reached: none when there is
// no policy or a fault stops it. The policy must outlive the reader.
class PolicyEntryReader {
public:
    // A policy with a fault holds no text, so it gives no entry.
    explicit PolicyEntryReader(const OriginPolicy& policy)
        : at_(policy.text_), end_(policy.text_ + policy.size_) {}
    // The next non-empty string of the value, parsed into `out`; false after the last.
    bool Next(PolicyEntry& out);
    // The same string, not parsed, for a caller that can rule an entry out unparsed.
    // Inline: the module asks it from one place, and counts its bytes.
    bool NextText(const char*& text, size_t& length) {
        while (at_ < end_) {
            // A plain loop, not strlen: most entries are short, and a value of the
            // shortest ones is where the time goes.
            const char* zero = at_;
            while (*zero != '\0') ++zero;
            text = at_;
            length = static_cast<size_t>(zero - at_);
            at_ = zero + 1;
            if (length != 0) return true;
        }
        return false;
    }

private:
    const char* at_;
    const char* end_;
};

// Calls `visit(const PolicyEntry&)` with each entry of the policy, in order.
template <typename Visit>
void ForEachPolicyEntry(const OriginPolicy& policy, Visit&& visit) {
    PolicyEntryReader reader(policy);
    PolicyEntry entry;
    while (reader.Next(entry)) visit(static_cast<const PolicyEntry&>(entry));
}

}  // namespace vlm
