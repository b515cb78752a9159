#pragma once
// ASCII character classes for the policy's parsers: bytes, never the C library's
// locale-dependent ones.

namespace vlm {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline char ToAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace vlm
