// Pawnless endings of two kings and at most one piece a side, solved exactly
// for both sides to move. The promotions of KPK and KQKP end in these.
#pragma once

#include <vector>

#include "tools/bitbases/men.h"
#include "tools/bitbases/retrograde.h"

struct PawnlessTable {
  PieceSet pieces;
  std::vector<Value> values;
};

// The tables one side's capture leads to; for a single piece, the other one
// is the bare kings (a draw) and may be null.
struct CaptureTables {
  const PawnlessTable* afterWhiteCaptures = nullptr;  // the black piece gone
  const PawnlessTable* afterBlackCaptures = nullptr;  // the white piece gone
};

PawnlessTable solvePawnless(PieceSet pieces, CaptureTables captures);

// Any legal placement of the table's men; the table's own symmetry is
// applied here.
Value pawnlessValue(const PawnlessTable& table, const Men& men);
