#pragma once
// The policy as the diagnostics tools show it: which value is in force, and each entry
// as parsed or ignored, with the reason.

#include <cstddef>

#include "policy/origin_policy.h"

namespace vlm {

// A short English text for a problem, for the diagnostics tools.
const char* DescribeOriginProblem(OriginProblem problem);

// One line of the description, without a line end; what does not fit is cut.
struct PolicyLine {
    char text[512];
};

// "policy: none (every page may ask)", or which hive's value is in force.
void DescribePolicySource(const OriginPolicy& policy, PolicyLine& out);
// Why a policy in force allows nothing, for a policy with a fault: the line
// "policy: " and its reason, or the reason alone ("out of memory: no page may ask").
void DescribePolicyFault(const OriginPolicy& policy, PolicyLine& out);
void DescribePolicyFaultReason(const OriginPolicy& policy, PolicyLine& out);
// What an entry in use lets in, in the canonical form it is compared in:
// scheme://[*.]host:port.
void DescribeMatchedOrigin(const Origin& origin, PolicyLine& out);
// An entry as read (printable ASCII, long ones cut) and as the policy uses it.
void DescribePolicyEntry(const PolicyEntry& entry, PolicyLine& out);

// Calls `line(const char*)` with each line of the description, in order:
//   policy: none (every page may ask)
//   policy: HKEY_LOCAL_MACHINE\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)
//   policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask
//   entry: https://*.Example.com -> allowed: https://*.example.com:443
//   entry: https://example.com/ -> ignored: path, query or fragment after the host ...
//   policy: no valid entry: no page may ask
template <typename Line>
void DescribeOriginPolicy(const OriginPolicy& policy, Line&& line) {
    PolicyLine text;
    DescribePolicySource(policy, text);
    line(static_cast<const char*>(text.text));
    if (!policy.InForce()) return;
    if (policy.Fault().kind != PolicyFaultKind::kNone) {
        DescribePolicyFault(policy, text);
        line(static_cast<const char*>(text.text));
        return;
    }
    size_t valid = 0;
    ForEachPolicyEntry(policy, [&](const PolicyEntry& entry) {
        if (entry.problem == OriginProblem::kNone) ++valid;
        DescribePolicyEntry(entry, text);
        line(static_cast<const char*>(text.text));
    });
    if (valid == 0) line("policy: no valid entry: no page may ask");
}

}  // namespace vlm
