// The digest, fed in pieces the fuzzer chooses, against OpenSSL's MD5 of the whole
// message and against the one-shot `ComputeMD5Hex`.
//
// Input: a sequence of pieces, each a length byte L followed by up to L message bytes.
// A length byte of 0 feeds an empty piece with a null pointer.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "identifier/md5_checksum.h"

namespace {

std::string OpenSslMd5Hex(const std::vector<uint8_t>& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(message.data(), message.size(), digest, &digestLength, EVP_md5(), nullptr) != 1 ||
        digestLength != 16) {
        std::abort();
    }
    char text[33];
    for (int k = 0; k < 16; ++k) std::snprintf(&text[2 * k], 3, "%02x", digest[k]);
    return std::string(text, 32);
}

bool IsLowerHexDigest(const std::string& text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "md5_digest_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlm::CMD5Checksum checksum;
    std::vector<uint8_t> message;
    size_t offset = 0;
    while (offset < size) {
        const size_t wanted = data[offset++];
        const size_t length = std::min(wanted, size - offset);
        if (length == 0) {
            checksum.FeedBytes(nullptr, 0);
            continue;
        }
        // Each piece in an allocation of its own exact size, so that a read past its end
        // is caught rather than landing on the next piece.
        const std::unique_ptr<uint8_t[]> piece(new uint8_t[length]);
        std::copy(data + offset, data + offset + length, piece.get());
        checksum.FeedBytes(piece.get(), static_cast<uint32_t>(length));
        message.insert(message.end(), data + offset, data + offset + length);
        offset += length;
    }

    const std::string expected = OpenSslMd5Hex(message);
    const vlm::DigestText pieces = checksum.FinishAsHex();
    const std::string inPieces(pieces.data(), pieces.size());
    const vlm::DigestText oneShotText = vlm::ComputeMD5Hex(
        message.empty() ? nullptr : message.data(), static_cast<uint32_t>(message.size()));
    const std::string oneShot(oneShotText.data(), oneShotText.size());
    Check(IsLowerHexDigest(inPieces), "digest text is not 32 lower-case hex characters");
    Check(inPieces == expected, "digest fed in pieces differs from OpenSSL's");
    Check(oneShot == expected, "one-shot digest differs from OpenSSL's");
    return 0;
}
