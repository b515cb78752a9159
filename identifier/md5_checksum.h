#pragma once
// MD5 message digest (RFC 1321) over a run of bytes, written out as lower-case hex.

#include <cstdint>

#include "identifier/fixed_text.h"

namespace vlm {

// A digest in progress: feed bytes any number of times, then finish once.
class CMD5Checksum {
public:
    CMD5Checksum();
    virtual ~CMD5Checksum();

    CMD5Checksum(const CMD5Checksum&) = delete;
    CMD5Checksum& operator=(const CMD5Checksum&) = delete;

    // Takes `length` bytes at `data` as the next part of the message; `data` may be
    // null when `length` is 0.
    void FeedBytes(const uint8_t* data, uint32_t length);

    // Pads, appends the bit count and returns the 32-character digest text.
    DigestText FinishAsHex();

private:
    void ProcessBlock(const uint8_t* block);
    static void DecodeBlockWords(const uint8_t* block, uint32_t* words);

    uint8_t buffer[64];   // bytes of the incomplete block, byte k at position k
    uint32_t count[2];    // bits fed so far modulo 2^64, low word first
    uint32_t state[4];    // chaining value A, B, C, D
};

// The MD5 digest of exactly `length` bytes at `data` (null allowed when `length` is 0),
// as 32 lower-case hexadecimal characters. Allocates nothing.
DigestText ComputeMD5Hex(const void* data, uint32_t length);

}  // namespace vlm
