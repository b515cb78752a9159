#pragma once
// Fails malloc for the code of a test executable linked with -Wl,--wrap=malloc (the
// policy library calls malloc directly), from the N-th call on, while one of these lives.

namespace vlm::testing {

class FailingMalloc {
public:
    explicit FailingMalloc(int failFrom);
    ~FailingMalloc();
    FailingMalloc(const FailingMalloc&) = delete;
    FailingMalloc& operator=(const FailingMalloc&) = delete;

    bool Failed() const;  // whether a call was failed
};

}  // namespace vlm::testing
