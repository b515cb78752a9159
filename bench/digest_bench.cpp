// The product's digest at the benchmark sizes, and the clock estimate that turns its
// times into cycles per byte.
#include <benchmark/benchmark.h>

#include "bench/clock_chain.h"
#include "bench/digest_inputs.h"
#include "identifier/md5_checksum.h"

namespace vlm::bench {
namespace {

void Digest_ComputeMD5Hex(benchmark::State& state) {
    const uint8_t* input = DigestInput();
    const auto length = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        DigestText text = ComputeMD5Hex(input, length);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// ns per iteration / kChainLength is the length of one cycle.
void Clock_AdditionChain(benchmark::State& state) {
    uint32_t x = 0, one = 1;
    benchmark::DoNotOptimize(one);
    for (auto _ : state) x = RunAdditionChain(x, one);
    benchmark::DoNotOptimize(x);
}

}  // namespace

BENCHMARK(Digest_ComputeMD5Hex)->Apply(ApplyDigestSizes);
BENCHMARK(Clock_AdditionChain);

}  // namespace vlm::bench

BENCHMARK_MAIN();
