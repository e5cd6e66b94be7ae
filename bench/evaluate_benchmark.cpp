// Evaluation speed: full-window evaluations per second over a fixed set of
// positions. Each position's cache slot is emptied before it is evaluated,
// so every call takes the full path (the material and pawn tables stay warm,
// as they are in a search).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "board/position.h"
#include "engine/startup.h"
#include "eval/evaluate.h"
#include "search/ordering.h"

namespace {

const char* const benchFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 3 9",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 14",
    "4r1k1/1p3ppp/p1n5/3pP3/1P1N4/P3P3/5PPP/2R3K1 b - - 0 28",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 b - - 3 45",
    "8/8/4k3/8/4P3/4K3/8/8 w - - 0 1",
    "nrbbqkrn/pppppppp/8/8/8/8/PPPPPPPP/NRBBQKRN w GBgb - 0 1",
};

struct BenchBoard {
  Position position;
  PlyState record;
};

struct BenchSet {
  EvalInfo info;
  std::vector<std::unique_ptr<BenchBoard>> boards;
  BenchSet() {
    initTables();
    initOrderingTables(128);
    allocateEvalTables(info);
    for (const char* fen : benchFens) {
      auto board = std::make_unique<BenchBoard>();
      setStartPosition(board->position, &board->record);
      if (setFen(board->position, fen)) boards.push_back(std::move(board));
    }
  }
};

BenchSet& benchSet() {
  static BenchSet set;
  return set;
}

void evaluateFullPath(benchmark::State& state) {
  BenchSet& set = benchSet();
  int64_t calls = 0;
  int sum = 0;
  for (auto _ : state) {
    for (auto& board : set.boards) {
      Position& p = board->position;
      set.info.evalCache[p.state->key & (EvalCacheSize - 1)] = 0;
      sum += evaluate(set.info, p, -FullWindow, FullWindow);
    }
    calls += int64_t(set.boards.size());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(calls);
}
BENCHMARK(evaluateFullPath);

// The same positions answered from the evaluation cache.
void evaluateCached(benchmark::State& state) {
  BenchSet& set = benchSet();
  int64_t calls = 0;
  int sum = 0;
  for (auto _ : state) {
    for (auto& board : set.boards)
      sum += evaluate(set.info, board->position, -FullWindow, FullWindow);
    calls += int64_t(set.boards.size());
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(calls);
}
BENCHMARK(evaluateCached);

}  // namespace

BENCHMARK_MAIN();
