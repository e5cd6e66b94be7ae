// Attack tables: every magic look-up against a plain ray walk, and the square
// pair and file-set tables at the cases that tell a wrong edge rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/bitops.h"

namespace {

// Builds a bitboard from square names such as "e4": the letter gives the file and the digit the
// rank, and each name must have at least two characters.
Bitboard bits(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= squareBit[makeSquare(s[0] - 'a', s[1] - '1')];
  return b;
}
Square sq(const char* s) { return makeSquare(s[0] - 'a', s[1] - '1'); }

// The reference for the magic tables: each of the four rays runs to the board edge and stops after
// the first occupied square, which is included in the result whatever its colour.
Bitboard slowSlider(Square s, Bitboard occupied, bool bishop) {
  const int rook[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int diagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  Bitboard result = 0;
  // Example: a rook on a1 with a4 occupied gets a2, a3 and a4 from the upward ray and b1 to h1
  // from the rightward ray, which is the expectation checked further down.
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
      // The shift must leave exactly popCount(mask) index bits, so that every subset of the mask
      // has a slot of its own in the table.
      ASSERT_EQ(64 - popCount(mask), bishop ? bishopShift[s] : rookShift[s]) << s;
      Bitboard subset = 0;
      do {
        // Squares outside the mask are added to the occupancy, and the look-up must give the same
        // attacks as the ray walk whatever they hold.
        const Bitboard outside = ~mask & 0x8100000000000081ull;  // squares the mask ignores
        const Bitboard occupancy = subset | outside;
        const Bitboard got =
            bishop ? bishopAttacksFrom(s, occupancy) : rookAttacksFrom(s, occupancy);
        ASSERT_EQ(got, slowSlider(s, occupancy, bishop))
            << (bishop ? "bishop " : "rook ") << s << " " << subset;
        // Steps through every subset of the mask, starting and ending at zero, so the do-while
        // covers the empty subset once. Example with mask 1010: 0 becomes 0010, then 1000, then
        // 1010, then 0.
        subset = (subset - mask) & mask;
      } while (subset);
    }
  EXPECT_EQ(rookAttacksFrom(sq("a1"), 0), (fileMask[0] | rankMask[0]) & ~squareBit[0]);
  // Seven squares on the a-file plus seven on the first rank.
  EXPECT_EQ(popCount(rookAttacksFrom(sq("a1"), 0)), 14);
  EXPECT_EQ(rookAttacksFrom(sq("a1"), bits({"a4"})),
            bits({"a2", "a3", "a4"}) | (rankMask[0] & ~squareBit[0]));
  // The mask leaves out the far edge squares: a2 to a7 and b1 to g1 give 12.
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

// direction, between and notBeyond of every pair against a walk along the line.
TEST(Attacks, SquarePairTablesForEveryPair) {
  for (Square a = 0; a < 64; ++a)
    for (Square b = 0; b < 64; ++b) {
      const int df = fileOf(b) - fileOf(a), dr = rankOf(b) - rankOf(a);
      // A pair shares a line when it is on the same file, rank or diagonal; a square paired with
      // itself gets code 0 and empty sets.
      const bool line = a != b && (df == 0 || dr == 0 || df == dr || df == -dr);
      int code = 0;
      Bitboard inside = 0, beyond = 0;
      if (line) {
        code = dr == 0     ? RankLine
               : df == 0   ? FileLine
               : df == -dr ? AntiDiagonalLine
                           : DiagonalLine;
        // The TowardLower bit marks that b has the lower square index; e4 to a4 and a4 to e4 in
        // the examples below differ only by this bit.
        if (b < a) code |= TowardLower;
        // Each step is the sign of the difference, so it is -1, 0 or 1.
        const int stepFile = (df > 0) - (df < 0), stepRank = (dr > 0) - (dr < 0);
        int f = fileOf(a) + stepFile, r = rankOf(a) + stepRank;
        // Collects only the squares strictly between a and b, so neighbouring squares give an
        // empty set.
        for (; makeSquare(f, r) != b; f += stepFile, r += stepRank)
          inside |= squareBit[makeSquare(f, r)];
        // The squares past b up to the edge; for pairs not on a line this set stays empty, so
        // notBeyond is all ones.
        for (f += stepFile, r += stepRank; f >= 0 && f < 8 && r >= 0 && r < 8;
             f += stepFile, r += stepRank)
          beyond |= squareBit[makeSquare(f, r)];
        // The table holds the change of square index per step, for example 9 for one step up and
        // to the right.
        ASSERT_EQ(directionStep[code], stepRank * 8 + stepFile);
      }
      ASSERT_EQ(direction[a][b], code) << a << " " << b;
      ASSERT_EQ(between[a][b], inside) << a << " " << b;
      ASSERT_EQ(notBeyond[a][b], ~beyond) << a << " " << b;
      // The number of king steps between the two squares.
      ASSERT_EQ(distance[a][b], std::max(std::abs(df), std::abs(dr))) << a << " " << b;
    }
}

// The cases that tell a wrong edge rule at a glance.
TEST(Attacks, SquarePairExamples) {
  EXPECT_EQ(between[sq("a1")][sq("h8")], bits({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(between[sq("h8")][sq("a1")], bits({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(between[sq("a1")][sq("b3")], 0u);
  EXPECT_EQ(between[sq("a1")][sq("a2")], 0u);
  EXPECT_EQ(notBeyond[sq("a1")][sq("c3")], ~bits({"d4", "e5", "f6", "g7", "h8"}));
  EXPECT_EQ(notBeyond[sq("a1")][sq("b3")], ~0ull);

  struct Line {
    const char *a, *b;
    int code;
  };
  const Line lines[] = {{"e4", "a4", 17}, {"a4", "e4", 1}, {"c1", "h6", 8}, {"h1", "a8", 4},
                        {"a8", "h1", 20}};
  for (const Line& l : lines) EXPECT_EQ(direction[sq(l.a)][sq(l.b)], l.code) << l.a << l.b;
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
  // The empty file set gives 8, one past the last file.
  EXPECT_EQ(lowestFile[0], 8);
  // The files set here are 1 and 6, so the highest is 6.
  EXPECT_EQ(highestFile[0b01000010], 6);
  EXPECT_EQ(shelterFiles[0][0], fileMask[0]);
  EXPECT_EQ(shelterFiles[7][0], fileMask[7]);
  EXPECT_EQ(shelterFiles[4][0], fileMask[5]);
  EXPECT_EQ(wingHigh[0][1], fileMask[0] & (rankMask[5] | rankMask[6]));
}

}  // namespace
