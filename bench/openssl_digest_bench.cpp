// OpenSSL's MD5 at the same sizes, as the baselines of the product's digest: MD5()
// and EVP_Digest(), each followed by the same hex formatting as ComputeMD5Hex.
#define OPENSSL_SUPPRESS_DEPRECATED  // MD5() is deprecated in OpenSSL 3, not removed
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <benchmark/benchmark.h>

#include "bench/digest_inputs.h"

namespace vlm::bench {
namespace {

void Digest_OpenSSL_MD5_Hex(benchmark::State& state) {
    const uint8_t* input = DigestInput();
    const auto length = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        unsigned char digest[MD5_DIGEST_LENGTH];
        MD5(input, length, digest);
        HexDigest text = DigestBytesAsHex(digest);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Digest_OpenSSL_EVP_Digest_Hex(benchmark::State& state) {
    const uint8_t* input = DigestInput();
    const auto length = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        if (!EVP_Digest(input, length, digest, &digestLength, EVP_md5(), nullptr)) {
            state.SkipWithError("EVP_Digest failed");
            break;
        }
        HexDigest text = DigestBytesAsHex(digest);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(Digest_OpenSSL_MD5_Hex)->Apply(ApplyDigestSizes);
BENCHMARK(Digest_OpenSSL_EVP_Digest_Hex)->Apply(ApplyDigestSizes);

}  // namespace vlm::bench
