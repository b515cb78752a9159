#pragma once
// The message sizes every digest benchmark runs at, and the bytes it digests.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlm::bench {

// 24 and 35 bytes are the identifier's own attribute texts (with and without a
// 15-character name); 55 and 64 sit on each side of the one-block padding limit.
constexpr int64_t kDigestSizes[] = {0, 24, 35, 55, 64, 1024, 64 * 1024, 1024 * 1024};

// Registers a digest benchmark once for each size.
inline void ApplyDigestSizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : kDigestSizes) b->Arg(size);
}

// 1 MiB of fixed pseudo-random bytes, the same in every build.
const uint8_t* DigestInput();

// The 16 digest bytes as 32 lower-case hexadecimal characters, formatted as the
// product's digest formats its own (into a buffer of its own, no heap), and inline as there.
struct HexDigest {
    char text[33];
    char operator[](int k) const { return text[k]; }
};

inline HexDigest DigestBytesAsHex(const unsigned char* digest) {
    static const char kHexDigits[] = "0123456789abcdef";
    HexDigest hex;
    for (int k = 0; k < 16; ++k) {
        hex.text[2 * k] = kHexDigits[digest[k] >> 4];
        hex.text[2 * k + 1] = kHexDigits[digest[k] & 15];
    }
    hex.text[32] = '\0';
    return hex;
}

}  // namespace vlm::bench
