// The evaluation driver: colour symmetry, the cache, the lazy exit and its
// margin, fifty-move damping, scaling, the gain table, and the attack data
// that every path must leave current.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/keys.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/diagnostics.h"
#include "eval/evaluate.h"
#include "eval_support.h"
#include "platform/platform.h"
#include "search/ordering.h"
#include "support/board_fixture.h"

namespace {

int evaluateFull(EvalInfo& info, Position& p) { return evaluate(info, p, -FullWindow, FullWindow); }

// Positions beyond the perft suites: endgames the material table scales,
// positions with checks and pins, a late middlegame.
const char* const extraFens[] = {
    "8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1",
    "2b5/8/4k3/8/4P3/4K3/8/2B5 b - - 0 1",
    "8/4p3/4k3/8/8/4K3/8/1NN5 w - - 0 1",
    "8/8/4k3/8/8/4K3/8/R4b2 b - - 0 1",
    "3qk3/ppppp3/8/8/8/8/PPPPP3/R3K2R w - - 12 40",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 3 9",
    "4r1k1/1p3ppp/p1n5/3pP3/1P1N4/P3P3/5PPP/2R3K1 b - - 0 28",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "4k3/8/8/1b6/8/3N4/4K3/8 w - - 60 90",
};

std::vector<std::string> allFens() {
  std::vector<std::string> fens = suiteFens("perft.epd");
  for (const std::string& f : suiteFens("perft960.epd")) fens.push_back(f);
  for (const char* f : extraFens) fens.push_back(f);
  return fens;
}

std::vector<Move> legalMoves(const Position& p) {
  MoveEntry list[MaxMoves];
  const int n = generateLegal(p, list);
  std::vector<Move> moves;
  for (int i = 0; i < n; ++i) moves.push_back(list[i].move);
  return moves;
}

// Each FEN of allFens() followed by the FENs after each of its legal moves.
std::vector<std::string> positionFamilies() {
  std::vector<std::string> fens;
  for (const std::string& fen : allFens()) {
    TestBoard parent(fen.c_str());
    fens.push_back(fen);
    for (Move m : legalMoves(parent.position)) {
      char text[256];
      parent.make(m);
      fens.push_back(writeFen(parent.position, text));
      unmakeMove(parent.position, m);
    }
  }
  return fens;
}

// The attack, check and pin data left by the evaluation equal a fresh computation.
void expectCurrentAttackData(Position& p, const std::string& where) {
  PlyState& st = *p.state;
  const PlyState saved = st;
  computeAttacks(p);
  EXPECT_EQ(saved.checkers, st.checkers) << where;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(saved.attacks[c], st.attacks[c]) << where;
    ASSERT_EQ(saved.blockers[c], st.blockers[c]) << where;
    for (Bitboard b = st.blockers[c]; b; b &= b - 1)
      EXPECT_EQ(saved.pinner[c][__builtin_ctzll(b)], st.pinner[c][__builtin_ctzll(b)]) << where;
  }
}

TEST(Evaluate, StartPosition) {
  EvalTables t;
  TestBoard board;
  const PlyState& st = *board.position.state;
  EXPECT_EQ(evaluateFull(t.info, board.position), 0);
  EXPECT_EQ(st.eval, 0);
  EXPECT_EQ(st.evalWhite, 0);
  EXPECT_EQ(st.tempo, 13);
  EXPECT_EQ(st.gamePhase, 128);
  EXPECT_EQ(st.evalFlags, 3);
  EXPECT_EQ(st.lazyCount, 0);
}

// Evaluate, mirror the colours, evaluate: the side to move must see the same
// value. Each position is flipped twice first, which moves Chess960 castling
// rights that a flip cannot keep out of both sides of the comparison.
TEST(Evaluate, MirroredPositionsScoreAlike) {
  EvalTables t;
  int compared = 0;
  for (const std::string& f : positionFamilies()) {
    TestBoard board(f.c_str());
    flip(board.position);
    flip(board.position);
    const int v = evaluateFull(t.info, board.position);
    flip(board.position);
    EXPECT_EQ(evaluateFull(t.info, board.position), v) << f;
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

// The term table of "eval" takes the full evaluation apart: its final score,
// scaled, is what the evaluation returns. A draw found by make, a
// recognizer's value and a mate threat have no table, and the table shows
// the value before the fifty-move damping.
TEST(Evaluate, TermTableAddsUpToTheEvaluation) {
  EvalTables t;
  int compared = 0;
  for (const std::string& f : positionFamilies()) {
    TestBoard board(f.c_str());
    Position& p = board.position;
    const uint64_t recognized = t.info.recognizerHits;
    const int v = evaluateFull(t.info, p);
    const bool byRecognizer = t.info.recognizerHits != recognized;
    if (byRecognizer || (p.state->evalFlags & EvalDrawn) || p.state->rule50 > 50) continue;
    EvalTable table;
    computeEvalTable(t.info, p, table);
    const int scale = table.finalScore > 0 ? table.whiteScale : table.blackScale;
    EXPECT_EQ(table.finalScore * scale / 128, p.sideToMove == White ? v : -v) << f;
    ++compared;
  }
  EXPECT_GT(compared, 500);
}

// The most promoted material a game can give a side (nine queens with the
// other pieces of the starting set) weighs 256 phase units: the colour
// fields of the phase sum must hold it, or black reads as a bare king.
TEST(Evaluate, HeavyPromotionMaterialKeepsItsPhase) {
  EvalTables t;
  const struct {
    const char* fen;
    int whiteUnits, blackUnits;
  } cases[] = {
      {"1qqqqqqk/1qqq4/1rrbbnn1/8/8/8/8/K3Q3 w - - 0 1", 24, 256},
      {"k3q3/8/8/8/8/1RRBBNN1/1QQQ4/1QQQQQQK b - - 0 1", 256, 24},
      {"qqqqqqqk/qqbbnnrr/8/8/8/8/RRNNBBQQ/KQQQQQQQ w - - 0 1", 256, 256},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    const int phase = board.position.state->phase;
    EXPECT_EQ(phaseOfColour(phase, White), c.whiteUnits) << c.fen;
    EXPECT_EQ(phaseOfColour(phase, Black), c.blackUnits) << c.fen;
    EXPECT_EQ(phase & PhaseFieldMask, c.whiteUnits + c.blackUnits) << c.fen;
    const int v = evaluateFull(t.info, board.position);
    const int stronger = c.whiteUnits > c.blackUnits   ? White
                         : c.blackUnits > c.whiteUnits ? Black
                                                       : -1;
    if (stronger >= 0) {
      EXPECT_EQ(v > 0, board.position.sideToMove == stronger) << c.fen << ": " << v;
    }
    flip(board.position);
    EXPECT_EQ(evaluateFull(t.info, board.position), v) << c.fen;
  }
}

// Every path (full, cached, lazy) leaves the attack data current; the full
// window never takes the lazy exit, a window far away from every value does.
TEST(Evaluate, AttackDataCurrentOnEveryPath) {
  const struct {
    int alpha, beta;
    bool lazy;
  } windows[] = {{-FullWindow, FullWindow, false}, {20000, 20000, true}};
  EvalTables t;
  for (const auto& w : windows) {
    clearEvalTables(t.info);
    clearEvalStatistics(t.info);
    for (const std::string& fen : allFens()) {
      TestBoard board(fen.c_str());
      Position& p = board.position;
      for (Move m : legalMoves(p)) {
        makeMove(p, m, board.nextRecord());
        if ((p.state->evalFlags & EvalDrawn) != EvalDrawn) {
          for (int pass = 0; pass < 2; ++pass) {
            evaluate(t.info, p, w.alpha, w.beta);
            expectCurrentAttackData(
                p, fen + " after " + std::to_string(m) + " pass " + std::to_string(pass));
          }
        }
        unmakeMove(p, m);
      }
    }
    if (w.lazy) {
      EXPECT_GT(t.info.lazyExits, 0u);
    } else {
      EXPECT_EQ(t.info.lazyExits, 0u);
      EXPECT_GT(t.info.cacheHits, 0u);
    }
  }
}

TEST(Evaluate, SecondEvaluationHitsTheCache) {
  EvalTables t;
  TestBoard board("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 3 9");
  const int v = evaluateFull(t.info, board.position);
  EXPECT_EQ(t.info.cacheHits, 0u);
  EXPECT_EQ(evaluateFull(t.info, board.position), v);
  EXPECT_EQ(t.info.cacheHits, 1u);
  EXPECT_EQ(t.info.evaluations, 2u);
  clearEvalTables(t.info);
  EXPECT_EQ(evaluateFull(t.info, board.position), v);
  EXPECT_EQ(t.info.cacheHits, 1u) << "a cleared cache must miss";
}

// The cache keeps undamped values, so a hit reached with another fifty-move
// count is damped with the new count, exactly as a fresh evaluation is.
TEST(Evaluate, FiftyMoveDamping) {
  const struct {
    int rule50, numerator;
  } cases[] = {{0, 64}, {50, 64}, {51, 63}, {80, 34}, {100, 14}};
  EvalTables t;
  TestBoard board("r1bqkb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  PlyState& st = *board.position.state;
  const int v = evaluateFull(t.info, board.position);
  ASSERT_GT(v, 1000);
  for (const auto& c : cases) {
    st.rule50 = c.rule50;
    EXPECT_EQ(evaluateFull(t.info, board.position), c.numerator * v / 64)
        << "cached, rule50 " << c.rule50;
    EXPECT_EQ(st.eval, c.numerator * v / 64);
    clearEvalTables(t.info);
    EXPECT_EQ(evaluateFull(t.info, board.position), c.numerator * v / 64)
        << "fresh, rule50 " << c.rule50;
  }
  st.rule50 = 0;
  EXPECT_EQ(evaluateFull(t.info, board.position), v);
}

// A scale of 0 for the side ahead is a dead draw: value 0 and no tempo, on
// the full path and on the cached one.
TEST(Evaluate, ZeroScaleGivesZeroAndNoTempo) {
  const struct {
    const char* fen;
    bool dead;
  } cases[] = {
      {"8/8/4k3/8/8/4K3/8/R4b2 w - - 0 1", true},
      {"8/4p3/4k3/8/4N3/3NK3/8/8 b - - 0 1", true},
      {"8/8/4k3/8/8/4K3/8/R6r w - - 0 1", true},
      {"8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1", false},
      {"2b5/8/4k3/8/4P3/4K3/8/2B5 w - - 0 1", false},
  };
  EvalTables t;
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    for (int pass = 0; pass < 2; ++pass) {
      const int v = evaluateFull(t.info, board.position);
      if (c.dead) {
        EXPECT_EQ(v, 0) << c.fen;
        EXPECT_EQ(board.position.state->tempo, 0) << c.fen;
      } else {
        EXPECT_NE(v, 0) << c.fen;
        EXPECT_EQ(board.position.state->tempo, 13) << c.fen;
      }
    }
  }
}

// The lazy margin widens by 45 with each lazy evaluation along the line; the
// boundaries are exclusive.
TEST(Evaluate, LazyMarginWidensAlongTheLine) {
  EvalTables t;
  TestBoard board;
  Position& p = board.position;
  evaluateFull(t.info, p);
  const char* line[] = {"e2e4", "e7e5"};
  for (int ply = 0; ply < 2; ++ply) {
    const int margin = 45 * ply;
    makeMove(p, parseLegalMove(p, line[ply]), board.nextRecord());
    evaluate(t.info, p, 20000, 20000);
    ASSERT_EQ(p.state->lazyCount, ply + 1);
    const int g = p.state->eval;  // the lazy value does not depend on the window
    const struct {
      int alpha, beta;
      bool lazy;
    } cases[] = {
        {-g + margin + 1, FullWindow, true}, {-g + margin, FullWindow, false},
        {-FullWindow, -g - margin - 1, true}, {-FullWindow, -g - margin, false},
    };
    for (const auto& c : cases) {
      clearEvalTables(t.info);
      const uint64_t before = t.info.lazyExits;
      const int v = evaluate(t.info, p, c.alpha, c.beta);
      EXPECT_EQ(t.info.lazyExits - before, c.lazy ? 1u : 0u)
          << "ply " << ply << " alpha " << c.alpha;
      EXPECT_EQ(p.state->lazyCount, c.lazy ? ply + 1 : 0);
      if (c.lazy) {
        EXPECT_EQ(v, g);
      }
    }
    // Leave the record as the lazy evaluation left it for the next ply.
    clearEvalTables(t.info);
    evaluate(t.info, p, 20000, 20000);
  }
}

// Quiet moves update their gain entry with the evaluation change from the
// mover's view; captures, null moves and moves after a lazy evaluation do not.
TEST(Evaluate, GainTableFollowsQuietMoves) {
  const struct {
    std::vector<const char*> setup;
    bool lazySetup;
    const char* move;
    bool updated;
  } cases[] = {
      {{}, false, "g1f3", true},
      {{"e2e4"}, false, "g8f6", true},
      {{"e2e4", "d7d5"}, false, "e4d5", false},
      {{"e2e4"}, true, "g8f6", false},
  };
  EvalTables t;
  for (const auto& c : cases) {
    clearEvalTables(t.info);  // a cached parent would not be evaluated lazily
    TestBoard board;
    Position& p = board.position;
    evaluateFull(t.info, p);
    for (const char* text : c.setup) {
      makeMove(p, parseLegalMove(p, text), board.nextRecord());
      if (c.lazySetup) evaluate(t.info, p, 20000, 20000);
      else evaluateFull(t.info, p);
    }
    const Move m = parseLegalMove(p, c.move);
    ASSERT_NE(m, 0u) << c.move;
    const int mover = p.sideToMove;
    const int32_t saved = gainTable[m & 0xFFFF];
    gainTable[m & 0xFFFF] = 1000;
    makeMove(p, m, board.nextRecord());
    evaluateFull(t.info, p);
    const int d = (p.state->evalWhite - p.state->previous->evalWhite) * (mover == White ? 1 : -1);
    EXPECT_EQ(gainTable[m & 0xFFFF], c.updated ? 1000 + ((d - 1000 + 8) >> 4) : 1000) << c.move;
    gainTable[m & 0xFFFF] = saved;
  }

  TestBoard board;
  evaluateFull(t.info, board.position);
  const int32_t before = gainTable[0];
  makeNullMove(board.position, board.nextRecord());
  evaluateFull(t.info, board.position);
  EXPECT_EQ(gainTable[0], before) << "a null move is no quiet move";
}

TEST(Evaluate, TablesAllocateOnceAndReportFailure) {
  EvalInfo info;
  platform::setAllocationLimitForTesting(300000);  // room for the cache and the material table only
  EXPECT_FALSE(allocateEvalTables(info));
  EXPECT_EQ(info.pawnTable, nullptr);
  ASSERT_NE(info.evalCache, nullptr);
  ASSERT_NE(info.materialTable, nullptr);
  uint64_t* cache = info.evalCache;
  platform::setAllocationLimitForTesting(0);
  EXPECT_TRUE(allocateEvalTables(info));
  EXPECT_EQ(info.evalCache, cache);
  EXPECT_NE(info.pawnTable, nullptr);
  TestBoard board;
  EXPECT_EQ(evaluateFull(info, board.position), 0);
  freeEvalTables(info);
  EXPECT_EQ(info.pawnTable, nullptr);
  EXPECT_EQ(info.evalCache, nullptr);
  EXPECT_EQ(info.materialTable, nullptr);
}

TEST(Evaluate, PositionSetupEvaluates) {
  const uint64_t before = gameEvalInfo.evaluations;
  TestBoard board("8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1");
  EXPECT_GT(gameEvalInfo.evaluations, before);
  EXPECT_EQ(board.position.state->gamePhase, 24);
  EXPECT_EQ(board.position.state->tempo, 13);
  EXPECT_EQ(board.position.state->evalFlags, 7);
}

}  // namespace
