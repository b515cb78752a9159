#include "identifier/md5_checksum.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace vlm {
namespace {

using test::TextOf;

struct DigestVector {
    std::string message;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5, and messages whose lengths sit on each
// side of the padding boundaries (55/56 bytes pad to one block or two; 119/120 to two
// or three).
const DigestVector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
    {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
    {std::string("abc\0def", 7), "a5e4d5963ae44c1f4bfb37b1a3d55a3c"},
};

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(Md5Digest, MatchesKnownDigestsInOneShot) {
    for (const DigestVector& v : kVectors) {
        SCOPED_TRACE("length " + std::to_string(v.message.size()));
        EXPECT_EQ(TextOf(ComputeMD5Hex(v.message.data(), static_cast<uint32_t>(v.message.size()))),
                  v.digest);
    }
}

TEST(Md5Digest, EmptyMessageAcceptsNullData) {
    EXPECT_EQ(TextOf(ComputeMD5Hex(nullptr, 0)), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Digest, ReadsNoFurtherThanTheGivenLength) {
    const std::string longer = "abcdefgh";
    EXPECT_EQ(TextOf(ComputeMD5Hex(longer.data(), 3)), "900150983cd24fb0d6963f7d28e17f72");
}

// Feeding a message in three pieces, split at every pair of offsets and with an empty
// piece between them, must give the one-shot digest.
TEST(Md5Digest, PiecesAtEverySplitGiveTheSameDigest) {
    for (const DigestVector& v : kVectors) {
        const uint32_t n = static_cast<uint32_t>(v.message.size());
        for (uint32_t i = 0; i <= n; ++i) {
            for (uint32_t j = i; j <= n; ++j) {
                CMD5Checksum checksum;
                checksum.FeedBytes(Bytes(v.message), i);
                checksum.FeedBytes(nullptr, 0);
                checksum.FeedBytes(Bytes(v.message) + i, j - i);
                checksum.FeedBytes(Bytes(v.message) + j, n - j);
                ASSERT_EQ(TextOf(checksum.FinishAsHex()), v.digest)
                    << "length " << n << " split at " << i << " and " << j;
            }
        }
    }
}

TEST(Md5Digest, TextIsAlways32LowerCaseHexDigits) {
    // 0..255 as single bytes give digests with zero bytes and bytes below 16 in them.
    for (int value = 0; value < 256; ++value) {
        const uint8_t byte = static_cast<uint8_t>(value);
        const std::string text = TextOf(ComputeMD5Hex(&byte, 1));
        ASSERT_EQ(text.size(), 32u);
        ASSERT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vlm
