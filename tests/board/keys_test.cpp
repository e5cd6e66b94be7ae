// Incremental keys and sums after every kind of move against a fresh setup of
// the resulting FEN, exact restoration by unmake, the null move, and the draw
// marks that make sets.
#include <gtest/gtest.h>

#include "board/keys.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

using board_checks::boardSums;
using board_checks::diffSums;
using board_checks::fenSums;
using board_checks::recordSums;

struct MoveCase {
  const char* fen;
  const char* move;  // coordinates, castling as king takes rook
  Move flags;        // flags the move must carry
  const char* after; // FEN after the move (clock fields left out)
};

const MoveCase moveCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", 0,
     "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", 0,
     "rnbqkbnr/ppp1pppp/8/3P4/8/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    // Black's only (dark-square) bishop is taken: its bishop bit goes.
    {"4k3/8/8/2b5/8/3N4/8/4K3 w - - 0 1", "d3c5", 0, "4k3/8/8/2N5/8/8/8/4K3 b - -"},
    // Double pushes: no enemy pawn beside the target leaves no en-passant square.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", MoveDoublePush,
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"},
    {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", MoveDoublePush, "4k3/8/8/8/3pP3/8/8/4K3 b - e3"},
    {"4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1", "e7e5", MoveDoublePush, "4k3/8/8/3Pp3/8/8/8/4K3 w - e6"},
    {"4k3/8/8/8/6p1/8/7P/4K3 w - - 0 1", "h2h4", MoveDoublePush, "4k3/8/8/8/6pP/8/8/4K3 b - h3"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", MoveEnPassant, "4k3/8/3P4/8/8/8/8/4K3 b - -"},
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", MoveEnPassant, "4k3/8/8/8/8/3p4/8/4K3 w - -"},
    // Standard castling, both sides and colours.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", MoveCastle, "r3k2r/8/8/8/8/8/8/R4RK1 b kq -"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", MoveCastle, "r3k2r/8/8/8/8/8/8/2KR3R b kq -"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", MoveCastle, "r4rk1/8/8/8/8/8/8/R3K2R w KQ -"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", MoveCastle, "2kr3r/8/8/8/8/8/8/R3K2R w KQ -"},
    // Chess960: the king lands on the rook's square, the rook on the king's, or
    // one of them does not move at all.
    {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", MoveCastle, "4k3/8/8/8/8/8/8/5RK1 b - -"},
    {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", MoveCastle, "4k3/8/8/8/8/8/8/2KR4 b - -"},
    {"4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", MoveCastle, "4k3/8/8/8/8/8/8/5RK1 b - -"},
    {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", MoveCastle, "4k3/8/8/8/8/8/8/5RK1 b - -"},
    {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", MoveCastle, "4k3/8/8/8/8/8/8/2KR4 b - -"},
    {"4k3/8/8/8/8/8/8/3RK3 w D - 0 1", "e1d1", MoveCastle, "4k3/8/8/8/8/8/8/2KR4 b - -"},
    {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 b GBgb - 0 1", "d8g8", MoveCastle,
     "1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GB -"},
    {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 b GBgb - 0 1", "d8b8", MoveCastle,
     "2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GB -"},
    // Promotions, quiet and capturing; a bishop on a light square sets its bit.
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", 0, "1Q2k3/8/8/8/8/8/8/4K3 b - -"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", 0, "1N2k3/8/8/8/8/8/8/4K3 b - -"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8b", 0, "1B2k3/8/8/8/8/8/8/4K3 b - -"},
    {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8q", 0, "Q3k3/8/8/8/8/8/8/4K3 b - -"},
    {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8r", 0, "R3k3/8/8/8/8/8/8/4K3 b - -"},
    {"4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1", "b2a1q", 0, "4k3/8/8/8/8/8/8/q3K3 w - -"},
    {"4k3/8/8/8/8/8/1p6/2B1K3 b - - 0 1", "b2c1n", 0, "4k3/8/8/8/8/8/8/2n1K3 w - -"},
    // A rook taken on its castling square takes the right with it; king and
    // rook moves drop their own rights.
    {"r3k2r/8/8/8/8/8/1B6/R3K2R w KQkq - 0 1", "b2h8", 0, "r3k2B/8/8/8/8/8/8/R3K2R b KQq -"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", 0, "R3k2r/8/8/8/8/8/8/4K2R b Kk -"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", 0, "r3k2r/8/8/8/8/8/4K3/R6R b kq -"},
};

// The FEN without its two clock fields.
std::string placementOf(const Position& p) {
  char text[256];
  std::string fen = writeFen(p, text);
  for (int i = 0; i < 2; ++i) fen.erase(fen.rfind(' '));
  return fen;
}

TEST(Keys, MakeMatchesAFreshSetupAndUnmakeRestores) {
  TestBoard board;
  for (const MoveCase& c : moveCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    Position& p = board.position;
    const Move move = board_checks::findLegal(p, c.move);
    ASSERT_NE(move, 0u) << c.fen << " " << c.move;
    EXPECT_EQ(move & (MoveCastle | MoveEnPassant | MoveDoublePush), c.flags) << c.move;
    const bool capture = moveCaptured(move) != 0;
    board_checks::Image before;
    board_checks::take(before, p);

    board.make(move);
    EXPECT_EQ(placementOf(p), c.after) << c.fen << " " << c.move;
    EXPECT_EQ(diffSums(recordSums(p), fenSums(p)), "") << c.fen << " " << c.move;
    EXPECT_EQ(diffSums(recordSums(p), boardSums(p)), "") << c.fen << " " << c.move;
    EXPECT_EQ(board_checks::diffPlacement(p), "") << c.fen << " " << c.move;

    unmakeMove(p, move);
    EXPECT_EQ(board_checks::diffRestored(before, p, !capture), "") << c.fen << " " << c.move;
  }
}

TEST(Keys, NullMoveDropsTheEnPassantSquareAndUnmakes) {
  TestBoard board("4k3/3n4/8/1B6/3pP3/8/8/4K3 b - e3 0 1");
  Position& p = board.position;
  ASSERT_EQ(p.state->epSquare, makeSquare(4, 2));
  // Evaluation by-products the null move carries over.
  PlyState& root = *p.state;
  root.eval = 40;
  root.tempo = 9;
  root.evalWhite = -31;
  root.gamePhase = 77;
  root.lazyCount = 2;
  root.evalFlags = 4;
  root.kingThreat[0] = 1;
  root.kingThreat[1] = 2;
  board_checks::Image before;
  board_checks::take(before, p);
  const Bitboard attacks[2] = {p.state->attacks[0], p.state->attacks[1]};

  makeNullMove(p, board.nextRecord());
  TestBoard fresh("4k3/3n4/8/1B6/3pP3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(p.sideToMove, White);
  EXPECT_EQ(p.state->epSquare, NoSquare);
  EXPECT_EQ(p.state->key, fresh.position.state->key);
  EXPECT_EQ(p.state->pawnKey, fresh.position.state->pawnKey);
  EXPECT_EQ(p.state->rule50, 1);
  EXPECT_EQ(p.state->move, 0u);
  EXPECT_EQ(p.state->checkers, 0u);
  EXPECT_EQ(p.state->attacks[0], attacks[0]);
  EXPECT_EQ(p.state->attacks[1], attacks[1]);
  EXPECT_EQ(p.state->eval, -(40 + 9));
  EXPECT_EQ(p.state->evalWhite, -31);
  EXPECT_EQ(p.state->gamePhase, 77);
  EXPECT_EQ(p.state->lazyCount, 2);
  EXPECT_EQ(p.state->evalFlags, 4);
  EXPECT_EQ(p.state->tempo, 9);
  EXPECT_EQ(p.state->kingThreat[0], 1);
  EXPECT_EQ(p.state->kingThreat[1], 2);
  EXPECT_EQ(p.state->blockers[White], squareBit[51]);  // the pinned knight ...
  EXPECT_EQ(p.state->pinner[White][51], 33);           // ... and its pinner

  unmakeNullMove(p);
  EXPECT_EQ(board_checks::diffRestored(before, p, true), "");
}

// Plays moves given in coordinates; returns false at the first one not legal.
bool play(TestBoard& board, std::initializer_list<const char*> moves) {
  for (const char* text : moves) {
    Move move = board_checks::findLegal(board.position, text);
    if (!move) return false;
    board.make(move);
  }
  return true;
}

bool drawn(const Position& p) { return (p.state->evalFlags & EvalDrawn) == EvalDrawn; }

TEST(Keys, RepetitionAndFiftyMoveDraws) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  TestBoard board(start);
  board.position.drawScore[White] =
      7;  // a draw score of its own shows which side's value is stored
  board.position.drawScore[Black] = -7;
  const uint64_t startKey = board.position.state->key;
  ASSERT_TRUE(play(board, {"g1f3", "g8f6", "f3g1"}));
  EXPECT_FALSE(drawn(board.position));
  ASSERT_TRUE(play(board, {"f6g8"}));
  EXPECT_TRUE(drawn(board.position));
  EXPECT_EQ(board.position.state->rule50, 4);
  EXPECT_EQ(board.position.state->key, startKey);
  EXPECT_EQ(board.position.state->eval, -7);
  EXPECT_TRUE(isDrawn(board.position));

  // A pawn move in between cuts the history: the same shuffle is no repetition.
  ASSERT_TRUE(board.set(start));
  ASSERT_TRUE(play(board, {"g1f3", "g8f6", "f3g1", "e7e6", "g1f3", "f6g8"}));
  EXPECT_FALSE(drawn(board.position));

  // The clock reaching 100 draws; a capture at 99 does not.
  ASSERT_TRUE(board.set("4k3/8/8/8/8/8/3p4/4K3 w - - 99 80"));
  ASSERT_TRUE(play(board, {"e1f1"}));
  EXPECT_TRUE(drawn(board.position));
  ASSERT_TRUE(board.set("4k3/8/8/8/8/8/3p4/4K3 w - - 99 80"));
  ASSERT_TRUE(play(board, {"e1d2"}));
  EXPECT_FALSE(drawn(board.position));
  ASSERT_TRUE(board.set("4k3/8/8/8/8/8/3p4/4K3 w - - 98 80"));
  ASSERT_TRUE(play(board, {"e1f1"}));
  EXPECT_FALSE(drawn(board.position));

  // Null moves take part in repetitions; the draw bits are added to the copied flags.
  ASSERT_TRUE(board.set(start));
  ASSERT_TRUE(play(board, {"g1f3"}));
  makeNullMove(board.position, board.nextRecord());
  ASSERT_TRUE(play(board, {"f3g1"}));
  makeNullMove(board.position, board.nextRecord());
  EXPECT_EQ(board.position.state->key, startKey);
  EXPECT_TRUE(drawn(board.position));
  EXPECT_EQ(board.position.state->eval, -7);
}

// A search thread's copy keeps the keys that can still repeat.
TEST(Keys, CopiedPositionKeepsItsRepetitions) {
  TestBoard board;
  ASSERT_TRUE(play(board, {"e2e4", "g8f6", "g1f3", "f6g8"}));
  TestBoard copy;
  copyPosition(copy.position, board.position, &copy.records[0]);
  EXPECT_EQ(copy.position.state, &copy.records[0]);
  EXPECT_EQ(copy.position.state->previous, copy.position.state);
  EXPECT_EQ(diffSums(recordSums(copy.position), boardSums(copy.position)), "");
  EXPECT_EQ(board_checks::diffPlacement(copy.position), "");
  ASSERT_TRUE(play(copy, {"f3g1"}));
  EXPECT_TRUE(drawn(copy.position));
  EXPECT_EQ(board.position.historyCount, 4);  // the original is untouched
}

TEST(Keys, KeyTableEdgeCases) {
  EXPECT_EQ(castleKeys[0], 0u);
  for (int rights = 1; rights < 16; ++rights) {
    uint64_t combined = 0;
    for (int bit = 1; bit < 16; bit <<= 1)
      if (rights & bit) combined ^= castleKeys[bit];
    EXPECT_EQ(castleKeys[rights], combined) << rights;
    if ((rights & (rights - 1)) == 0) {
      EXPECT_NE(castleKeys[rights], 0u) << rights;
    }
  }
  EXPECT_EQ(sideKeys[White], ~0ull);
  EXPECT_EQ(sideKeys[Black], 0u);
  for (int file = 0; file < 6; ++file) EXPECT_NE(epKeys[file], 0u) << file;
  EXPECT_EQ(epKeys[6], 0u);
  EXPECT_EQ(epKeys[7], 0u);

  // An en-passant square on the g- or h-file adds nothing to the key; on the
  // e-file it does.
  struct Pair {
    const char* with;
    const char* without;
    bool sameKey;
  };
  const Pair pairs[] = {
      {"4k3/8/8/5pP1/8/8/8/4K3 w - f6 0 1", "4k3/8/8/5pP1/8/8/8/4K3 w - - 0 1", false},
      {"4k3/8/8/6pP/8/8/8/4K3 w - g6 0 1", "4k3/8/8/6pP/8/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 1", "4k3/8/8/6Pp/8/8/8/4K3 w - - 0 1", true},
  };
  for (const Pair& pair : pairs) {
    TestBoard with(pair.with), without(pair.without);
    EXPECT_NE(with.position.state->epSquare, NoSquare) << pair.with;
    EXPECT_EQ(with.position.state->key == without.position.state->key, pair.sameKey) << pair.with;
    EXPECT_EQ(with.position.state->pawnKey, without.position.state->pawnKey) << pair.with;
  }

  // Tables pinned by their definition: mirrored knights, full material, phase.
  EXPECT_EQ(psqTable[BlackKnight][56], -psqTable[WhiteKnight][0]);
  EXPECT_EQ(mgOf(psqTable[BlackKnight][56]), 148);
  EXPECT_EQ(egOf(psqTable[BlackKnight][56]), 56);
  TestBoard start;
  EXPECT_EQ(start.position.state->material[0] + start.position.state->material[1], 0);
  EXPECT_EQ(start.position.state->phase, 128 | 64 << PhaseFieldBits | 64 << (2 * PhaseFieldBits));
}

}  // namespace
