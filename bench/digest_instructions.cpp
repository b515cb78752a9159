// Counts the instructions of one digest call under callgrind: for each digest and
// size, zeroes the counters, makes the calls and dumps the counters under a label
// "<digest>/<size>/<calls>". Outside valgrind it only runs the calls.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "bench/digest_inputs.h"
#include "identifier/md5_checksum.h"

namespace vlm::bench {
namespace {

HexDigest OpenSslMd5Hex(const uint8_t* input, uint32_t length) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(input, length, digest);
    return DigestBytesAsHex(digest);
}

HexDigest OpenSslEvpHex(const uint8_t* input, uint32_t length) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(input, length, digest, &digestLength, EVP_md5(), nullptr);
    return DigestBytesAsHex(digest);
}

DigestText ProductHex(const uint8_t* input, uint32_t length) { return ComputeMD5Hex(input, length); }

char FirstCharacter(const HexDigest& hex) { return hex.text[0]; }
char FirstCharacter(const DigestText& text) { return text.c_str()[0]; }

template <typename Digest>
void Count(const char* name, Digest digest, uint32_t length) {
    const int calls = length >= 64 * 1024 ? 4 : 1000;
    const uint8_t* input = DigestInput();
    volatile char sink = FirstCharacter(digest(input, length));  // first call: lazy set-up stays out
    const std::string label = std::string(name) + "/" + std::to_string(length) + "/" +
                              std::to_string(calls);
    CALLGRIND_ZERO_STATS;
    for (int k = 0; k < calls; ++k) sink = FirstCharacter(digest(input, length));
    CALLGRIND_DUMP_STATS_AT(label.c_str());
    (void)sink;
}

}  // namespace
}  // namespace vlm::bench

int main() {
    using namespace vlm::bench;
    for (int64_t size : kDigestSizes) {
        const auto length = static_cast<uint32_t>(size);
        Count("Digest_ComputeMD5Hex", ProductHex, length);
        Count("Digest_OpenSSL_MD5_Hex", OpenSslMd5Hex, length);
        Count("Digest_OpenSSL_EVP_Digest_Hex", OpenSslEvpHex, length);
    }
    return 0;
}
