// Node entry with its periodic time check, the quiescence delta table and
// the capture targets it trims.
#include "search/node.h"

#include "board/attacks.h"
#include "eval/taper.h"
#include "search/splitpoint.h"

DeltaRow deltaTable[33];

namespace {
uint8_t floorLog2Table[256];
}

int floorLog2(int n) { return floorLog2Table[n & 255]; }

void initSearchTables() {
  floorLog2Table[0] = 0;
  for (int n = 1; n < 256; ++n) floorLog2Table[n] = uint8_t(31 - __builtin_clz(unsigned(n)));
  for (int row = 0; row <= 32; ++row) {
    int phase = 4 * row;
    int pawn = taper(phase, pack(202, 280));
    int minor = taper(phase, pack(727, 866));
    int rook = taper(phase, pack(1075, 1458));
    deltaTable[row] = {pawn + 128, pawn + 64, minor + 256, minor + 128, rook + 205, rook + 102};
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
  if (t.index == 0 && (t.nodes.load(std::memory_order_relaxed) & uint64_t(searchContext.pollMask)) == 0 &&
      timeCheckStops()) {
    // Every thread must stop, whatever the hook did itself; in the first
    // iteration the stop waits for its end.
    raiseThreadStops();
    return !stopped(t);
  }
  return true;
}

Bitboard trimTargets(const Position& p, int value, int bonusBase, int bound, int& best) {
  const int us = p.sideToMove, them = p.opponent;
  Bitboard targets = p.pieces[them];
  if (p.pieceCount[us] == 0) return targets;
  const DeltaRow& row = deltaTable[p.state->gamePhase >> 2];
  const Bitboard attacked = p.state->attacks[us];
  if (value + row.pawnMargin >= bound) return targets;
  const Bitboard pawns = p.pieces[makePiece(PawnType, them)];
  const Bitboard aboutToPromote = pawns & rankMask[them == White ? 6 : 1];
  targets &= ~(pawns & ~aboutToPromote);
  if ((attacked & pawns) && bonusBase + row.pawnBonus > best) best = bonusBase + row.pawnBonus;
  if (value + row.minorMargin >= bound) return targets;
  const Bitboard minors = p.pieces[makePiece(KnightType, them)] | p.pieces[makePiece(BishopType, them)];
  targets &= ~minors;
  if ((attacked & minors) && bonusBase + row.minorBonus > best) best = bonusBase + row.minorBonus;
  if (value + row.rookMargin >= bound) return targets;
  const Bitboard rooks = p.pieces[makePiece(RookType, them)];
  targets &= ~rooks;
  if ((attacked & rooks) && bonusBase + row.rookBonus > best) best = bonusBase + row.rookBonus;
  return targets;
}
