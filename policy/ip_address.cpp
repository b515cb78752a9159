#include "policy/ip_address.h"

#include <cstring>

#include "policy/ascii.h"

namespace vlm {
namespace {

// The value of a hex digit, or -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseIPv4Address(const char* text, size_t length, uint8_t (&out)[4]) {
    size_t at = 0;
    for (size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= length || text[at] != '.') return false;
            ++at;
        }
        const size_t start = at;
        unsigned value = 0;
        while (at < length && IsAsciiDigit(text[at]) && at - start < 3) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
        }
        const size_t digits = at - start;
        // "010" is octal to some parsers and decimal to others: neither is taken.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
        out[part] = static_cast<uint8_t>(value);
    }
    return at == length;
}

bool ParseIPv6Address(const char* text, size_t length, uint8_t (&out)[16]) {
    uint8_t bytes[16] = {};
    size_t filled = 0;       // bytes written so far
    bool hasGap = false;     // whether `::` was seen
    size_t gapAt = 0;        // where it stands, in bytes
    size_t at = 0;
    if (length >= 2 && text[0] == ':' && text[1] == ':') {
        hasGap = true;
        at = 2;
    } else if (length >= 1 && text[0] == ':') {
        return false;
    }
    while (at < length) {
        if (filled == 16) return false;
        // A group that continues with a dot is the IPv4 tail, which ends the address.
        const char* dot = static_cast<const char*>(std::memchr(text + at, '.', length - at));
        const char* colon = static_cast<const char*>(std::memchr(text + at, ':', length - at));
        if (dot != nullptr && (colon == nullptr || dot < colon)) {
            uint8_t tail[4];
            if (filled > 12 || !ParseIPv4Address(text + at, length - at, tail)) return false;
            std::memcpy(bytes + filled, tail, 4);
            filled += 4;
            at = length;
            break;
        }
        unsigned group = 0;
        size_t digits = 0;
        while (at < length && HexValue(text[at]) >= 0) {
            if (++digits > 4) return false;
            group = group * 16 + static_cast<unsigned>(HexValue(text[at]));
            ++at;
        }
        if (digits == 0) return false;
        bytes[filled++] = static_cast<uint8_t>(group >> 8);
        bytes[filled++] = static_cast<uint8_t>(group & 0xFF);
        if (at == length) break;
        if (text[at] != ':') return false;
        ++at;
        if (at < length && text[at] == ':') {
            if (hasGap) return false;
            hasGap = true;
            gapAt = filled;
            ++at;
        } else if (at == length) {
            return false;  // a single trailing colon
        }
    }
    if (!hasGap) {
        if (filled != 16) return false;
    } else {
        // `::` stands for at least one zero group.
        if (filled > 14) return false;
        const size_t moved = filled - gapAt;
        std::memmove(bytes + 16 - moved, bytes + gapAt, moved);
        std::memset(bytes + gapAt, 0, 16 - moved - gapAt);
    }
    std::memcpy(out, bytes, 16);
    return true;
}

}  // namespace vlm
