#include "tests/faults/allocation_faults.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace vlm::test {
namespace {

std::atomic<size_t> live{0};
std::atomic<size_t> countdown{0};  // 0: nothing armed
std::atomic<bool> fired{false};
std::atomic<bool> exhausted{false};  // every allocation fails until disarmed
std::atomic<bool> sustained{false};
thread_local int pauses = 0;

// True when this allocation is the armed one.
bool ShouldFail() {
    if (pauses > 0) return false;
    if (exhausted) return true;
    size_t left = countdown.load();
    while (left != 0) {
        if (countdown.compare_exchange_weak(left, left - 1)) {
            if (left != 1) return false;
            fired = true;
            if (sustained) exhausted = true;
            return true;
        }
    }
    return false;
}

void* Allocate(size_t size) {
    if (ShouldFail()) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) ++live;
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    --live;
    std::free(block);
}

}  // namespace

size_t LiveAllocations() { return live; }

bool NextAllocationFails() { return ShouldFail(); }

void FailAllocation(size_t k, Exhaustion how) {
    fired = false;
    exhausted = false;
    sustained = how == Exhaustion::kFromThatOnOn;
    countdown = k;
}

ScopedAllocationPause::ScopedAllocationPause() { ++pauses; }
ScopedAllocationPause::~ScopedAllocationPause() { --pauses; }

bool StopFailingAllocations() {
    countdown = 0;
    exhausted = false;
    return fired;
}

}  // namespace vlm::test

using vlm::test::Allocate;
using vlm::test::Release;

void* operator new(size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
