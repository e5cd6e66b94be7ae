// Piece counts of both sides in one place, for the material-table rules.
#pragma once

#include "board/keys.h"
#include "board/position.h"

struct MaterialCounts {
  int pawns[2], knights[2], bishops[2], rooks[2], queens[2];
  int pieces[2];  // knights, bishops, rooks and queens
  int units[2];   // phase units: minor 4, rook 12, queen 24
};

inline MaterialCounts countMaterial(const Position& p) {
  MaterialCounts m;
  for (int c = 0; c < 2; ++c) {
    m.pawns[c] = p.pieceCount[WhitePawn + c];
    m.knights[c] = p.pieceCount[WhiteKnight + c];
    m.bishops[c] = p.pieceCount[WhiteBishop + c];
    m.rooks[c] = p.pieceCount[WhiteRook + c];
    m.queens[c] = p.pieceCount[WhiteQueen + c];
    m.pieces[c] = p.pieceCount[c];
    m.units[c] = phaseOfColour(p.state->phase, c);
  }
  return m;
}

inline bool oppositeBishops(int bishopColours) { return bishopColours == 6 || bishopColours == 9; }
