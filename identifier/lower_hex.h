#pragma once
// Bytes written as lower-case hex, two digits each, the more significant first, with a
// leading zero below 16: what both "%.2x" and the digest's "00" / "0%x" / "%x" give.

#include <cstdint>

namespace vlm {

// Writes 2 * `count` characters to `out` (no terminator).
inline void WriteLowerHex(const uint8_t* bytes, uint32_t count, char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (uint32_t k = 0; k < count; ++k) {
        out[2 * k] = kDigits[bytes[k] >> 4];
        out[2 * k + 1] = kDigits[bytes[k] & 15];
    }
}

}  // namespace vlm
