#include "policy/origin_policy.h"

namespace vlm {

bool IsOriginAllowed(const OriginPolicy& policy, const char* origin, size_t length) {
    if (!policy.InForce()) return true;
    if (policy.Fault().kind != PolicyFaultKind::kNone) return false;
    Origin parsed;
    if (ParseOrigin(origin, length, parsed) != OriginProblem::kNone) return false;
    PolicyEntryReader reader(policy);
    PolicyEntry entry;
    while (reader.Next(entry)) {
        if (entry.problem == OriginProblem::kNone && OriginEntryMatches(entry.parsed, parsed)) {
            return true;
        }
    }
    return false;
}

}  // namespace vlm
