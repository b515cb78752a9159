#include <cstring>

#include "policy/ascii.h"
#include "policy/ip_address.h"
#include "policy/origin.h"

namespace vlm {
namespace {

constexpr size_t kMaxLabelLength = 63;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Characters a host name may hold, in either case: letters, digits, `-` and `_`.
bool IsNameCharacter(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_';
}

// A piece of the text being parsed.
struct Span {
    const char* text;
    size_t length;
};

uint16_t DefaultPort(const char* scheme) {
    if (std::strcmp(scheme, "http") == 0) return 80;
    if (std::strcmp(scheme, "https") == 0) return 443;
    return 0;
}

// `scheme://`, lower-cased into `out`; `rest` is what follows the slashes.
OriginProblem TakeScheme(Span text, Origin& out, Span& rest) {
    size_t at = 0;
    while (at < text.length && text.text[at] != ':') {
        const char c = text.text[at];
        const bool allowed =
            IsAsciiLetter(c) ||
            (at > 0 && (IsAsciiDigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed || at >= kMaxSchemeLength) return OriginProblem::kBadScheme;
        out.scheme[at] = ToAsciiLower(c);
        ++at;
    }
    if (at == 0 || text.length - at < 3 || std::memcmp(text.text + at, "://", 3) != 0) {
        return OriginProblem::kBadScheme;
    }
    out.scheme[at] = '\0';
    out.schemeLength = at;
    rest = Span{text.text + at + 3, text.length - at - 3};
    return OriginProblem::kNone;
}

// Splits `authority` into host and port text. A colon inside `[...]` is the address's.
OriginProblem SplitHostAndPort(Span authority, Span& host, Span& port, bool& hasPort) {
    for (size_t k = 0; k < authority.length; ++k) {
        const char c = authority.text[k];
        if (c == '@') return OriginProblem::kUserInfo;
        if (c == '/' || c == '?' || c == '#' || c == '\\') return OriginProblem::kPathQueryFragment;
    }
    size_t hostEnd = authority.length;
    if (authority.length > 0 && authority.text[0] == '[') {
        const char* close =
            static_cast<const char*>(std::memchr(authority.text, ']', authority.length));
        if (close == nullptr) return OriginProblem::kBadAddress;
        hostEnd = static_cast<size_t>(close - authority.text) + 1;
        if (hostEnd < authority.length && authority.text[hostEnd] != ':') {
            return OriginProblem::kBadHost;
        }
    } else {
        const char* colon =
            static_cast<const char*>(std::memchr(authority.text, ':', authority.length));
        if (colon != nullptr) hostEnd = static_cast<size_t>(colon - authority.text);
    }
    host = Span{authority.text, hostEnd};
    hasPort = hostEnd < authority.length;
    port = hasPort ? Span{authority.text + hostEnd + 1, authority.length - hostEnd - 1}
                   : Span{authority.text + hostEnd, 0};
    return OriginProblem::kNone;
}

// Decimal 1-65535; leading zeros are read as decimal, as browsers read them.
OriginProblem ReadPort(Span text, uint16_t& port) {
    if (text.length == 0 || text.length > 5) return OriginProblem::kBadPort;
    unsigned value = 0;
    for (size_t k = 0; k < text.length; ++k) {
        if (!IsAsciiDigit(text.text[k])) return OriginProblem::kBadPort;
        value = value * 10 + static_cast<unsigned>(text.text[k] - '0');
    }
    if (value == 0 || value > 65535) return OriginProblem::kBadPort;
    port = static_cast<uint16_t>(value);
    return OriginProblem::kNone;
}

// Whether the last label is all digits or hex-prefixed: such a host is an address to a
// browser, never a name, so it must then parse as one.
bool LooksNumeric(Span host) {
    size_t start = host.length;
    while (start > 0 && host.text[start - 1] != '.') --start;
    const Span last{host.text + start, host.length - start};
    if (last.length == 0) return false;
    if (last.length >= 2 && last.text[0] == '0' && (last.text[1] == 'x' || last.text[1] == 'X')) {
        return true;
    }
    for (size_t k = 0; k < last.length; ++k) {
        if (!IsAsciiDigit(last.text[k])) return false;
    }
    return true;
}

// A name of dot-separated labels of 1-63 name characters: no empty label, so no
// leading, doubled or trailing dot.
bool IsDomainName(Span host) {
    if (host.length == 0 || host.length > kMaxHostLength) return false;
    size_t label = 0;
    for (size_t k = 0; k < host.length; ++k) {
        const char c = host.text[k];
        if (c == '.') {
            if (label == 0) return false;
            label = 0;
        } else {
            if (!IsNameCharacter(c) || ++label > kMaxLabelLength) return false;
        }
    }
    return label != 0;
}

void StoreHost(Span host, Origin& out) {
    for (size_t k = 0; k < host.length; ++k) out.host[k] = ToAsciiLower(host.text[k]);
    out.host[host.length] = '\0';
    out.hostLength = host.length;
}

// Fills the host part of `out`, which the caller has cleared.
OriginProblem TakeHost(Span host, bool wildcardAllowed, Origin& out) {
    if (host.length == 0) return OriginProblem::kBadHost;
    if (host.text[0] == '[') {
        uint8_t address[16];
        if (host.length < 2 || host.text[host.length - 1] != ']' ||
            !ParseIPv6Address(host.text + 1, host.length - 2, address)) {
            return OriginProblem::kBadAddress;
        }
        std::memcpy(out.address, address, 16);
        out.hostKind = HostKind::kIPv6;
        StoreHost(host, out);
        return OriginProblem::kNone;
    }
    if (host.text[0] == '*') {
        if (!wildcardAllowed || host.length < 3 || host.text[1] != '.') {
            return OriginProblem::kBadWildcard;
        }
        host = Span{host.text + 2, host.length - 2};
        out.wildcard = true;
    }
    if (std::memchr(host.text, '*', host.length) != nullptr) return OriginProblem::kBadWildcard;
    if (LooksNumeric(host)) {
        uint8_t address[4];
        if (out.wildcard || !ParseIPv4Address(host.text, host.length, address)) {
            return out.wildcard ? OriginProblem::kBadWildcard : OriginProblem::kBadAddress;
        }
        std::memcpy(out.address, address, 4);
        out.hostKind = HostKind::kIPv4;
        StoreHost(host, out);
        return OriginProblem::kNone;
    }
    if (!IsDomainName(host)) return OriginProblem::kBadHost;
    out.hostKind = HostKind::kDomain;
    StoreHost(host, out);
    return OriginProblem::kNone;
}

// Every field a parse may leave unwritten, set as for an empty origin. Not a memset of
// the whole: a policy's entries are parsed on each read, and clearing the text buffers
// would cost more than parsing a short entry.
void Clear(Origin& out) {
    out.scheme[0] = '\0';
    out.host[0] = '\0';
    std::memset(out.address, 0, sizeof out.address);
    out.schemeLength = 0;
    out.hostLength = 0;
    out.hostKind = HostKind::kDomain;
    out.wildcard = false;
    out.port = 0;
}

OriginProblem Parse(const char* text, size_t length, bool wildcardAllowed, Origin& out) {
    Clear(out);
    if (text == nullptr || length == 0) return OriginProblem::kEmpty;
    if (length > kMaxOriginLength) return OriginProblem::kTooLong;
    Span authority{};
    OriginProblem problem = TakeScheme(Span{text, length}, out, authority);
    if (problem != OriginProblem::kNone) return problem;
    Span host{}, port{};
    bool hasPort = false;
    problem = SplitHostAndPort(authority, host, port, hasPort);
    if (problem != OriginProblem::kNone) return problem;
    problem = TakeHost(host, wildcardAllowed, out);
    if (problem != OriginProblem::kNone) return problem;
    if (hasPort) return ReadPort(port, out.port);
    out.port = DefaultPort(out.scheme);
    return out.port == 0 ? OriginProblem::kNoDefaultPort : OriginProblem::kNone;
}

}  // namespace

OriginProblem ParseOrigin(const char* text, size_t length, Origin& out) {
    return Parse(text, length, false, out);
}

OriginProblem ParseOriginEntry(const char* text, size_t length, Origin& out) {
    return Parse(text, length, true, out);
}

}  // namespace vlm
