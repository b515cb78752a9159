#pragma once
// An origin as the policy compares it: scheme, host and port, each in one canonical
// form, so that two spellings of the same origin compare equal and nothing is ever
// compared as a string prefix.

#include <cstddef>
#include <cstdint>

namespace vlm {

constexpr size_t kMaxSchemeLength = 32;
// The longest DNS name; IPv6 literals, brackets included, are shorter.
constexpr size_t kMaxHostLength = 253;
// The longest text a parse could accept: scheme, "://", "*." and a name, ":65535".
// Longer texts are refused as too long before they are read.
constexpr size_t kMaxOriginLength = kMaxSchemeLength + 3 + 2 + kMaxHostLength + 6;

enum class HostKind : uint8_t { kDomain, kIPv4, kIPv6 };

struct Origin {
    char scheme[kMaxSchemeLength + 1];  // lower case, zero-terminated
    char host[kMaxHostLength + 1];      // lower case, zero-terminated; for a wildcard entry
                                        // the name below "*."
    uint8_t address[16];                // kIPv4: the first 4 bytes; kIPv6: all 16
    size_t schemeLength;
    size_t hostLength;
    HostKind hostKind;
    bool wildcard;  // an entry `scheme://*.name[:port]`: every host with labels below name
    uint16_t port;  // the scheme's default when the text has none
};

// Why a text is not an origin (or not an entry of the policy).
enum class OriginProblem : uint8_t {
    kNone,
    kEmpty,
    kTooLong,
    kBadScheme,          // no `scheme://`, or a scheme with characters a scheme cannot have
    kNoDefaultPort,      // a scheme other than http and https, given without a port
    kUserInfo,           // `user@` before the host
    kPathQueryFragment,  // anything after the host and port: `/`, `?`, `#`, `\`
    kBadHost,
    kBadAddress,         // a numeric host or `[...]` that is not a plain IPv4 or IPv6 address
    kBadWildcard,        // `*` anywhere but a whole first label over a domain name
    kBadPort,
};

// Parses the origin a browser gives for a page, `scheme://host[:port]` and nothing else.
OriginProblem ParseOrigin(const char* text, size_t length, Origin& out);

// Parses one entry of the policy: an origin as above, or `scheme://*.name[:port]`.
OriginProblem ParseOriginEntry(const char* text, size_t length, Origin& out);

// Whether `origin` (from ParseOrigin) is the one `entry` (from ParseOriginEntry) names,
// or, for a wildcard entry, has one or more whole labels below its name.
bool OriginEntryMatches(const Origin& entry, const Origin& origin);

}  // namespace vlm
