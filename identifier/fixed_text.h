#pragma once
// Text of a bounded length in a buffer of its own, with no heap behind it: every text
// the identifier makes has a known upper bound, so none of them can run out of memory.

#include <cstdint>
#include <cstring>

namespace vlm {

template <uint32_t Capacity>
class FixedText {
public:
    static constexpr uint32_t kCapacity = Capacity;

    FixedText() = default;
    // The first `length` bytes at `text`, cut at the capacity.
    FixedText(const char* text, uint32_t length) { Append(text, length); }

    const char* data() const { return text_; }
    const char* c_str() const { return text_; }  // zero-terminated
    uint32_t size() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Appends what fits of `length` bytes at `text`; the text stays zero-terminated.
    void Append(const char* text, uint32_t length) {
        const uint32_t room = Capacity - length_;
        const uint32_t taken = length < room ? length : room;
        if (taken != 0) std::memcpy(&text_[length_], text, taken);
        length_ += taken;
        text_[length_] = '\0';
    }
    template <uint32_t Other>
    void Append(const FixedText<Other>& text) {
        Append(text.data(), text.size());
    }

private:
    char text_[Capacity + 1] = {};
    uint32_t length_ = 0;
};

// The texts of the identifier, each at its largest.
using MacText = FixedText<12>;         // 6 address bytes as digit pairs, or empty
using SerialText = FixedText<8>;       // 8 upper-case hex digits
using NameText = FixedText<16>;        // up to 15 characters; 16 when the platform wrote no zero byte
using AttributeText = FixedText<MacText::kCapacity + SerialText::kCapacity + NameText::kCapacity>;
using DigestText = FixedText<32>;      // 32 lower-case hex digits
using IdentifierText = FixedText<8>;   // the first 8 of them

}  // namespace vlm
