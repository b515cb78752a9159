#include "tests/policy/failing_malloc.h"

#include <cstddef>

extern "C" void* __real_malloc(size_t size);

namespace {

bool armed = false;
int succeeding = 0;
bool failed = false;
unsigned long long bytesAsked = 0;

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
    bytesAsked += size;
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

unsigned long long MallocBytesAsked() { return bytesAsked; }

}  // namespace vlm::test
