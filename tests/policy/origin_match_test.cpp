// Origin parsing and matching: which page origins each kind of entry lets in.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "policy/origin.h"
#include "policy/origin_policy.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"

namespace vlm {
namespace {

struct MatchCase {
    const char* entry;
    const char* origin;
    bool matches;
};

// Each row: an entry that parses, a page origin that parses, and whether it may ask.
const MatchCase kMatchCases[] = {
    // Exact origins, with the scheme's default port filled in on either side.
    {"https://intranet.example.com", "https://intranet.example.com", true},
    {"https://intranet.example.com", "https://intranet.example.com:443", true},
    {"https://intranet.example.com:443", "https://intranet.example.com", true},
    {"http://intranet.example.com", "http://intranet.example.com:80", true},
    {"https://intranet.example.com", "http://intranet.example.com", false},
    {"https://intranet.example.com", "https://intranet.example.com:8443", false},
    {"http://intranet.example.com", "http://intranet.example.com:443", false},
    {"http://127.0.0.1:8080", "http://127.0.0.1:8080", true},
    {"http://127.0.0.1:8080", "http://127.0.0.1", false},
    {"http://127.0.0.1:8080", "http://localhost:8080", false},
    {"http://127.0.0.1:08080", "http://127.0.0.1:8080", true},
    // Case is not part of an origin.
    {"HTTPS://Intranet.EXAMPLE.com", "https://intranet.example.com", true},
    {"https://intranet.example.com", "hTTps://INTRANET.example.COM", true},
    // Look-alikes of an exact entry: never a prefix or suffix comparison.
    {"https://example.com", "https://example.com.evil.net", false},
    {"https://example.com", "https://a.example.com", false},
    {"https://example.com", "https://evil-example.com", false},
    {"https://example.com", "https://examplexcom", false},
    {"https://example.com:443", "https://example.com:4430", false},
    // Wildcards: one or more whole labels below the name, never the name itself.
    {"https://*.example.com", "https://a.example.com", true},
    {"https://*.example.com", "https://a.b.example.com", true},
    {"https://*.example.com", "https://A.Example.Com:443", true},
    {"https://*.example.com", "https://example.com", false},
    {"https://*.example.com", "https://example.com.evil.net", false},
    {"https://*.example.com", "https://evil-example.com", false},
    {"https://*.example.com", "https://a.evil-example.com", false},
    {"https://*.example.com", "https://aexample.com", false},
    {"https://*.example.com", "http://a.example.com", false},
    {"https://*.example.com", "https://a.example.com:8443", false},
    {"https://*.example.com:8443", "https://a.example.com:8443", true},
    {"https://*.example.com:8443", "https://a.example.com", false},
    {"https://*.com", "https://example.com", true},
    // Addresses compare as addresses, in any spelling of the same IPv6 address.
    {"http://[::1]:8080", "http://[::1]:8080", true},
    {"http://[::1]:8080", "http://[0:0:0:0:0:0:0:1]:8080", true},
    {"http://[0:0::1]:8080", "http://[::1]:8080", true},
    {"http://[::1]:8080", "http://[::2]:8080", false},
    {"http://[::1]:8080", "http://127.0.0.1:8080", false},
    {"http://[2001:DB8::1]", "http://[2001:db8::1]", true},
    {"http://[::ffff:127.0.0.1]", "http://[::ffff:7f00:1]", true},
    {"http://[::ffff:127.0.0.1]", "http://127.0.0.1", false},
    {"http://127.0.0.1", "http://127.0.0.2", false},
    // Punycode and hyphenated labels are ordinary labels below the wildcard's name.
    {"https://*.example.com", "https://xn--e1afmkfd.example.com", true},
    {"https://*.a-b.example", "https://x.a-b.example", true},
    // Other schemes, with a port.
    {"wss://chat.example.com:443", "wss://chat.example.com:443", true},
    {"wss://chat.example.com:443", "https://chat.example.com", false},
};

TEST(OriginMatch, EachEntryAllowsExactlyItsOrigins) {
    for (const MatchCase& row : kMatchCases) {
        SCOPED_TRACE(std::string(row.entry) + " vs " + row.origin);
        Origin entry{}, origin{};
        ASSERT_EQ(ParseOriginEntry(row.entry, std::strlen(row.entry), entry), OriginProblem::kNone);
        ASSERT_EQ(ParseOrigin(row.origin, std::strlen(row.origin), origin), OriginProblem::kNone);
        EXPECT_EQ(OriginEntryMatches(entry, origin), row.matches);

        // The same verdict from a policy of that entry behind others that cannot match,
        // where entries are ruled out before they are parsed.
        InMemoryRegistry registry;
        test::PutMachinePolicy(registry, {"x", "https:", "wss:/a", row.entry});
        OriginPolicy policy;
        ASSERT_EQ(LoadOriginPolicy(registry, policy), PolicyLoad::kInForce);
        EXPECT_EQ(IsOriginAllowed(policy, row.origin, std::strlen(row.origin)), row.matches);
    }
}

struct ProblemCase {
    const char* text;
    OriginProblem problem;
    // A valid entry that is no page's origin: ParseOrigin alone reports `problem`.
    bool entryOnly = false;
};

// Texts that are neither entries nor origins (or only entries), and why.
const ProblemCase kRejected[] = {
    {"", OriginProblem::kEmpty},
    {"null", OriginProblem::kBadScheme},
    {"intranet.example.com", OriginProblem::kBadScheme},
    {"https:intranet.example.com", OriginProblem::kBadScheme},
    {"https:/intranet.example.com", OriginProblem::kBadScheme},
    {"//intranet.example.com", OriginProblem::kBadScheme},
    {"1http://example.com", OriginProblem::kBadScheme},
    {"ht tp://example.com", OriginProblem::kBadScheme},
    {"https://", OriginProblem::kBadHost},
    {"https://:443", OriginProblem::kBadHost},
    {"file://", OriginProblem::kBadHost},
    {"ftp://example.com", OriginProblem::kNoDefaultPort},
    {"chrome-extension://abcdefghijklmnop", OriginProblem::kNoDefaultPort},
    {"https://user@example.com", OriginProblem::kUserInfo},
    {"https://user:pw@example.com", OriginProblem::kUserInfo},
    {"https://example.com/", OriginProblem::kPathQueryFragment},
    {"https://example.com/path", OriginProblem::kPathQueryFragment},
    {"https://example.com?q", OriginProblem::kPathQueryFragment},
    {"https://example.com#f", OriginProblem::kPathQueryFragment},
    {"https://example.com\\", OriginProblem::kPathQueryFragment},
    {"https://example.com.", OriginProblem::kBadHost},
    {"https://.example.com", OriginProblem::kBadHost},
    {"https://a..example.com", OriginProblem::kBadHost},
    {"https://exa mple.com", OriginProblem::kBadHost},
    {" https://example.com", OriginProblem::kBadScheme},
    {"https://example.com ", OriginProblem::kBadHost},
    {"https://ex%41mple.com", OriginProblem::kBadHost},
    {"https://b\xC3\xBC" "cher.example", OriginProblem::kBadHost},
    {"https://example.com:", OriginProblem::kBadPort},
    {"https://example.com:0", OriginProblem::kBadPort},
    {"https://example.com:65536", OriginProblem::kBadPort},
    {"https://example.com:100000", OriginProblem::kBadPort},
    {"https://example.com:-1", OriginProblem::kBadPort},
    {"https://example.com:+443", OriginProblem::kBadPort},
    {"https://example.com:443:443", OriginProblem::kBadPort},
    {"http://127.1", OriginProblem::kBadAddress},
    {"http://0x7f.0.0.1", OriginProblem::kBadAddress},
    {"http://127.000.0.1", OriginProblem::kBadAddress},
    {"http://256.0.0.1", OriginProblem::kBadAddress},
    {"http://example.123", OriginProblem::kBadAddress},
    {"http://[::1", OriginProblem::kBadAddress},
    {"http://[::1]x", OriginProblem::kBadHost},
    {"http://[]", OriginProblem::kBadAddress},
    {"http://[:::1]", OriginProblem::kBadAddress},
    {"http://[1:2:3:4:5:6:7:8:9]", OriginProblem::kBadAddress},
    {"http://[1::2::3]", OriginProblem::kBadAddress},
    {"http://[1:2:3:4:5:6:7:8::]", OriginProblem::kBadAddress},
    {"http://[::1:2:3:4:5:6:7:8]", OriginProblem::kBadAddress},
    {"http://[12345::1]", OriginProblem::kBadAddress},
    {"http://[fe80::1%25eth0]", OriginProblem::kBadAddress},
    {"http://[::1.2.3]", OriginProblem::kBadAddress},
    {"http://::1", OriginProblem::kBadHost},
    {"https://*", OriginProblem::kBadWildcard},
    {"https://*.", OriginProblem::kBadWildcard},
    {"https://*example.com", OriginProblem::kBadWildcard},
    {"https://a.*.example.com", OriginProblem::kBadWildcard},
    {"https://*.*.example.com", OriginProblem::kBadWildcard},
    {"https://**.example.com", OriginProblem::kBadWildcard},
    {"https://*.127.0.0.1", OriginProblem::kBadWildcard},
    {"https://*.[::1]", OriginProblem::kBadHost},
    {"https://*.example.com.", OriginProblem::kBadHost},
    {"*://example.com", OriginProblem::kBadScheme},
    // A page's origin is never a wildcard, which only an entry may be.
    {"https://*.example.com", OriginProblem::kBadWildcard, true},
    {"https://*.example.com:8443", OriginProblem::kBadWildcard, true},
    {"https://*.com", OriginProblem::kBadWildcard, true},
};

TEST(OriginParse, RejectsWhatIsNotPlainlyOneOrigin) {
    for (const ProblemCase& row : kRejected) {
        SCOPED_TRACE(row.text);
        const size_t length = std::strlen(row.text);
        Origin parsed{};
        if (row.entryOnly) {
            EXPECT_EQ(ParseOriginEntry(row.text, length, parsed), OriginProblem::kNone);
            EXPECT_EQ(ParseOrigin(row.text, length, parsed), row.problem);
        } else {
            EXPECT_EQ(ParseOriginEntry(row.text, length, parsed), row.problem);
            EXPECT_NE(ParseOrigin(row.text, length, parsed), OriginProblem::kNone);
        }
    }
}

TEST(OriginParse, ReadsOnlyTheLengthGivenAndStopsAtNoZeroByte) {
    // A browser's NPString-style text is not zero-terminated; bytes past it are not read.
    const char text[] = "https://a.example.comEVIL";
    Origin parsed{};
    ASSERT_EQ(ParseOrigin(text, 21, parsed), OriginProblem::kNone);
    EXPECT_STREQ(parsed.host, "a.example.com");
    // A zero byte inside the given length is part of the text, and not a host character.
    EXPECT_NE(ParseOrigin("https://a.example.com\0.evil", 27, parsed), OriginProblem::kNone);
}

TEST(OriginParse, KeepsHostsAtTheirLimitsAndRefusesLonger) {
    const std::string label(63, 'a');
    std::string host = label + "." + label + "." + label + "." + std::string(61, 'b');  // 253
    Origin parsed{};
    std::string text = "https://" + host;
    EXPECT_EQ(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kNone);
    EXPECT_EQ(parsed.hostLength, 253u);
    text = "https://" + host + "b";
    EXPECT_NE(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kNone);
    text = "https://" + std::string(64, 'a') + ".example.com";
    EXPECT_EQ(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kBadHost);
    text = "https://" + std::string(100000, 'a');
    EXPECT_EQ(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kTooLong);
    text = std::string(33, 'h') + "://example.com:1";
    EXPECT_EQ(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kBadScheme);
}

TEST(OriginParse, TakesTheLongestEntryThereCanBeAndRefusesOneByteMoreUnread) {
    // A scheme of the longest length, a wildcard over the longest name, a five-digit port.
    const std::string label(63, 'a');
    const std::string host = label + "." + label + "." + label + "." + std::string(61, 'b');
    const std::string scheme(kMaxSchemeLength, 's');
    std::string text = scheme + "://*." + host + ":65535";
    ASSERT_EQ(text.size(), kMaxOriginLength);
    Origin parsed{};
    EXPECT_EQ(ParseOriginEntry(text.data(), text.size(), parsed), OriginProblem::kNone);
    // One byte more, a port of six digits: refused for its length before the port is read.
    text = scheme + "://*." + host + ":065535";
    EXPECT_EQ(ParseOriginEntry(text.data(), text.size(), parsed), OriginProblem::kTooLong);
    EXPECT_EQ(ParseOrigin(text.data(), text.size(), parsed), OriginProblem::kTooLong);
}

}  // namespace
}  // namespace vlm
