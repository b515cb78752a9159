#pragma once
// The policy as the diagnostics tools show it: which value is in force, and each entry
// as parsed or ignored, with the reason.

#include "policy/origin_policy.h"

namespace vlm {

// A short English text for a problem, for the diagnostics tools.
const char* DescribeOriginProblem(OriginProblem problem);

// Calls `line` with each line of the description, in order, without line ends:
//   policy: none (every page may ask)
//   policy: HKEY_LOCAL_MACHINE\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)
//   policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask
//   entry: https://*.Example.com -> allowed: https://*.example.com:443
//   entry: https://example.com/ -> ignored: path, query or fragment after the host ...
//   policy: no valid entry: no page may ask
void DescribeOriginPolicy(const OriginPolicy& policy,
                          void (*line)(void* context, const char* text), void* context);

}  // namespace vlm
