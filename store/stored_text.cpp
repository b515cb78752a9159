#include "store/stored_text.h"

namespace vlm {

StoredText::~StoredText() { delete[] buffer_; }

StoredText::StoredText(StoredText&& other) noexcept
    : buffer_(other.buffer_), length_(other.length_) {
    other.buffer_ = nullptr;
    other.length_ = 0;
}

StoredText& StoredText::operator=(StoredText&& other) noexcept {
    if (this != &other) {
        delete[] buffer_;
        buffer_ = other.buffer_;
        length_ = other.length_;
        other.buffer_ = nullptr;
        other.length_ = 0;
    }
    return *this;
}

StoredText StoredText::Adopt(char* buffer, uint32_t length) {
    StoredText text;
    text.buffer_ = buffer;
    text.length_ = length;
    return text;
}

char* StoredText::Release() {
    char* buffer = buffer_;
    buffer_ = nullptr;
    length_ = 0;
    return buffer;
}

}  // namespace vlm
