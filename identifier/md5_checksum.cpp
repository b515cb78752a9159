#include "identifier/md5_checksum.h"

#include <cstring>

#include "identifier/lower_hex.h"

namespace vlm {
namespace {

// Shared, read-only: 0x80 then zeros, the first bytes of which pad every message.
const uint8_t kPadding[64] = {0x80};

// Rotation amounts of the four rounds.
constexpr int S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr int S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr int S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr int S41 = 6, S42 = 10, S43 = 15, S44 = 21;

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The round functions, equal bit for bit to RFC 1321's. The steps form one serial
// chain through x, so what counts is the number of operations after x arrives: F is
// z ^ (x & (y ^ z)), two; G = (x & z) | (y & ~z) is written as the sum of its halves,
// which share no bits, so that y & ~z is added early and x waits for one AND.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) + (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// One step: a = b + ((a + f(b, c, d) + x + ac) <<< s). The word and the constant are
// added to a first, since they are ready long before b is.
inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += x + ac;
    a += F(b, c, d);
    a = RotateLeft(a, s) + b;
}
inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += x + ac;
    a += G(b, c, d);
    a = RotateLeft(a, s) + b;
}
inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += x + ac;
    a += H(b, c, d);
    a = RotateLeft(a, s) + b;
}
inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t ac) {
    a += x + ac;
    a += I(b, c, d);
    a = RotateLeft(a, s) + b;
}

inline void EncodeWord(uint32_t word, uint8_t* out) {
    out[0] = static_cast<uint8_t>(word);
    out[1] = static_cast<uint8_t>(word >> 8);
    out[2] = static_cast<uint8_t>(word >> 16);
    out[3] = static_cast<uint8_t>(word >> 24);
}

}  // namespace

CMD5Checksum::CMD5Checksum()
    : buffer{}, count{0, 0}, state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

CMD5Checksum::~CMD5Checksum() = default;

void CMD5Checksum::FeedBytes(const uint8_t* data, uint32_t length) {
    uint32_t index = (count[0] >> 3) & 63;

    const uint32_t bits = length << 3;  // modulo 2^32; the high bits go to count[1]
    count[0] += bits;
    if (count[0] < bits) ++count[1];
    count[1] += length >> 29;

    const uint32_t room = 64 - index;
    uint32_t i = 0;
    if (length >= room) {
        // Complete the waiting block, then compress whole blocks straight from the input.
        std::memcpy(&buffer[index], data, room);
        ProcessBlock(buffer);
        // The run of whole blocks gets a loop of its own with ProcessBlock inlined, so
        // that the chaining value stays in registers from block to block instead of
        // making a round trip through memory; the one-block path keeps its plain call.
        auto compressWholeBlocks = [this, data, length](uint32_t from)
                                       __attribute__((flatten, noinline)) {
            for (; from + 63 < length; from += 64) ProcessBlock(&data[from]);
            return from;
        };
        i = room + 63 < length ? compressWholeBlocks(room) : room;
        index = 0;
    }
    // Keep the tail for the next call.
    if (length > i) std::memcpy(&buffer[index], &data[i], length - i);
}

DigestText CMD5Checksum::FinishAsHex() {
    uint8_t bitCount[8];
    EncodeWord(count[0], &bitCount[0]);
    EncodeWord(count[1], &bitCount[4]);

    const uint32_t index = (count[0] >> 3) & 63;
    const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    FeedBytes(kPadding, padLength);
    FeedBytes(bitCount, 8);

    uint8_t digest[16];
    for (int k = 0; k < 4; ++k) EncodeWord(state[k], &digest[4 * k]);

    char text[32];
    WriteLowerHex(digest, sizeof digest, text);
    return DigestText(text, sizeof text);
}

void CMD5Checksum::DecodeBlockWords(const uint8_t* block, uint32_t* words) {
    for (int j = 0; j < 16; ++j) {
        const uint8_t* p = &block[4 * j];
        words[j] = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
}

void CMD5Checksum::ProcessBlock(const uint8_t* block) {
    uint32_t x[16];
    DecodeBlockWords(block, x);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round 1
    FF(a, b, c, d, x[ 0], S11, 0xd76aa478);
    FF(d, a, b, c, x[ 1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[ 2], S13, 0x242070db);
    FF(b, c, d, a, x[ 3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[ 4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[ 5], S12, 0x4787c62a);
    FF(c, d, a, b, x[ 6], S13, 0xa8304613);
    FF(b, c, d, a, x[ 7], S14, 0xfd469501);
    FF(a, b, c, d, x[ 8], S11, 0x698098d8);
    FF(d, a, b, c, x[ 9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // Round 2
    GG(a, b, c, d, x[ 1], S21, 0xf61e2562);
    GG(d, a, b, c, x[ 6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[ 0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[ 5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[ 4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[ 9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[ 3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[ 8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[ 2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[ 7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    // Round 3
    HH(a, b, c, d, x[ 5], S31, 0xfffa3942);
    HH(d, a, b, c, x[ 8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[ 1], S31, 0xa4beea44);
    HH(d, a, b, c, x[ 4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[ 7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[ 0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[ 3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[ 6], S34, 0x04881d05);
    HH(a, b, c, d, x[ 9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[ 2], S34, 0xc4ac5665);

    // Round 4
    II(a, b, c, d, x[ 0], S41, 0xf4292244);
    II(d, a, b, c, x[ 7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[ 5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[ 3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[ 1], S44, 0x85845dd1);
    II(a, b, c, d, x[ 8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[ 6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[ 4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[ 2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[ 9], S44, 0xeb86d391);

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

DigestText ComputeMD5Hex(const void* data, uint32_t length) {
    CMD5Checksum checksum;
    checksum.FeedBytes(static_cast<const uint8_t*>(data), length);
    return checksum.FinishAsHex();
}

}  // namespace vlm
