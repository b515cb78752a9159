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

}  // namespace vlm
