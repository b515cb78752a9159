// Fuzzes the origin policy over (entry, origin) pairs: the parser and matcher must agree
// with a second, plain matcher written here on the standard library and the C library's
// inet_pton, and the whole path through a policy read from a registry must give the
// same verdict. Input: a length byte and the entry, then the origin.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "policy/origin.h"
#include "policy/origin_policy.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"

namespace {

struct ReferenceOrigin {
    std::string scheme;
    std::string host;  // lower case; an address as its bytes, tagged
    bool wildcard = false;
    int port = 0;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return text;
}

bool AllOf(const std::string& text, const std::string& allowed) {
    return text.find_first_not_of(allowed) == std::string::npos;
}

const std::string kDigits = "0123456789";
const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// An address as inet_pton reads it (glibc already refuses leading zeros and short IPv4
// forms): its bytes, tagged with the family.
std::optional<std::string> Address(const std::string& text, int family) {
    unsigned char bytes[16];
    if (text.find('\0') != std::string::npos) return std::nullopt;
    if (inet_pton(family, text.c_str(), bytes) != 1) return std::nullopt;
    return std::string(family == AF_INET ? "4:" : "6:") +
           std::string(reinterpret_cast<char*>(bytes), family == AF_INET ? 4 : 16);
}

bool IsName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        const std::string label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || !AllOf(label, kLetters + kDigits + "-_")) {
            return false;
        }
        if (dot == std::string::npos) return true;
        start = dot + 1;
    }
}

bool EndsInNumber(const std::string& host) {
    const size_t dot = host.rfind('.');
    const std::string last = dot == std::string::npos ? host : host.substr(dot + 1);
    if (last.empty()) return false;
    return AllOf(last, kDigits) || (last.size() >= 2 && last[0] == '0' && (last[1] | 32) == 'x');
}

std::optional<ReferenceOrigin> Reference(const std::string& text, bool entry) {
    ReferenceOrigin out;
    const size_t sep = text.find("://");
    if (sep == std::string::npos || sep == 0 || sep > 32) return std::nullopt;
    out.scheme = Lower(text.substr(0, sep));
    if (kLetters.find(out.scheme[0]) == std::string::npos ||
        !AllOf(out.scheme, kLetters + kDigits + "+-.")) {
        return std::nullopt;
    }
    std::string authority = text.substr(sep + 3);
    if (authority.find_first_of("@/?#\\") != std::string::npos) return std::nullopt;
    std::string host = authority, port;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            hasPort = true;
            port = authority.substr(close + 2);
        }
        const auto address = Address(host.substr(1, host.size() - 2), AF_INET6);
        if (!address) return std::nullopt;
        out.host = *address;
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) {
            host = authority.substr(0, colon);
            hasPort = true;
            port = authority.substr(colon + 1);
        }
        if (entry && host.size() > 2 && host.compare(0, 2, "*.") == 0) {
            out.wildcard = true;
            host = host.substr(2);
        }
        if (EndsInNumber(host)) {
            if (out.wildcard) return std::nullopt;
            const auto address = Address(host, AF_INET);
            if (!address) return std::nullopt;
            out.host = *address;
        } else {
            if (!IsName(host)) return std::nullopt;
            out.host = "n:" + Lower(host);
        }
    }
    if (hasPort) {
        if (port.empty() || port.size() > 5 || !AllOf(port, kDigits)) return std::nullopt;
        out.port = std::atoi(port.c_str());
        if (out.port < 1 || out.port > 65535) return std::nullopt;
    } else if (out.scheme == "http") {
        out.port = 80;
    } else if (out.scheme == "https") {
        out.port = 443;
    } else {
        return std::nullopt;
    }
    return out;
}

bool ReferenceMatches(const ReferenceOrigin& entry, const ReferenceOrigin& origin) {
    if (entry.scheme != origin.scheme || entry.port != origin.port) return false;
    if (!entry.wildcard) return entry.host == origin.host;
    // "n:" + name: below it means ending in "." + name, with something in front.
    const std::string name = entry.host.substr(2);
    const std::string host = origin.host;
    return host.compare(0, 2, "n:") == 0 && host.size() > name.size() + 3 &&
           host.compare(host.size() - name.size() - 1, std::string::npos, "." + name) == 0;
}

void Require(bool condition, const char* what, const std::string& entry,
             const std::string& origin) {
    if (condition) return;
    std::fprintf(stderr, "%s\n  entry:  \"%s\"\n  origin: \"%s\"\n", what, entry.c_str(),
                 origin.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlm::fuzz::FuzzInput input(data, size);
    const std::string entry = input.ShortBytes();
    const std::string origin = input.Bytes(size);

    vlm::Origin parsedEntry{}, parsedOrigin{};
    const bool entryParses =
        vlm::ParseOriginEntry(entry.data(), entry.size(), parsedEntry) == vlm::OriginProblem::kNone;
    const bool originParses =
        vlm::ParseOrigin(origin.data(), origin.size(), parsedOrigin) == vlm::OriginProblem::kNone;
    const auto referenceEntry = Reference(entry, true);
    const auto referenceOrigin = Reference(origin, false);
    Require(entryParses == referenceEntry.has_value(), "entry parses differently", entry, origin);
    Require(originParses == referenceOrigin.has_value(), "origin parses differently", entry,
            origin);
    const bool matches = entryParses && originParses &&
                         vlm::OriginEntryMatches(parsedEntry, parsedOrigin);
    const bool referenceMatches = referenceEntry && referenceOrigin &&
                                  ReferenceMatches(*referenceEntry, *referenceOrigin);
    Require(matches == referenceMatches, "match differs from the reference", entry, origin);

    // The same verdict through a policy holding the entry, read from a registry.
    vlm::InMemoryRegistry registry;
    vlm::test::PutPolicy(registry, vlm::test::kMachinePolicyKey, vlm::kRegMultiSz, entry + '\0');
    vlm::OriginPolicy policy;
    Require(vlm::LoadOriginPolicy(registry, policy) == vlm::PolicyLoad::kInForce,
            "policy not in force", entry, origin);
    // Zero bytes separate the strings of a registry value: each is an entry of its own.
    bool expected = false;
    for (size_t start = 0; start <= entry.size();) {
        const size_t end = std::min(entry.find('\0', start), entry.size());
        const auto stored = Reference(entry.substr(start, end - start), true);
        expected = expected || (stored && referenceOrigin && ReferenceMatches(*stored, *referenceOrigin));
        start = end + 1;
    }
    Require(vlm::IsOriginAllowed(policy, origin.data(), origin.size()) == expected,
            "policy verdict differs from the reference", entry, origin);
    return 0;
}
