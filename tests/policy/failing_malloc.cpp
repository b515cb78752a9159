#include "tests/policy/failing_malloc.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);

namespace {

bool armed = false;
int callsLeft = 0;
bool failed = false;

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
    if (armed) {
        if (callsLeft == 0) {
            failed = true;
            return nullptr;
        }
        --callsLeft;
    }
    return __real_malloc(size);
}

namespace vlm::testing {

FailingMalloc::FailingMalloc(int failFrom) {
    armed = true;
    callsLeft = failFrom;
    failed = false;
}

FailingMalloc::~FailingMalloc() { armed = false; }

bool FailingMalloc::Failed() const { return failed; }

}  // namespace vlm::testing
