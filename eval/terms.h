// The term groups of the full evaluation in the one order that both the
// search and the "eval" table walk: the search sums them, the table keeps
// each row's white and black parts.
#pragma once

#include "board/types.h"

struct EvalInfo;
struct MaterialEntry;
struct Position;
struct PlyState;

// A term group's part of each colour, both from white's view (black's part
// is normally negative).
struct ColourTerms {
  PackedScore white = 0;
  PackedScore black = 0;
};

// The rows of the "eval" table that the term groups fill, in table order.
// The piece rows hold the piece routines' terms; the table adds the
// piece-square sums to them.
enum TermRow {
  PawnRow,         // the structure without the king terms, and blocked pawns
  CastlingRow,     // the castling rights
  KingWingsRow,    // pawns on a king's wing when the kings are on opposite wings
  KnightRow,
  BishopRow,
  RookRow,
  QueenRow,
  KingRow,         // king safety, with the pawn shelter
  PassedPawnRow,   // the passers' terms that depend on the pieces
  DevelopmentRow,  // development and space
  HangingRow,      // several pieces under attack at once
  TermRowCount
};

// The terms of the full evaluation after the material table's value, summed
// into info.score (white's view) from the piece-square sum on. Fills the
// scratch of the record and the current record's attack, check and pin data.
// Returns false, with the sum unfinished, when the side that just moved can
// be mated by a queen contact check: the search scores the mate instead.
bool sumTermGroups(EvalInfo& info, Position& position, PlyState& st, const MaterialEntry& entry);

// The same walk adding each group to its row instead (rows start zeroed):
// the pawn entry taken apart, no piece-square sums, and no stop at a mate
// threat. Leaves the records as sumTermGroups does.
void itemizeTermGroups(EvalInfo& info, Position& position, PlyState& st, const MaterialEntry& entry,
                       ColourTerms (&rows)[TermRowCount]);
