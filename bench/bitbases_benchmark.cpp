// Start-up cost of the bitbases: decoding both stored blocks, against a plain
// copy of the same number of bytes as the reference.
#include <benchmark/benchmark.h>

#include <cstring>

#include "eval/bitbases.h"

namespace {

void decodeBothBitbases(benchmark::State& state) {
  for (auto _ : state) {
    initBitbases();
    benchmark::DoNotOptimize(kpkBits[0]);
    benchmark::DoNotOptimize(kqkpBits[0]);
  }
}

void copyBothTables(benchmark::State& state) {
  static uint8_t copy[KpkBytes + KqkpBytes];
  uint8_t* volatile destination = copy;  // keeps the copies from being folded away
  for (auto _ : state) {
    std::memcpy(destination, kpkBits, KpkBytes);
    std::memcpy(destination + KpkBytes, kqkpBits, KqkpBytes);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(decodeBothBitbases)->Unit(benchmark::kMicrosecond);
BENCHMARK(copyBothTables)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
