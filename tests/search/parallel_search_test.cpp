// The parallel search in process: split points with 2 and 4 threads, the
// results against the single thread's, the threads' own state afterwards.
#include <gtest/gtest.h>

#include <string>

#include "board/notation.h"
#include "eval/evalinfo.h"
#include "search/ordering.h"
#include "search/parallel_stats.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/board_fixture.h"

namespace {

struct ParallelSearch : testing::Test {
  static void SetUpTestSuite() { createThreads(); }
  static void TearDownTestSuite() {
    shutdownThreads();
    setThreadCount(1);
  }
  void SetUp() override {
    clearHashTable();
    clearSearchStop();
    splitCount.store(0);
    mostSplitPointsOwned.store(0);
  }
  void TearDown() override { clearSearchStop(); }

  static Move search(const Position& root, int threads, int depth) {
    EXPECT_TRUE(setThreadCount(threads));
    clearHashTable();
    SearchRequest request;
    request.root = &root;
    request.depthLimit = depth;
    return iterativeDeepening(request);
  }
};

std::string fenOf(const Position& p) {
  char text[256];
  return writeFen(p, text);
}

TEST_F(ParallelSearch, ThreadsSplitAndLeaveTheirPositionsWhole) {
  const char* fens[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (int threads : {2, 4}) {
    for (const char* fen : fens) {
      TestBoard board(fen);
      splitCount.store(0);
      const Move best = search(board.position, threads, 10);
      char text[8];
      EXPECT_NE(parseLegalMove(board.position, moveToCoordinates(best, false, text)), 0u);
      EXPECT_GT(splitCount.load(), 0) << threads << " threads " << fen;
      // The helpers the thread count reaches are running and take shares.
      uint64_t helperNodes = 0;
      for (int i = 1; i < threads; ++i) helperNodes += searchThreads[i].nodes.load();
      EXPECT_GT(helperNodes, 0u) << threads << " threads " << fen;
      // Thread 0 is back at the root, the helpers idle.
      EXPECT_EQ(fenOf(searchThreads[0].position), fenOf(board.position));
      EXPECT_EQ(searchThreads[0].splitPointCount.load(), 0);
      for (int i = 1; i < threads; ++i)
        EXPECT_NE(searchThreads[i].state.load(), int(ThreadSearching)) << i;
    }
  }
  // Split points nest: a thread splits again below its own split point.
  EXPECT_GE(mostSplitPointsOwned.load(), 2);
}

// With the helpers kept off, split points are still made but the owner
// searches every share alone: the tree must be exactly the single thread's,
// or a share searches its moves differently from the node's own loop. The
// history and the table start alike for both searches.
TEST_F(ParallelSearch, OwnerAloneAtItsSplitPointsSearchesTheSingleThreadsTree) {
  const char* fens[] = {
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
  };
  for (const char* fen : fens) {
    TestBoard board(fen);
    uint64_t nodes[2];
    Move best[2];
    for (int threads : {1, 2}) {
      initOrderingTables(64);
      for (SearchThread& t : searchThreads) {
        t.nodes.store(0);
        clearUsedEvalTables(t.eval);
      }
      parallelSwitches.helpersJoin = threads == 1;
      splitCount.store(0);
      best[threads - 1] = search(board.position, threads, 11);
      nodes[threads - 1] = searchContext.totalNodes;
    }
    parallelSwitches.helpersJoin = true;
    EXPECT_GT(splitCount.load(), 0) << fen;
    EXPECT_EQ(nodes[1], nodes[0]) << fen;
    EXPECT_EQ(best[1], best[0]) << fen;
  }
}

// Many short searches in a row with more threads than processors: helpers
// that go to sleep at the end of one search and are booked in the next
// must never lose a booking (a lost one hangs the search).
TEST_F(ParallelSearch, BackToBackSearchesWithSixteenThreadsAllReturn) {
  TestBoard board("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  ASSERT_TRUE(setThreadCount(16));
  setMinSplitDepth(4);
  for (int i = 0; i < 40; ++i) {
    SearchRequest request;
    request.root = &board.position;
    request.depthLimit = 4 + i % 4;
    EXPECT_NE(iterativeDeepening(request), 0u) << i;
  }
  setMinSplitDepth(6);
  EXPECT_GT(splitCount.load(), 0);
}

TEST_F(ParallelSearch, OneThreadNeverSplits) {
  TestBoard board("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
  search(board.position, 1, 10);
  EXPECT_EQ(splitCount.load(), 0);
}

// Four threads find the same forced mates as one.
TEST_F(ParallelSearch, FourThreadsFindTheMates) {
  const struct {
    const char* fen;
    const char* move;
    int plies;
  } cases[] = {
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", 3},
      {"1k5r/pP3ppp/3p2b1/1BN1n3/1Q2P3/P1B5/KP3P1P/7q w - - 1 1", "c5a6", 5},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    char text[8];
    EXPECT_STREQ(moveToCoordinates(search(board.position, 4, 10), false, text), c.move) << c.fen;
    EXPECT_EQ(rootMoves.rootBest, MateScore - c.plies) << c.fen;
  }
}

}  // namespace
