#pragma once

#include "policy/origin_policy.h"

namespace vlm {

// Where the module reads the administrator's origin policy for a page: this machine's
// registry in the DLL, whatever a test or fuzzer hands to InitializeModule natively.
// A null source is a machine without a policy.
using OriginPolicySource = PolicyLoad (*)(OriginPolicy& out);

// The source NP_Initialize was given, kept beside BrowserFuncs; null until then.
extern OriginPolicySource ModuleOriginPolicySource;

}  // namespace vlm
