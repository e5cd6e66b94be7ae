// Capture keys, history bounds and the tables built from the piece-square
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/keys.h"
#include "search/ordering.h"

namespace {

// Victim rows (none, pawn .. queen) by mover columns (pawn, knight, bishop,
// rook, queen, king).
constexpr int expectedKeys[6][6] = {
    {14, 13, 12, 11, 10, 16}, {30, 29, 28, 27, 26, 25}, {46, 45, 44, 43, 42, 41},
    {62, 61, 60, 59, 58, 57}, {78, 77, 76, 75, 74, 73}, {94, 93, 92, 91, 90, 89},
};
constexpr int typeColumns[6] = {PawnType, KnightType, BishopType, RookType, QueenType, KingType};

TEST(Ordering, CaptureKeys) {
  for (int v = 0; v < 6; ++v)
    for (int m = 0; m < 6; ++m)
      for (int moverColour = 0; moverColour < 2; ++moverColour) {
        const PieceCode mover = makePiece(typeColumns[m], moverColour);
        const PieceCode victim = v == 0 ? NoPiece : makePiece(typeColumns[v - 1], 1 - moverColour);
        EXPECT_EQ(captureKey[mover][victim], expectedKeys[v][m]) << mover << " takes " << victim;
        const Move move = encodeMove(12, 28, mover, victim);
        EXPECT_EQ(captureKeyOf(move), uint32_t(expectedKeys[v][m])) << mover << " takes " << victim;
      }
}

// The learned table is global: each test that changes it restores it.
struct SavedHistory {
  uint16_t saved[16][64];
  SavedHistory() { std::memcpy(saved, historyTable, sizeof saved); }
  ~SavedHistory() { std::memcpy(historyTable, saved, sizeof saved); }
};

TEST(Ordering, HistoryStaysInRange) {
  SavedHistory guard;
  const Move move = encodeMove(6, 21, WhiteKnight);
  historyTable[WhiteKnight][21] = 0;
  historyGood(move, 8);
  EXPECT_EQ(historyOf(move), (65280u * 8) >> 8);
  historyGood(move, 256);
  EXPECT_EQ(historyOf(move), 65280u);
  historyBad(move, 256);
  EXPECT_EQ(historyOf(move), 0u);

  std::mt19937 random(7);
  const Move moves[3] = {move, encodeMove(52, 36, BlackPawn), encodeMove(4, 6, WhiteKing)};
  for (int i = 0; i < 100000; ++i) {
    const Move m = moves[random() % 3];
    const int depth = int(random() % 300);  // beyond 255 as well: deep nodes must not wrap
    if (random() % 2)
      historyGood(m, depth);
    else
      historyBad(m, depth);
    ASSERT_LE(historyOf(m), 65280u) << "update " << i << " depth " << depth;
  }
}

// Black's rows are white's mirrored: the tables must not favour one colour.
TEST(Ordering, TablesAreColourSymmetric) {
  SavedHistory guard;
  for (int phase : {0, 64, 128}) {
    initOrderingTables(phase);
    for (PieceCode c = WhitePawn; c <= WhiteQueen; c += 2)
      for (Square t = 0; t < 64; ++t) {
        ASSERT_EQ(historyTable[c][t], historyTable[c + 1][t ^ 56]) << c << " " << t;
        for (Square f = 0; f < 64; ++f) {
          const int white = gainOf(encodeMove(f, t, c));
          ASSERT_GE(white, 0);
          ASSERT_EQ(white, gainOf(encodeMove(f ^ 56, t ^ 56, c + 1))) << c << " " << f << "-" << t;
        }
      }
  }
  // A knight from the corner to the centre gains, the way back does not.
  EXPECT_GT(gainOf(encodeMove(0, 18, WhiteKnight)), 0);
  EXPECT_EQ(gainOf(encodeMove(18, 0, WhiteKnight)), 0);
}

}  // namespace
