#include <cstring>

#include "policy/origin_policy.h"

namespace vlm {
namespace {

struct MatchSearch {
    const Origin* origin;
    bool matched;
};

void MatchEntry(void* context, const PolicyEntry& entry) {
    auto* search = static_cast<MatchSearch*>(context);
    if (!search->matched && entry.problem == OriginProblem::kNone) {
        search->matched = OriginEntryMatches(entry.parsed, *search->origin);
    }
}

}  // namespace

void ForEachPolicyEntry(const OriginPolicy& policy,
                        void (*visit)(void* context, const PolicyEntry& entry), void* context) {
    if (!policy.inForce || policy.fault != PolicyFault::kNone || policy.entries == nullptr) {
        return;
    }
    PolicyEntry entry;
    size_t at = 0;
    while (at < policy.entriesSize) {
        // The block ends in zero bytes of its own, so every string is terminated.
        const char* text = policy.entries + at;
        const size_t length = std::strlen(text);
        at += length + 1;
        if (length == 0) continue;
        entry.text = text;
        entry.length = length;
        entry.problem = ParseOriginEntry(text, length, entry.parsed);
        visit(context, entry);
    }
}

bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length) {
    if (!policy.inForce) return true;
    if (policy.fault != PolicyFault::kNone) return false;
    Origin parsed;
    if (ParseOrigin(origin, length, parsed) != OriginProblem::kNone) return false;
    MatchSearch search{&parsed, false};
    ForEachPolicyEntry(policy, MatchEntry, &search);
    return search.matched;
}

}  // namespace vlm
