#pragma once
// Fails the mallocs of a test executable linked with -Wl,--wrap=malloc (the policy
// library calls malloc directly) while one of these lives: every one after the first
// `succeeding`. Also counts what those mallocs ask for, failing or not.

namespace vlm::test {

class FailingMalloc {
public:
    explicit FailingMalloc(int succeeding = 0);
    ~FailingMalloc();
    FailingMalloc(const FailingMalloc&) = delete;
    FailingMalloc& operator=(const FailingMalloc&) = delete;

    bool Failed() const;  // whether a call was failed
};

// Bytes asked of the wrapped malloc since the program started.
unsigned long long MallocBytesAsked();

}  // namespace vlm::test
