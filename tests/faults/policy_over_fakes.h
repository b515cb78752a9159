#pragma once
// The fault tests' origin policy source: the real policy reading over in-memory policy
// keys, with its malloc calls failing as the armed allocation says (natively, where the
// executable wraps malloc).

#include "policy/origin_policy.h"
#include "tests/policy/fake_policy_registry.h"

namespace vlm::faults {

// The keys PolicyOverFakes reads until changed; null: no policy source in use.
void UsePolicySource(testing::FakePolicyRegistry* registry);

// LoadOriginPolicy over those keys.
PolicyLoad PolicyOverFakes(OriginPolicy& out);

// Whether a malloc call now comes from the policy reading.
bool ReadingPolicy();

}  // namespace vlm::faults
