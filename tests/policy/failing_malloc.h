#pragma once
// Fails every malloc of a test executable linked with -Wl,--wrap=malloc (the policy
// library calls malloc directly) while one of these lives.

namespace vlm::testing {

class FailingMalloc {
public:
    FailingMalloc();
    ~FailingMalloc();
    FailingMalloc(const FailingMalloc&) = delete;
    FailingMalloc& operator=(const FailingMalloc&) = delete;

    bool Failed() const;  // whether a call was failed
};

}  // namespace vlm::testing
