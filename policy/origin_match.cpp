#include <cstring>

#include "policy/origin.h"

namespace vlm {
namespace {

bool SameHost(const Origin& a, const Origin& b) {
    if (a.hostKind != b.hostKind) return false;
    if (a.hostKind != HostKind::kDomain) return std::memcmp(a.address, b.address, 16) == 0;
    return a.hostLength == b.hostLength && std::memcmp(a.host, b.host, a.hostLength) == 0;
}

// Whether `host` is `name` with one or more whole labels in front: "a.b.example.com"
// below "example.com", never "example.com" itself or "evil-example.com".
bool IsBelow(const Origin& origin, const Origin& entry) {
    if (origin.hostKind != HostKind::kDomain) return false;
    if (origin.hostLength <= entry.hostLength + 1) return false;
    const size_t dot = origin.hostLength - entry.hostLength - 1;
    return origin.host[dot] == '.' &&
           std::memcmp(origin.host + dot + 1, entry.host, entry.hostLength) == 0;
}

}  // namespace

bool OriginEntryMatches(const Origin& entry, const Origin& origin) {
    if (origin.wildcard) return false;
    if (entry.schemeLength != origin.schemeLength ||
        std::memcmp(entry.scheme, origin.scheme, entry.schemeLength) != 0) {
        return false;
    }
    if (entry.port != origin.port) return false;
    return entry.wildcard ? IsBelow(origin, entry) : SameHost(entry, origin);
}

const char* DescribeOriginProblem(OriginProblem problem) {
    switch (problem) {
        case OriginProblem::kNone: return "valid";
        case OriginProblem::kEmpty: return "empty";
        case OriginProblem::kTooLong: return "too long to be an origin";
        case OriginProblem::kBadScheme: return "no scheme:// or a malformed scheme";
        case OriginProblem::kNoDefaultPort: return "a scheme other than http or https needs a port";
        case OriginProblem::kUserInfo: return "user name or password before the host";
        case OriginProblem::kPathQueryFragment:
            return "path, query or fragment after the host (an origin has none, not even /)";
        case OriginProblem::kBadHost: return "not a host name (letters, digits, - and _ in "
                                             "dot-separated labels, no trailing dot)";
        case OriginProblem::kBadAddress: return "not a plain IPv4 address or [IPv6] address";
        case OriginProblem::kBadWildcard:
            return "* only as the whole first label over a host name, as in https://*.example.com";
        case OriginProblem::kBadPort: return "port not a number from 1 to 65535";
    }
    return "invalid";
}

}  // namespace vlm
