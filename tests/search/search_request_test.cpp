// The search as a library: a request and hooks in-process, without the
// engine thread, the command loop or the clock rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "search/node.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/board_fixture.h"

namespace {

struct Line {
  int depth, score, kind;
  Move first;
};
std::vector<Line> lines;
int holds = 0;

void recordLine(int depth, int score, int kind, const Move* pv) {
  if (pv) lines.push_back({depth, score, kind, pv[0]});
}
void countHold() { ++holds; }

// One searching thread, an empty table and hooks that only record.
struct InProcessSearch : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(setThreadCount(1));
    clearHashTable();
    clearSearchStop();
    hooks.reportCallback = recordLine;
    hooks.holdAnswer = countHold;
    lines.clear();
    holds = 0;
  }
  void TearDown() override { clearSearchStop(); }
  SearchRequest requestFor(const Position& root, int depth) const {
    SearchRequest request;
    request.root = &root;
    request.depthLimit = depth;
    request.hooks = hooks;
    return request;
  }
  SearchHooks hooks = silentSearchHooks();
};

TEST_F(InProcessSearch, FindsAMateInTwoAndReportsEachIteration) {
  TestBoard board("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1");
  const Move best = iterativeDeepening(requestFor(board.position, 6));
  char text[8];
  EXPECT_STREQ(moveToCoordinates(best, false, text), "d5f6");
  EXPECT_EQ(searchContext.bestMove, best);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().depth, 6);
  EXPECT_EQ(lines.back().score, MateScore - 3) << "mate at the third ply";
  EXPECT_EQ(lines.back().kind, ReportExact);
  EXPECT_EQ(lines.back().first, best);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GE(lines[i].depth, lines[i - 1].depth);
  EXPECT_EQ(holds, 1);
  EXPECT_EQ(board.position.state->key, computeKey(board.position))
      << "the root position is only read";
}

// A time hook that stops the search at a node count, checked at every node.
constexpr uint64_t NodeLimit = 20000;
SearchStart pollEveryNode() { return SearchStart{0, 0}; }
TimeCheck stopAtNodeLimit(const SearchProgress& progress) {
  if (progress.nodes < NodeLimit) return TimeCheck{false, 0};
  raiseSearchStop();
  return TimeCheck{true, 0};
}

TEST_F(InProcessSearch, NodeLimitThroughTheTimeHook) {
  hooks.startOfSearch = pollEveryNode;
  hooks.checkTime = stopAtNodeLimit;
  searchThreads[0].nodes.store(0);
  TestBoard board("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
  const Move best = iterativeDeepening(requestFor(board.position, 0));
  gatherThreadTotals();
  EXPECT_EQ(searchContext.totalNodes, NodeLimit);
  EXPECT_TRUE(isLegal(board.position, best));
  EXPECT_EQ(holds, 1);
}

constexpr Move E4 = encodeMove(12, 28, WhitePawn, 0, 0, MoveDoublePush);
SearchStart bookMoveE4() { return SearchStart{E4}; }

TEST_F(InProcessSearch, BookMoveAndEarlyStopEndTheSearchAtOnce) {
  TestBoard board;
  searchThreads[0].nodes.store(0);
  hooks.startOfSearch = bookMoveE4;
  EXPECT_EQ(iterativeDeepening(requestFor(board.position, 8)), E4);
  EXPECT_EQ(searchThreads[0].nodes.load(), 0u);
  EXPECT_TRUE(lines.empty());

  // A stop raised before the search belongs to it, but the first iteration
  // completes all the same: its best move answers, not an unsearched one.
  hooks.startOfSearch = silentSearchHooks().startOfSearch;
  const Move depthOne = iterativeDeepening(requestFor(board.position, 1));
  clearHashTable();
  clearSearchStop();
  raiseSearchStop();
  EXPECT_FALSE(stopped(searchThreads[0])) << "held back until the first iteration is done";
  searchThreads[0].nodes.store(0);
  const Move best = iterativeDeepening(requestFor(board.position, 8));
  EXPECT_EQ(best, depthOne);
  EXPECT_GT(searchThreads[0].nodes.load(), 20u);
  EXPECT_TRUE(stopped(searchThreads[0])) << "and in force after it";
  EXPECT_EQ(holds, 3);
}

// An open-window node skips a quiet move that takes back the side's own last
// move when the draw it allows is below alpha. With that move the only legal
// one, the node has not been mated: it fails low with the draw at most, and
// stores no mate for other nodes to cut on.
TEST_F(InProcessSearch, OnlyMoveSkippedAsAReversalIsNoMate) {
  TestBoard board("k7/8/8/8/8/7p/7P/6K1 w - - 0 1");
  const Move there = parseLegalMove(board.position, "g1h1");
  board.make(there);
  board.make(parseLegalMove(board.position, "a8a7"));
  MoveEntry legal[MaxMoves];
  ASSERT_EQ(generateLegal(board.position, legal), 1) << "only Kh1-g1";
  SearchThread& t = searchThreads[0];
  std::memset(static_cast<void*>(t.stack), 0, sizeof t.stack);
  t.stack[0].move = there;  // two plies above the node
  copyPosition(t.position, board.position, &t.records[0]);
  t.position.ply = 0;
  for (int depth : {2, 8, 12}) {
    clearHashTable();
    const int value = searchPV(t, &t.stack[2], depth, 100, 200);
    EXPECT_GT(value, -MateBound) << "depth " << depth;
    EXPECT_LE(value, 100) << "depth " << depth;
    int stored = 0;
    Move move;
    EXPECT_FALSE(probeShallow(t.position.state->key, 1, 1 - MateBound, 0, move, stored))
        << "depth " << depth << ": an upper bound in the mated range, " << stored;
  }
}

// After the first iteration the search can test whether its best move beats
// every other by a margin: the moves after the first only failed low there.
TEST_F(InProcessSearch, BestMoveStandsOutOnlyByARealMargin) {
  const struct {
    const char* fen;
    bool standsOut;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
       true},  // Nxh4 wins the queen
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", false},  // many rook moves keep the win
      {"7k/8/8/8/8/1r6/r7/6K1 w - - 0 1",
       false},  // mated whatever: the margin stays inside the window
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    SearchRequest request = requestFor(board.position, 2);
    request.standOutMargin = 512;
    iterativeDeepening(request);
    EXPECT_EQ(searchContext.bestStandsOut, c.standsOut) << c.fen;
    request.standOutMargin = 0;
    iterativeDeepening(request);
    EXPECT_FALSE(searchContext.bestStandsOut) << c.fen << ": not asked";
  }
}

TEST_F(InProcessSearch, SearchMovesAndMultiPv) {
  TestBoard board;
  const Move only[2] = {encodeMove(6, 21, WhiteKnight),
                        encodeMove(1, 18, WhiteKnight)};  // Nf3, Nc3
  SearchRequest request = requestFor(board.position, 4);
  request.searchMoves = only;
  request.searchMoveCount = 2;
  request.multiPv = 2;
  const Move best = iterativeDeepening(request);
  EXPECT_TRUE(best == only[0] || best == only[1]);
  EXPECT_EQ(rootMoves.count, 2);
  ASSERT_GE(lines.size(), 2u);
  const Line& last = lines.back();
  const Line& before = lines[lines.size() - 2];
  EXPECT_EQ(last.depth, 4);
  EXPECT_NE(last.first, before.first) << "both lines are reported";
}

}  // namespace
