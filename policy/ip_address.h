#pragma once
// Strict parsers of the address forms an origin's host may take. Both accept only the
// canonical spellings a browser writes and an administrator would: no octal, hex or
// shortened IPv4 forms, no IPv6 zone identifiers.

#include <cstddef>
#include <cstdint>

namespace vlm {

// Four decimal numbers 0-255 separated by dots, without leading zeros.
bool ParseIPv4Address(const char* text, size_t length, uint8_t (&out)[4]);

// Eight groups of 1-4 hex digits separated by colons, one run of zero groups shortened
// to `::` at most, the last two groups optionally as an IPv4 address. No brackets.
bool ParseIPv6Address(const char* text, size_t length, uint8_t (&out)[16]);

}  // namespace vlm
