// Attack tables: leapers by square, sliders by magic multiplication, square
// pair tables for lines and distances, and the pawn-structure masks built with
// them. Filled once by initAttackTables and read-only afterwards.
#pragma once

#include "board/types.h"

struct Position;

// ---- constant masks -------------------------------------------------------------
namespace attacks_detail {
constexpr Bitboard FileA = 0x0101010101010101ull;
constexpr Bitboard Rank1 = 0xFFull;
}  // namespace attacks_detail

inline constexpr auto squareBit = [] {
  struct { Bitboard v[64]; constexpr Bitboard operator[](int s) const { return v[s]; } } t{};
  for (int s = 0; s < 64; ++s) t.v[s] = 1ull << s;
  return t;
}();

constexpr Bitboard rankMaskOf(int r) { return attacks_detail::Rank1 << (8 * r); }
constexpr Bitboard fileMaskOf(int f) { return attacks_detail::FileA << f; }

struct FileRankTable {
  Bitboard v[8];
  constexpr Bitboard operator[](int i) const { return v[i]; }
};

inline constexpr FileRankTable rankMask = [] {
  FileRankTable t{};
  for (int r = 0; r < 8; ++r) t.v[r] = rankMaskOf(r);
  return t;
}();
inline constexpr FileRankTable fileMask = [] {
  FileRankTable t{};
  for (int f = 0; f < 8; ++f) t.v[f] = fileMaskOf(f);
  return t;
}();
inline constexpr FileRankTable adjacentFiles = [] {
  FileRankTable t{};
  for (int f = 0; f < 8; ++f)
    t.v[f] = (f > 0 ? fileMaskOf(f - 1) : 0) | (f < 7 ? fileMaskOf(f + 1) : 0);
  return t;
}();
inline constexpr FileRankTable fileAndAdjacent = [] {
  FileRankTable t{};
  for (int f = 0; f < 8; ++f) t.v[f] = adjacentFiles[f] | fileMaskOf(f);
  return t;
}();
inline constexpr FileRankTable filesLeftOf = [] {
  FileRankTable t{};
  for (int f = 0; f < 8; ++f)
    for (int g = 0; g < f; ++g) t.v[f] |= fileMaskOf(g);
  return t;
}();
inline constexpr FileRankTable filesRightOf = [] {
  FileRankTable t{};
  for (int f = 0; f < 8; ++f)
    for (int g = f + 1; g < 8; ++g) t.v[f] |= fileMaskOf(g);
  return t;
}();
inline constexpr FileRankTable ranksAbove = [] {
  FileRankTable t{};
  for (int r = 0; r < 8; ++r)
    for (int q = r + 1; q < 8; ++q) t.v[r] |= rankMaskOf(q);
  return t;
}();
inline constexpr FileRankTable ranksBelow = [] {
  FileRankTable t{};
  for (int r = 0; r < 8; ++r)
    for (int q = 0; q < r; ++q) t.v[r] |= rankMaskOf(q);
  return t;
}();

// ---- tables built at start-up ------------------------------------------------------
extern Bitboard knightAttackTable[64];
extern Bitboard kingAttackTable[64];
extern Bitboard pawnAttackTable[2][64];

extern uint8_t direction[64][64];
extern int32_t directionStep[32];
extern uint8_t distance[64][64];
extern Bitboard between[64][64];
extern Bitboard notBeyond[64][64];

extern Bitboard bishopMask[64], rookMask[64];
extern const Bitboard bishopMagic[64], rookMagic[64];
extern const uint8_t bishopShift[64], rookShift[64];
// Each square's part of the slider tables (indexed by the magic product).
// The tables, 840 KB written at start-up, share one block on a large-page
// boundary, which the system may back with a single large page: their first
// writes then cost one page fault instead of about 210.
extern const Bitboard* bishopAttackBase[64];
extern const Bitboard* rookAttackBase[64];

extern Bitboard bishopPseudo[64], rookPseudo[64], queenPseudo[64];

extern Bitboard forwardFile[2][64];
extern Bitboard passedMask[2][64];
extern Bitboard nearAdjacent[64];
extern Bitboard epAdjacent[64];
extern Bitboard shelterFiles[8][3];
extern Bitboard wingHigh[2][8];
extern Bitboard wingLow[2][8];

extern uint8_t lowestFile[256];
extern uint8_t highestFile[256];
extern uint8_t fileIslands[256];
extern uint8_t filesApart[8][256];

void initAttackTables();

// Line codes of `direction`.
constexpr int RankLine = 1, FileLine = 2, AntiDiagonalLine = 4, DiagonalLine = 8, TowardLower = 16;
constexpr int RookLines = RankLine | FileLine, BishopLines = AntiDiagonalLine | DiagonalLine;
constexpr int AnyLine = RookLines | BishopLines;  // the line, without its direction

inline Bitboard bishopAttacksFrom(Square s, Bitboard occupied) {
  return bishopAttackBase[s][((occupied & bishopMask[s]) * bishopMagic[s]) >> bishopShift[s]];
}
inline Bitboard rookAttacksFrom(Square s, Bitboard occupied) {
  return rookAttackBase[s][((occupied & rookMask[s]) * rookMagic[s]) >> rookShift[s]];
}
inline Bitboard queenAttacksFrom(Square s, Bitboard occupied) {
  return bishopAttacksFrom(s, occupied) | rookAttacksFrom(s, occupied);
}

// The squares a knight, bishop, rook, queen or king of that type attacks
// from s with the given occupancy; pawns attack by colour (pawnAttackTable).
inline Bitboard attacksOfType(int type, Square s, Bitboard occupied) {
  switch (type) {
    case KnightType: return knightAttackTable[s];
    case BishopType: return bishopAttacksFrom(s, occupied);
    case RookType: return rookAttacksFrom(s, occupied);
    case QueenType: return queenAttacksFrom(s, occupied);
    default: return kingAttackTable[s];
  }
}

inline Bitboard whitePawnAttacksOf(Bitboard pawns) {
  return ((pawns & ~fileMask[7]) << 9) | ((pawns & ~fileMask[0]) << 7);
}
inline Bitboard blackPawnAttacksOf(Bitboard pawns) {
  return ((pawns >> 7) & ~fileMask[0]) | ((pawns >> 9) & ~fileMask[7]);
}
template <int Us>
inline Bitboard pawnAttacksOf(Bitboard pawns) {
  return Us == White ? whitePawnAttacksOf(pawns) : blackPawnAttacksOf(pawns);
}
