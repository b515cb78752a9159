#include "policy/ascii.h"
#include "policy/origin_policy.h"

namespace vlm {
namespace {

// Whether `text` begins with the origin's scheme (in any case) and "://": an entry that
// does not has another scheme or none, and cannot match, so it need not be parsed.
bool MayMatch(const char* text, size_t length, const Origin& origin) {
    if (length < origin.schemeLength + 3) return false;
    for (size_t k = 0; k < origin.schemeLength; ++k) {
        if (ToAsciiLower(text[k]) != origin.scheme[k]) return false;
    }
    return text[origin.schemeLength] == ':' && text[origin.schemeLength + 1] == '/' &&
           text[origin.schemeLength + 2] == '/';
}

}  // namespace

bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length) {
    if (!policy.InForce()) return true;
    if (policy.Fault().kind != PolicyFaultKind::kNone) return false;
    Origin parsed;
    if (ParseOrigin(origin, length, parsed) != OriginProblem::kNone) return false;
    PolicyEntryReader reader(policy);
    const char* text = nullptr;
    size_t textLength = 0;
    Origin entry;
    while (reader.NextText(text, textLength)) {
        if (MayMatch(text, textLength, parsed) &&
            ParseOriginEntry(text, textLength, entry) == OriginProblem::kNone &&
            OriginEntryMatches(entry, parsed)) {
            return true;
        }
    }
    return false;
}

}  // namespace vlm
