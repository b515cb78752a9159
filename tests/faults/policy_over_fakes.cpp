#include "tests/faults/policy_over_fakes.h"

#include <cstdlib>

#include "tests/faults/paused_registry.h"

namespace vlm::test {
namespace {

InMemoryRegistry* sourceRegistry = nullptr;
thread_local bool readingPolicy = false;

}  // namespace

void UsePolicySource(InMemoryRegistry* registry) { sourceRegistry = registry; }

bool ReadingPolicy() { return readingPolicy; }

PolicyLoad PolicyOverFakes(OriginPolicy& out) {
    if (sourceRegistry == nullptr) std::abort();
    PausedRegistry registry(*sourceRegistry);
    readingPolicy = true;
    const PolicyLoad load = LoadOriginPolicy(registry, out);
    readingPolicy = false;
    return load;
}

}  // namespace vlm::test
