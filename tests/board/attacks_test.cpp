// Attack tables: every magic look-up against a plain ray walk, and the square
// pair and file-set tables at the cases that tell a wrong edge rule.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/bitops.h"

namespace {

Bitboard bits(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= squareBit[makeSquare(s[0] - 'a', s[1] - '1')];
  return b;
}
Square sq(const char* s) { return makeSquare(s[0] - 'a', s[1] - '1'); }

Bitboard slowSlider(Square s, Bitboard occupied, bool bishop) {
  const int rook[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int diagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  Bitboard result = 0;
  for (const auto& step : bishop ? diagonal : rook)
    for (int f = fileOf(s) + step[0], r = rankOf(s) + step[1]; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += step[0], r += step[1]) {
      result |= squareBit[makeSquare(f, r)];
      if (occupied & squareBit[makeSquare(f, r)]) break;
    }
  return result;
}

// Every occupancy of every mask: a multiplier that lets two subsets with
// different attack sets share an index shows up here.
TEST(Attacks, MagicLookUpsMatchARayWalkForEveryOccupancy) {
  for (int bishop = 0; bishop < 2; ++bishop)
    for (Square s = 0; s < 64; ++s) {
      const Bitboard mask = bishop ? bishopMask[s] : rookMask[s];
      ASSERT_EQ(64 - popCount(mask), bishop ? bishopShift[s] : rookShift[s]) << s;
      Bitboard subset = 0;
      do {
        const Bitboard outside = ~mask & 0x8100000000000081ull;  // squares the mask ignores
        const Bitboard occupancy = subset | outside;
        const Bitboard got = bishop ? bishopAttacksFrom(s, occupancy) : rookAttacksFrom(s, occupancy);
        ASSERT_EQ(got, slowSlider(s, occupancy, bishop)) << (bishop ? "bishop " : "rook ") << s << " " << subset;
        subset = (subset - mask) & mask;
      } while (subset);
    }
  EXPECT_EQ(rookAttacksFrom(sq("a1"), 0), (fileMask[0] | rankMask[0]) & ~squareBit[0]);
  EXPECT_EQ(popCount(rookAttacksFrom(sq("a1"), 0)), 14);
  EXPECT_EQ(rookAttacksFrom(sq("a1"), bits({"a4"})), bits({"a2", "a3", "a4"}) | (rankMask[0] & ~squareBit[0]));
  EXPECT_EQ(popCount(rookMask[sq("a1")]), 12);
}

TEST(Attacks, LeaperTables) {
  struct Case {
    const char* name;
    Bitboard got, want;
  };
  const Case cases[] = {
      {"knight a1", knightAttackTable[sq("a1")], bits({"b3", "c2"})},
      {"knight h8", knightAttackTable[sq("h8")], bits({"g6", "f7"})},
      {"knight b7", knightAttackTable[sq("b7")], bits({"a5", "c5", "d6", "d8"})},
      {"king h1", kingAttackTable[sq("h1")], bits({"g1", "g2", "h2"})},
      {"king a5", kingAttackTable[sq("a5")], bits({"a4", "b4", "b5", "a6", "b6"})},
      {"white pawn h2", pawnAttackTable[White][sq("h2")], bits({"g3"})},
      {"white pawn a8", pawnAttackTable[White][sq("a8")], 0},
      {"black pawn a7", pawnAttackTable[Black][sq("a7")], bits({"b6"})},
      {"black pawn e1", pawnAttackTable[Black][sq("e1")], 0},
      {"pawn set", whitePawnAttacksOf(bits({"a2", "h2"})), bits({"b3", "g3"})},
      {"black pawn set", blackPawnAttacksOf(bits({"a7", "h7"})), bits({"b6", "g6"})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Attacks, SquarePairTables) {
  EXPECT_EQ(between[sq("a1")][sq("h8")], bits({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(between[sq("h8")][sq("a1")], bits({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(between[sq("a1")][sq("b3")], 0u);
  EXPECT_EQ(between[sq("a1")][sq("a2")], 0u);
  EXPECT_EQ(between[sq("h1")][sq("h5")], bits({"h2", "h3", "h4"}));
  EXPECT_EQ(notBeyond[sq("a1")][sq("c3")], ~bits({"d4", "e5", "f6", "g7", "h8"}));
  EXPECT_EQ(notBeyond[sq("a1")][sq("b3")], ~0ull);
  EXPECT_EQ(notBeyond[sq("e8")][sq("e2")], ~bits({"e1"}));
  EXPECT_EQ(notBeyond[sq("h4")][sq("e4")], ~bits({"a4", "b4", "c4", "d4"}));
  EXPECT_EQ(notBeyond[sq("c3")][sq("b2")], ~bits({"a1"}));

  struct Line {
    const char *a, *b;
    int code;
  };
  const Line lines[] = {{"e4", "a4", 17}, {"a4", "e4", 1}, {"c1", "h6", 8}, {"h1", "a8", 4},
                        {"a8", "h1", 20}, {"h8", "a1", 24}, {"e1", "e8", 2}, {"e8", "e1", 18},
                        {"a1", "b3", 0},  {"d4", "d4", 0},  {"a1", "h7", 0}};
  for (const Line& l : lines) EXPECT_EQ(direction[sq(l.a)][sq(l.b)], l.code) << l.a << l.b;
  EXPECT_EQ(directionStep[20], -7);
  EXPECT_EQ(directionStep[2], 8);
  EXPECT_EQ(distance[sq("a1")][sq("h8")], 7);
  EXPECT_EQ(distance[sq("b2")][sq("d3")], 2);
}

TEST(Attacks, PawnAndFileSetMasks) {
  EXPECT_EQ(epAdjacent[sq("a4")], bits({"b4"}));
  EXPECT_EQ(epAdjacent[sq("e5")], bits({"d5", "f5"}));
  EXPECT_EQ(epAdjacent[sq("e3")], 0u);
  EXPECT_EQ(forwardFile[White][sq("e6")], bits({"e7", "e8"}));
  EXPECT_EQ(forwardFile[Black][sq("b2")], bits({"b1"}));
  EXPECT_EQ(passedMask[White][sq("a6")], bits({"a7", "a8", "b7", "b8"}));
  EXPECT_EQ(fileIslands[0b10110101], 3);
  EXPECT_EQ(fileIslands[0], 0);
  EXPECT_EQ(filesApart[3][0b00000011], 1);
  EXPECT_EQ(filesApart[3][0], 2);
  EXPECT_EQ(filesApart[2][0b00000011], 0);
  EXPECT_EQ(lowestFile[0], 8);
  EXPECT_EQ(highestFile[0b01000010], 6);
  EXPECT_EQ(shelterFiles[0][0], fileMask[0]);
  EXPECT_EQ(shelterFiles[7][0], fileMask[7]);
  EXPECT_EQ(shelterFiles[4][0], fileMask[5]);
  EXPECT_EQ(wingHigh[0][1], fileMask[0] & (rankMask[5] | rankMask[6]));
}

}  // namespace
