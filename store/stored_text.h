#pragma once
// Text read from the store. A stored value can be of any length, so unlike the
// identifier's texts it lives on the heap: in one buffer, owned by this object.

#include <cstdint>

namespace vlm {

class StoredText {
public:
    StoredText() = default;
    ~StoredText();
    StoredText(StoredText&& other) noexcept;
    StoredText& operator=(StoredText&& other) noexcept;
    StoredText(const StoredText&) = delete;
    StoredText& operator=(const StoredText&) = delete;

    // Takes `buffer` (from `new (std::nothrow) char[]`, zero-terminated at `length`).
    static StoredText Adopt(char* buffer, uint32_t length);
    // Gives the buffer up to the caller, leaving this empty.
    char* Release();

    const char* data() const { return buffer_ != nullptr ? buffer_ : ""; }  // zero-terminated
    uint32_t size() const { return length_; }
    bool empty() const { return length_ == 0; }

private:
    char* buffer_ = nullptr;
    uint32_t length_ = 0;
};

// A view of narrow text that someone else owns, zero-terminated at `size`.
struct TextView {
    const char* data = "";
    uint32_t size = 0;
};

}  // namespace vlm
