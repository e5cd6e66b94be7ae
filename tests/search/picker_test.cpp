// The move picker walked to the end in every mode: every legal move exactly
// once, stored moves first and never twice, stages in order, lists in key
// order, losing captures last, and the futility mode's restricted set.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/see.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/searchstack.h"
#include "support/board_fixture.h"

namespace {

// Positions where the side to move is not in check, used for the normal and futility modes;
// NormalMode asserts that before it drains anything.
const char* const quietFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",                  // pins along the rank
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",  // promotions with capture
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/8/8/KpP4r/8/8/8/8 w - b6 0 1",                      // en passant that opens the rank
    "4k3/2p5/3p4/8/4N3/Q7/8/4R1K1 w - - 0 1",                // losing capture with discovered check
    "3k4/P7/8/8/8/8/6p1/K4R2 b - - 0 1",                     // promotions by push and capture
    "Rr1k2r1/1pp2ppp/8/8/8/8/1PP2PPP/qR1K2R1 w GBgb - 0 1",  // Chess960, b-file rook
    "nrk1rqbb/1pp1pppp/p7/3P1n2/P7/1N5P/1P1PPPP1/1RKNRQBB b EBeb - 0 6",
};

// Positions where the side to move is in check; EvasionModes asserts it, then runs each one
// through both ways of building an evasion picker.
const char* const checkFens[] = {
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",  // bishop check, promotions
                                                                         // around
    "4r1k1/8/8/8/8/5n2/8/R3K2R w KQ - 0 1",                              // double check
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",    // the pawn checks: en passant replies
    "8/8/8/6k1/3Pp3/8/8/2B1K3 b - d3 0 1",  // the push uncovered a bishop: no en passant
    "3k4/8/8/8/8/2N5/8/r3K2R w K - 0 1",    // rook check: block or step aside
};

struct Yield {
  Move move;
  int stage;  // the picker's stage right after it returned the move
};

// Calls next until it returns a zero move, then checks that one more call is still zero. The guard
// of 2 * MaxMoves calls ends the walk with a reported failure instead of hanging on a picker that
// never runs dry.
std::vector<Yield> drain(MovePicker& picker) {
  std::vector<Yield> out;
  for (int guard = 0; guard < 2 * MaxMoves; ++guard) {
    const Move m = next(picker);
    if (!m) {
      EXPECT_EQ(next(picker), 0u) << "an exhausted picker stays exhausted";
      return out;
    }
    out.push_back({m, picker.stage});
  }
  ADD_FAILURE() << "the picker never ran dry";
  return out;
}

std::vector<Move> legalMoves(const Position& position) {
  MoveEntry list[MaxMoves];
  // The count is the reference size; moveCount and the exact-legal check are both measured against
  // this list.
  const int count = generateLegal(position, list);
  std::vector<Move> moves;
  for (int i = 0; i < count; ++i) moves.push_back(list[i].move);
  return moves;
}

// Pseudo-legal moves that are illegal here: stored moves like these must never come out.
std::vector<Move> illegalMoves(const Position& position) {
  MoveEntry list[MaxMoves];
  generateAll(position, list);
  std::vector<Move> legal = legalMoves(position), out;
  // generateAll ends its list with a zero move, so the walk stops there, not at a count.
  for (MoveEntry* e = list; e->move; ++e)
    if (std::find(legal.begin(), legal.end(), e->move) == legal.end()) out.push_back(e->move);
  return out;
}

// Promotions count with captures here, so a non-capturing promotion lands in the capture pool of
// storedChoices, never among the quiet killers.
bool isCaptureLike(Move m) { return moveCaptured(m) || movePromotion(m) || isEnPassant(m); }
bool isPlainQuiet(Move m) {
  return !moveCaptured(m) && !isEnPassant(m);
}  // castling and under-promotions too

// The keys the generators write, for checking list order.
uint32_t captureListKey(Move m) {
  if (isEnPassant(m)) return 31;
  const uint32_t key = moveCaptured(m) ? captureKey[movePiece(m)][moveCaptured(m)] : 0;
  return pieceType(movePromotion(m)) == QueenType ? 96 + key : key;
}
// Promotions are keyed 0 in the quiet list, and every other quiet by its history.
uint32_t quietListKey(Move m) { return movePromotion(m) ? 0 : historyOf(m); }
// The bands nest: history stays at or below 65280, killer 2 is 65537, killer 1 is 65538, and any
// capture is 0x20000 plus its capture key. Captures therefore always lead, then killer 1, then
// killer 2.
uint32_t evasionKey(Move m, const SearchStack& ss) {
  if (moveCaptured(m)) return 0x20000 + captureKeyOf(m);
  if (m == ss.killer1) return 65538;
  if (m == ss.killer2) return 65537;
  return historyOf(m);
}
// The key goes in the high 32 bits and the move code in the low bits, so moves with equal keys are
// still ordered by their code, and the descending checks compare whole entries.
uint64_t value(uint32_t key, Move m) { return uint64_t(key) << 32 | m; }

std::string moveText(Move m) {
  char buffer[8];
  return moveToCoordinates(m, false, buffer);
}

std::string fenOf(const Position& position) {
  char buffer[256];
  return writeFen(position, buffer);
}

// Every legal move exactly once, nothing else.
void expectExactlyLegal(const Position& position, const std::vector<Yield>& yields,
                        const char* label) {
  // Sorting both lists compares them as multisets, so a move yielded twice shows up as an extra
  // entry instead of passing.
  std::vector<Move> got;
  for (const Yield& y : yields) got.push_back(y.move);
  std::vector<Move> want = legalMoves(position);
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << label << " " << fenOf(position);
}

// The stage is read after each move is returned, so it must stay within [first, last] and never go
// back.
void expectStagesInOrder(const std::vector<Yield>& yields, int first, int last, const char* label) {
  for (size_t i = 0; i < yields.size(); ++i) {
    EXPECT_GE(yields[i].stage, first) << label;
    EXPECT_LE(yields[i].stage, last) << label;
    if (i) {
      EXPECT_GE(yields[i].stage, yields[i - 1].stage) << label << " move " << i;
    }
  }
}

// Within one walking stage the entries come largest first.
template <typename KeyOf>
void expectDescending(const std::vector<Yield>& yields, int stage, KeyOf keyOf, const char* label) {
  // Starts at the largest value so the first entry of the stage always passes; entries from other
  // stages are skipped even when they fall between.
  uint64_t previous = UINT64_MAX;
  for (const Yield& y : yields) {
    if (y.stage != stage) continue;
    const uint64_t v = value(keyOf(y.move), y.move);
    EXPECT_LE(v, previous) << label << " stage " << stage;
    previous = v;
  }
}

// Stored moves for one run: hash move, killers and mate killer.
struct Stored {
  // A zero move means no stored move of that kind.
  Move hash = 0, killer1 = 0, killer2 = 0, mateKiller = 0;
};

// Five sets: none at all; an ordinary capture and quiets; a hash move equal to killer 1, with an
// illegal killer 2; an illegal hash move and killer 1, with the mate killer equal to killer 2; and
// all four the same move.
std::vector<Stored> storedChoices(const Position& position) {
  std::vector<Move> legal = legalMoves(position), quiet, captures;
  for (Move m : legal) (isCaptureLike(m) ? captures : quiet).push_back(m);
  for (Move m : legal)
    if (isCastle(m)) quiet.insert(quiet.begin(), m);  // a castling killer when there is one
  std::vector<Move> bad = illegalMoves(position);
  // Moves that fit no legal move here, so pick(bad, 0) and pick(bad, 1) exist even when
  // illegalMoves is empty.
  bad.push_back(encodeMove(0, 63, WhiteQueen));  // from another position altogether
  bad.push_back(encodeMove(60, 4, BlackRook, WhiteKing));
  // The index wraps by modulo, and an empty pool gives 0, that is, no stored move.
  auto pick = [](const std::vector<Move>& v, size_t i) { return v.empty() ? 0 : v[i % v.size()]; };
  return {
      {},
      {pick(captures, 0), pick(quiet, 0), pick(quiet, 1), pick(legal, legal.size() - 1)},
      {pick(quiet, 0), pick(quiet, 0), pick(bad, 0), pick(captures, 1)},  // hash move = killer 1
      {pick(bad, 0), pick(bad, 1), pick(quiet, 2), pick(quiet, 2)},       // mate killer = killer 2
      {pick(legal, 3), pick(legal, 3), pick(legal, 3), pick(legal, 3)},   // all the same
  };
}

// Only the four stored moves are set; the rest of the stack keeps its defaults.
SearchStack stackWith(const Stored& s) {
  SearchStack ss;
  ss.hashMove = s.hash;
  ss.killer1 = s.killer1;
  ss.killer2 = s.killer2;
  ss.mateKiller = s.mateKiller;
  return ss;
}

bool isLegalHere(const Position& position, Move m) {
  std::vector<Move> legal = legalMoves(position);
  // Zero is never legal, so an absent stored move is never expected to come out.
  return m && std::find(legal.begin(), legal.end(), m) != legal.end();
}

TEST(Picker, NormalMode) {
  for (const char* fen : quietFens) {
    TestBoard board(fen);
    const Position& p = board.position;
    ASSERT_FALSE(isInCheck(p)) << fen;
    for (const Stored& stored : storedChoices(p)) {
      SearchStack ss = stackWith(stored);
      MovePicker picker;
      init(picker, p, ss, NormalMode);
      const std::vector<Yield> yields = drain(picker);
      expectExactlyLegal(p, yields, "normal");
      expectStagesInOrder(yields, HashMove, BadCaptures, fen);

      // Stored moves come first, in their own stages, when they are legal here.
      size_t i = 0;
      // The recorded stage is the one after the move, so the hash move is seen with stage
      // MateKillerMove, and the mate killer with GenerateCaptures.
      if (isLegalHere(p, stored.hash)) {
        ASSERT_GT(yields.size(), i);
        EXPECT_EQ(yields[i].move, stored.hash) << fen;
        EXPECT_EQ(yields[i++].stage, MateKillerMove) << fen;
      }
      // A mate killer equal to the hash move has already come out and must not appear again here.
      if (isLegalHere(p, stored.mateKiller) && stored.mateKiller != stored.hash) {
        ASSERT_GT(yields.size(), i);
        EXPECT_EQ(yields[i].move, stored.mateKiller) << fen;
        EXPECT_EQ(yields[i++].stage, GenerateCaptures) << fen;
      }
      for (const Yield& y : yields) {
        // Killer2Move as the stage after a move means killer 1 was the move just returned;
        // GenerateQuiets likewise marks killer 2.
        if (y.stage == Killer2Move) {
          EXPECT_EQ(y.move, stored.killer1) << fen;
        }
        if (y.stage == GenerateQuiets) {
          EXPECT_EQ(y.move, stored.killer2) << fen;
        }
        if (y.stage == Quiets) {
          EXPECT_TRUE(isPlainQuiet(y.move)) << fen;
          EXPECT_TRUE(y.move != stored.killer1 && y.move != stored.killer2 &&
                      y.move != stored.hash && y.move != stored.mateKiller)
              << fen;
        }
        // A capture by the king, or by a mover standing in the side to move's blockers, may count
        // as good without passing seeGood; a bad capture must be none of these.
        const bool discoverer = p.state->blockers[p.sideToMove] & squareBit[moveFrom(y.move)];
        const bool byKing = pieceType(movePiece(y.move)) == KingType;
        if (y.stage == GoodCaptures) {
          EXPECT_TRUE(byKing || discoverer || seeGood(p, y.move)) << fen;
        }
        if (y.stage == BadCaptures) {
          EXPECT_TRUE(isCaptureLike(y.move)) << fen;
          EXPECT_FALSE(byKing || discoverer || seeGood(p, y.move)) << fen;
        }
      }
      expectDescending(yields, GoodCaptures, captureListKey, fen);
      expectDescending(yields, BadCaptures, captureListKey, fen);
      expectDescending(yields, Quiets, quietListKey, fen);
    }
  }
}

// A losing capture waits for the quiet moves unless it uncovers a check.
TEST(Picker, LosingCapturesComeLast) {
  // The knight capture on d6 uncovers the rook's check, so it leads despite losing material, while
  // the queen taking the guarded pawn comes last.
  TestBoard board("4k3/2p5/3p4/8/4N3/Q7/8/4R1K1 w - - 0 1");
  const Position& p = board.position;
  SearchStack ss;
  MovePicker picker;
  init(picker, p, ss, NormalMode);
  const std::vector<Yield> yields = drain(picker);
  ASSERT_GE(yields.size(), 2u);
  EXPECT_EQ(yields.front().move, parseLegalMove(p, "e4d6"));  // knight takes and uncovers the rook
  EXPECT_EQ(yields.front().stage, GoodCaptures);
  EXPECT_EQ(yields.back().move, parseLegalMove(p, "a3d6"));  // queen takes a guarded pawn
  EXPECT_EQ(yields.back().stage, BadCaptures);
}

TEST(Picker, FutilityMode) {
  for (const char* fen : quietFens) {
    TestBoard board(fen);
    const Position& p = board.position;
    const int s = p.sideToMove, o = p.opponent;
    const Bitboard theirs = p.pieces[o];
    // Runs once with every enemy piece as a target and once with the pawns left out, which narrows
    // the captures the mode may return.
    for (Bitboard targets : {theirs, theirs & ~p.pieces[makePiece(PawnType, o)]}) {
      SearchStack ss;
      MovePicker picker;
      init(picker, p, ss, FutilityMode, targets);
      const std::vector<Yield> yields = drain(picker);
      expectStagesInOrder(yields, FutilityHashMove, FutilityChecks, fen);
      expectDescending(yields, FutilityCaptures, captureListKey, fen);

      std::set<Move> seen;
      std::vector<Move> legal = legalMoves(p);
      for (const Yield& y : yields) {
        const Move m = y.move;
        EXPECT_TRUE(seen.insert(m).second) << "yielded twice: " << fen;
        EXPECT_TRUE(std::find(legal.begin(), legal.end(), m) != legal.end())
            << "illegal: " << fen << " " << moveText(m) << " stage " << y.stage;
        const Square to = moveTo(m);
        if (y.stage == FutilityCaptures) {
          // A queen promotion by push and en passant are allowed in the capture stage even off the
          // targets.
          const bool queenPush = !moveCaptured(m) && pieceType(movePromotion(m)) == QueenType;
          EXPECT_TRUE((targets & squareBit[to]) || queenPush || isEnPassant(m)) << fen;
        } else {
          // Whatever is not a target capture must be a quiet move onto a non-target square that
          // gives check or comes from a discoverer.
          EXPECT_EQ(y.stage, FutilityChecks);
          EXPECT_FALSE(targets & squareBit[to]) << fen;
          const bool discoverer = p.state->blockers[s] & squareBit[moveFrom(m)];
          EXPECT_TRUE(givesCheck(p, m) || discoverer) << "a quiet non-check: " << fen;
        }
      }
      // Nothing that belongs to the mode is missing.
      for (Move m : legal) {
        // Castling, promotions and en passant are left out of the required checks, so the mode may
        // skip them.
        const bool capture = moveCaptured(m) && (targets & squareBit[moveTo(m)]);
        const bool check = !isCastle(m) && !movePromotion(m) && !isEnPassant(m) &&
                           !(targets & squareBit[moveTo(m)]) && givesCheck(p, m);
        if (capture || check) {
          EXPECT_TRUE(seen.count(m)) << fen << " misses " << m;
        }
      }
    }
  }
}

TEST(Picker, FutilityModeTriesTheHashMoveFirst) {
  TestBoard board(quietFens[1]);
  const Position& p = board.position;
  SearchStack ss;
  // The quiet hash move is still yielded, first and exactly once, even though the futility stages
  // would not produce it.
  ss.hashMove = parseLegalMove(p, "a2a3");  // quiet and no check, yet the table's choice
  MovePicker picker;
  init(picker, p, ss, FutilityMode, p.pieces[p.opponent]);
  const std::vector<Yield> yields = drain(picker);
  ASSERT_FALSE(yields.empty());
  EXPECT_EQ(yields[0].move, ss.hashMove);
  EXPECT_EQ(std::count_if(yields.begin(), yields.end(),
                          [&](const Yield& y) { return y.move == ss.hashMove; }),
            1);
}

// Builds the evasion picker through init or through prepareEvasions. After draining, moveCount
// must equal the number of legal moves; a legal hash move comes first, and the rest descend by
// evasionKey.
void checkEvasions(const Position& p, const Stored& stored, bool presorted, const char* fen) {
  SearchStack ss = stackWith(stored);
  MovePicker picker;
  if (presorted)
    prepareEvasions(picker, p, ss);
  else
    init(picker, p, ss, EvasionMode);
  const std::vector<Yield> yields = drain(picker);
  const char* label = presorted ? "presorted" : "evasions";
  expectExactlyLegal(p, yields, label);
  EXPECT_EQ(picker.moveCount, int(legalMoves(p).size())) << label << " " << fen;
  // The presorted picker returns every move from the single Presorted stage.
  if (presorted)
    expectStagesInOrder(yields, Presorted, Presorted, fen);
  else
    expectStagesInOrder(yields, EvasionHashMove, Evasions, fen);

  size_t first = 0;
  if (isLegalHere(p, stored.hash)) {
    ASSERT_FALSE(yields.empty());
    EXPECT_EQ(yields[0].move, stored.hash) << label << " " << fen;
    first = 1;
  }
  uint64_t previous = UINT64_MAX;
  for (size_t i = first; i < yields.size(); ++i) {
    const uint64_t v = value(evasionKey(yields[i].move, ss), yields[i].move);
    EXPECT_LE(v, previous) << label << " " << fen;
    previous = v;
  }
}

TEST(Picker, EvasionModes) {
  for (const char* fen : checkFens) {
    TestBoard board(fen);
    const Position& p = board.position;
    ASSERT_TRUE(isInCheck(p)) << fen;
    for (const Stored& stored : storedChoices(p)) {
      checkEvasions(p, stored, false, fen);
      checkEvasions(p, stored, true, fen);
    }
  }
}

// The screen against positions where it must refuse.
TEST(Picker, Screen) {
  struct Case {
    const char* fen;
    const char* move;
    bool passes;
  };
  // Each case pairs a move with whether isLegalNotInCheck must accept it: pinned pieces on and off
  // their pin line, an en passant that opens a rank, king steps next to a rook, and castling.
  const Case cases[] = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3", false},  // pinned knight
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e5", true},   // pinned rook along the pin
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2d2", false},  // pinned rook off the pin
      {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "f2g3", true},    // pinned bishop toward the pinner
      {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "f2e3", false},
      {"4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1", "e5d6", false},  // en passant opens the rank
      {"4k3/8/8/K2pP3/7r/8/8/8 w - d6 0 1", "e5d6", true},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d1", false},    // king onto an attacked square
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1f2", false},
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1f1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
  };
  for (const Case& c : cases) {
    TestBoard board(c.fen);
    // parseMove is used because most of these moves are illegal and parseLegalMove would refuse
    // them; a zero result means the text did not name a move at all.
    const Move wanted = parseMove(board.position, c.move);
    ASSERT_NE(wanted, 0u) << c.fen << " " << c.move;
    EXPECT_EQ(isLegalNotInCheck(board.position, wanted), c.passes) << c.fen << " " << c.move;
  }
}

}  // namespace
