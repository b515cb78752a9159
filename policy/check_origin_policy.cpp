#include "policy/origin_policy.h"

namespace vlm {

bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length) {
    if (!policy.InForce()) return true;
    if (policy.Fault().kind != PolicyFaultKind::kNone) return false;
    Origin parsed;
    if (ParseOrigin(origin, length, parsed) != OriginProblem::kNone) return false;
    bool matched = false;
    ForEachPolicyEntry(policy, [&](const PolicyEntry& entry) {
        if (!matched && entry.problem == OriginProblem::kNone) {
            matched = OriginEntryMatches(entry.parsed, parsed);
        }
    });
    return matched;
}

}  // namespace vlm
