// Move-path counting speed, single thread: the start position to depth 6 and
// the castling-rich middlegame of the perft file to depth 5. Reports nodes per
// second; the node counts are checked so that a fast wrong tree never passes
// for a speed-up.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "board/notation.h"
#include "board/position.h"
#include "engine/startup.h"

namespace {

struct Case {
  const char* fen;
  int depth;
  uint64_t nodes;
};

const Case startDepth6 = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, 119060324};
const Case kiwipeteDepth5 = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                             5, 193690690};

void runPerft(benchmark::State& state, const Case& c) {
  static Position position;
  static PlyState base;
  setStartPosition(position, &base);
  if (!setFen(position, c.fen)) {
    state.SkipWithError("FEN refused");
    return;
  }
  uint64_t total = 0;
  for (auto _ : state) {
    const uint64_t nodes = perft(position, c.depth);
    if (nodes != c.nodes) {
      state.SkipWithError("wrong node count");
      return;
    }
    total += nodes;
  }
  state.counters["nps"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
  state.counters["nodes"] = double(c.nodes);
}

void perftStartPosition(benchmark::State& state) { runPerft(state, startDepth6); }
void perftKiwipete(benchmark::State& state) { runPerft(state, kiwipeteDepth5); }

}  // namespace

BENCHMARK(perftStartPosition)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(perftKiwipete)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  initTables();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
