// Node entry with its periodic time check, the quiescence delta table and
// the capture targets it trims.
#include "search/node.h"

#include "board/attacks.h"
#include "board/keys.h"
#include "eval/taper.h"
#include "search/splitpoint.h"

DeltaRow deltaTable[DeltaRows];

namespace {

// The delta table has a row per four phase points, read by phase >> 2.
constexpr int DeltaPhaseStep = 4, DeltaPhaseShift = 2;
// What a capture of each class can win (the minors at the bishop's value),
// tapered by phase; a class leaves the targets once the value plus the
// margin stays below the bound, and an attacked dropped piece lifts the best
// score to the base plus the bonus.
constexpr int DeltaPawnMargin = 128, DeltaPawnBonus = 64;
constexpr int DeltaMinorMargin = 256, DeltaMinorBonus = 128;
constexpr int DeltaRookMargin = 205, DeltaRookBonus = 102;

constexpr int FloorLog2Size = 256;  // floorLog2 serves 1..255
uint8_t floorLog2Table[FloorLog2Size];

}  // namespace

int floorLog2(int n) { return floorLog2Table[n & (FloorLog2Size - 1)]; }

void initSearchTables() {
  floorLog2Table[0] = 0;
  for (int n = 1; n < FloorLog2Size; ++n)
    floorLog2Table[n] = uint8_t(31 - __builtin_clz(unsigned(n)));
  for (int row = 0; row < DeltaRows; ++row) {
    int phase = DeltaPhaseStep * row;
    int pawn = taper(phase, PawnValue);
    int minor = taper(phase, BishopValue);
    int rook = taper(phase, RookValue);
    deltaTable[row] = {pawn + DeltaPawnMargin, pawn + DeltaPawnBonus, minor + DeltaMinorMargin,
                       minor + DeltaMinorBonus, rook + DeltaRookMargin, rook + DeltaRookBonus};
  }
}

bool enterNode(SearchThread& t) {
  if (stopped(t)) return false;
  // A refuted split point anywhere above: everything below it unwinds.
  if (isCutOffAbove(t.currentSplitPoint)) {
    t.stop.store(true, std::memory_order_relaxed);
    return false;
  }
  countNode(t);
  if (t.index == 0 &&
      (t.nodes.load(std::memory_order_relaxed) & uint64_t(searchContext.pollMask)) == 0 &&
      timeCheckStops()) {
    // Every thread must stop, whatever the hook did itself; in the first
    // iteration the stop waits for its end.
    raiseSearchStop();
    return !stopped(t);
  }
  return true;
}

Bitboard trimTargets(const Position& p, int value, int bonusBase, int bound, int& best) {
  const int us = p.sideToMove, them = p.opponent;
  Bitboard targets = p.pieces[them];
  if (p.pieceCount[us] == 0) return targets;
  const DeltaRow& row = deltaTable[p.state->gamePhase >> DeltaPhaseShift];
  const Bitboard attacked = p.state->attacks[us];
  if (value + row.pawnMargin >= bound) return targets;
  const Bitboard pawns = p.pieces[makePiece(PawnType, them)];
  const Bitboard aboutToPromote =
      pawns & rankMask[them == White ? WhiteSeventhRank : BlackSeventhRank];
  targets &= ~(pawns & ~aboutToPromote);
  if ((attacked & pawns) && bonusBase + row.pawnBonus > best) best = bonusBase + row.pawnBonus;
  if (value + row.minorMargin >= bound) return targets;
  const Bitboard minors =
      p.pieces[makePiece(KnightType, them)] | p.pieces[makePiece(BishopType, them)];
  targets &= ~minors;
  if ((attacked & minors) && bonusBase + row.minorBonus > best) best = bonusBase + row.minorBonus;
  if (value + row.rookMargin >= bound) return targets;
  const Bitboard rooks = p.pieces[makePiece(RookType, them)];
  targets &= ~rooks;
  if ((attacked & rooks) && bonusBase + row.rookBonus > best) best = bonusBase + row.rookBonus;
  return targets;
}
