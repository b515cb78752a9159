#include "native_host/json_text.h"

namespace vlm {
namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// The length of the UTF-8 sequence at `at` that is valid, or 0.
size_t SequenceLength(const unsigned char* at, size_t left) {
    const unsigned char lead = at[0];
    if (lead == 0) return 0;
    if (lead < 0x80) return 1;
    // The second byte's range depends on the lead (RFC 3629's table): it is what
    // excludes overlong forms, surrogates and code points over U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    size_t length;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || !InRange(at[1], low, high)) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (!InRange(at[k], 0x80, 0xBF)) return 0;
    }
    return length;
}

}  // namespace

bool IsJsonText(const std::string& body) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    size_t at = 0;
    while (at < body.size()) {
        const size_t length = SequenceLength(bytes + at, body.size() - at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace vlm
