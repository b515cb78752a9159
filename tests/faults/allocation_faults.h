#pragma once
// A global operator new that counts allocations and can be told to fail the k-th one
// alone, or every one from the k-th on (memory exhausted for good), throwing
// std::bad_alloc or returning null for the nothrow forms; with a loop that fails every
// allocation of a call in turn, in both ways.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vlm::test {

enum class Exhaustion {
    kOnlyThatOne,   // the k-th allocation fails, later ones succeed again
    kFromThatOnOn,  // the k-th and every later allocation fail
};

// Allocations made through operator new and not yet deleted.
size_t LiveAllocations();

// From now on, the `k`-th allocation (1 being the next) fails, and after it, as `how` says.
void FailAllocation(size_t k, Exhaustion how);

// Stops failing allocations; true if the armed allocation was reached and failed.
bool StopFailingAllocations();

// Counts one allocation made outside operator new (by code that calls malloc itself)
// towards the armed one: true when it is to fail.
bool NextAllocationFails();

// While one exists, allocations neither fail nor count towards the armed one: for test
// doubles, whose own bookkeeping stands in for a system that does not allocate.
class ScopedAllocationPause {
public:
    ScopedAllocationPause();
    ~ScopedAllocationPause();
    ScopedAllocationPause(const ScopedAllocationPause&) = delete;
    ScopedAllocationPause& operator=(const ScopedAllocationPause&) = delete;
};

// Keeps the armed failure for the length of a scope and disarms it on every way out.
class ScopedAllocationFailure {
public:
    ScopedAllocationFailure(size_t k, Exhaustion how) { FailAllocation(k, how); }
    ~ScopedAllocationFailure() { Stop(); }
    bool Stop() {
        if (stopped_) return fired_;
        stopped_ = true;
        fired_ = StopFailingAllocations();
        return fired_;
    }

private:
    bool stopped_ = false;
    bool fired_ = false;
};

inline const char* NameOf(Exhaustion how) {
    return how == Exhaustion::kOnlyThatOne ? "fails alone" : "fails and every later one too";
}

// For each way of exhaustion, runs `run(fixture)` with its k-th allocation failing, for
// k = 1, 2, ..., until a run completes without reaching the failing allocation. Each
// run gets a fresh Fixture(fixtureArguments...), built and destroyed with allocation
// working; `check(fixture, outcome, failed, how)` sees the run's outcome with
// allocation working again. Every run must free all it allocated. Returns the number
// of allocations of the completed run.
template <typename Fixture, typename Run, typename Check, typename... Arguments>
size_t ForEachFailingAllocation(Run run, Check check, const Arguments&... fixtureArguments) {
    size_t allocations = 0;
    for (const Exhaustion how : {Exhaustion::kOnlyThatOne, Exhaustion::kFromThatOnOn}) {
        for (size_t k = 1;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + " " + NameOf(how));
            const size_t liveBefore = LiveAllocations();
            bool failed = false;
            {
                Fixture fixture(fixtureArguments...);
                ScopedAllocationFailure failure(k, how);
                auto outcome = run(fixture);
                failed = failure.Stop();
                check(fixture, outcome, failed, how);
            }
            EXPECT_EQ(LiveAllocations(), liveBefore) << "a run leaked";
            if (!failed || ::testing::Test::HasFatalFailure()) {
                allocations = k - 1;
                break;
            }
            if (k > 100000) {
                ADD_FAILURE() << "the call never completes";
                return k;
            }
        }
    }
    return allocations;
}

}  // namespace vlm::test
