// Cost of table stores and probes over a 64 MB table with keys spread like
// real ones (random), so most accesses miss the caches as in a search.
#include <benchmark/benchmark.h>

#include "search/tt.h"

namespace {

uint64_t nextKey(uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

void setUpTable() {
  resizeHashTable(64);  // prints its size line once
  clearHashTable();
}

void BM_StoreLower(benchmark::State& state) {
  setUpTable();
  uint64_t seed = 88172645463325252ull;
  for (auto _ : state) storeLower(nextKey(seed), 20, 100, 3, 0x1234);
}
BENCHMARK(BM_StoreLower);

void BM_ProbeCutAfterPrefetch(benchmark::State& state) {
  setUpTable();
  uint64_t seed = 88172645463325252ull;
  for (int i = 0; i < 1 << 20; ++i) storeLower(nextKey(seed), 20, 100, 3, 0x1234);
  seed = 88172645463325252ull;
  for (auto _ : state) {
    uint64_t key = nextKey(seed);
    prefetch(key);
    bool nullAllowed = true;
    Move move;
    int value;
    benchmark::DoNotOptimize(probeCut(key, 12, 50, 3, nullAllowed, move, value));
  }
}
BENCHMARK(BM_ProbeCutAfterPrefetch);

}  // namespace

BENCHMARK_MAIN();
