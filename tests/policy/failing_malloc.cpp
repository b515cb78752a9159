#include "tests/policy/failing_malloc.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);

namespace {

bool armed = false;
int succeeding = 0;
bool failed = false;

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
    if (armed && succeeding-- <= 0) {
        failed = true;
        return nullptr;
    }
    return __real_malloc(size);
}

namespace vlm::test {

FailingMalloc::FailingMalloc(int succeed) {
    succeeding = succeed;
    armed = true;
    failed = false;
}

FailingMalloc::~FailingMalloc() { armed = false; }

bool FailingMalloc::Failed() const { return failed; }

}  // namespace vlm::test
