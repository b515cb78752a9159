#pragma once
// The registry seams take uint32_t where Win32 takes DWORD, which is unsigned long on
// Windows: a distinct type of the same size, so a pointer to one is no pointer to the other.

#include <windows.h>

#include <cstdint>

namespace vlm {

// A DWORD standing in for an optional uint32_t argument, copied back after the call.
class DwordArgument {
public:
    explicit DwordArgument(uint32_t* argument)
        : argument_(argument), value_(argument != nullptr ? *argument : 0) {}
    ~DwordArgument() {
        if (argument_ != nullptr) *argument_ = value_;
    }
    DwordArgument(const DwordArgument&) = delete;
    DwordArgument& operator=(const DwordArgument&) = delete;

    DWORD* Get() { return argument_ != nullptr ? &value_ : nullptr; }

private:
    uint32_t* argument_;
    DWORD value_;
};

}  // namespace vlm
