// The KPK and KQKP win/draw tables, decoded at start-up from the program's
// constant data and read-only afterwards (shared by all threads).
//
// KPK: the pawn side is white, the pawn on files a-d; bit 1 = the pawn side
// wins, 0 = draw or an impossible position.
// KQKP: the queen side is white, the black pawn on a2 or c2, the black king on
// ranks 1-4; bit 1 = draw, 0 = the queen side wins, the pawn side wins, or an
// impossible position.
// Bits count from the least significant bit of byte 0.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int KpkBytes = 24576;   // 196,608 bits
constexpr int KqkpBytes = 65536;  // two halves of 262,144 bits: pawn on a2, on c2

extern uint8_t kpkBits[KpkBytes];
extern uint8_t kqkpBits[KqkpBytes];

// sideToMove: 0 when the pawn side (KPK) or the queen side (KQKP) moves.
constexpr int kpkIndex(Square whiteKing, Square blackKing, Square pawn, int sideToMove) {
  const int pawnIndex = 4 * (rankOf(pawn) - 1) + fileOf(pawn);
  return ((pawnIndex * 64 + whiteKing) * 64 + blackKing) * 2 + sideToMove;
}
// The bit index inside the half of the pawn's square (a2 or c2).
constexpr int kqkpIndex(Square whiteKing, Square blackKing, Square queen, int sideToMove) {
  return ((sideToMove * 32 + blackKing) * 64 + queen) * 64 + whiteKing;
}
constexpr int KqkpHalfBits = 262144;

// Decodes both blocks. A block that does not decode to its exact size ends
// the program with a message: the recognizers must never see an empty table.
void initBitbases();

// For positions already normalised as above.
bool kpkProbe(Square whiteKing, Square blackKing, Square pawn, int sideToMove);
bool kqkpProbe(Square whiteKing, Square blackKing, Square queen, Square pawn, int sideToMove);
