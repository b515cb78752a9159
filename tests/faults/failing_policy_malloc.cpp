// Linked with -Wl,--wrap=malloc: the policy reading's own malloc calls count towards the
// armed allocation as operator new's do; every other caller's pass straight through.
#include <cstddef>

#include "tests/faults/allocation_faults.h"
#include "tests/faults/policy_over_fakes.h"

extern "C" void* __real_malloc(size_t size);

extern "C" void* __wrap_malloc(size_t size) {
    if (vlm::test::ReadingPolicy() && vlm::test::NextAllocationFails()) return nullptr;
    return __real_malloc(size);
}
