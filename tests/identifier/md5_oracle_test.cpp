// The digest against OpenSSL's, an implementation that shares nothing with ours.
#include <openssl/md5.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "identifier/md5_checksum.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using test::TextOf;

std::string HexOf(const unsigned char (&digest)[MD5_DIGEST_LENGTH]) {
    char text[33];
    for (int k = 0; k < 16; ++k) std::snprintf(&text[2 * k], 3, "%02x", digest[k]);
    return std::string(text, 32);
}

std::string OpenSslMd5Hex(const std::vector<uint8_t>& data) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    // MD5() is deprecated in OpenSSL 3 but stays the simplest independent oracle.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    MD5(data.data(), data.size(), digest);
#pragma GCC diagnostic pop
    return HexOf(digest);
}

TEST(Md5Oracle, RandomInputsOfEveryLengthUpTo4096) {
    std::mt19937 random(20261223);
    std::vector<uint8_t> data;
    for (size_t length = 0; length <= 4096; ++length) {
        data.resize(length);
        for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
        ASSERT_EQ(TextOf(ComputeMD5Hex(data.data(), static_cast<uint32_t>(length))), OpenSslMd5Hex(data))
            << "length " << length;
    }
}

TEST(Md5Oracle, OneMebibyteInRandomPieces) {
    std::mt19937 random(7);
    std::vector<uint8_t> data(1 << 20);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    CMD5Checksum checksum;
    size_t offset = 0;
    while (offset < data.size()) {
        const size_t piece = std::min<size_t>(random() % 300, data.size() - offset);
        checksum.FeedBytes(data.data() + offset, static_cast<uint32_t>(piece));
        offset += piece;
    }
    EXPECT_EQ(TextOf(checksum.FinishAsHex()), OpenSslMd5Hex(data));
}

// The bit count is 64 bits wide: past 2^29 bytes its low word wraps and must carry into
// the high word, which the padding then encodes. Fed as one mebibyte block 513 times.
TEST(Md5Oracle, MessageLongerThan2To29BytesCarriesIntoTheHighCountWord) {
    std::mt19937 random(29);
    std::vector<uint8_t> block(1 << 20);
    for (uint8_t& byte : block) byte = static_cast<uint8_t>(random());
    const int blocks = 513;  // 2^29 + 2^20 bytes

    CMD5Checksum checksum;
    MD5_CTX oracle;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    MD5_Init(&oracle);
    for (int k = 0; k < blocks; ++k) {
        checksum.FeedBytes(block.data(), static_cast<uint32_t>(block.size()));
        MD5_Update(&oracle, block.data(), block.size());
    }
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_Final(digest, &oracle);
#pragma GCC diagnostic pop
    EXPECT_EQ(TextOf(checksum.FinishAsHex()), HexOf(digest));
}

}  // namespace
}  // namespace vlm
