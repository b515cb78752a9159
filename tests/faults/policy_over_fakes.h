#pragma once
// The fault tests' origin policy source: the real policy reading over an in-memory
// registry, with its malloc calls failing as the armed allocation says (natively, where
// the executable wraps malloc).

#include "policy/origin_policy.h"
#include "platform/fakes/in_memory_registry.h"

namespace vlm::test {

// The registry PolicyOverFakes reads until changed; null: no policy source in use.
void UsePolicySource(InMemoryRegistry* registry);

// LoadOriginPolicy over that registry.
PolicyLoad PolicyOverFakes(OriginPolicy& out);

// Whether a malloc call now comes from the policy reading.
bool ReadingPolicy();

}  // namespace vlm::test
