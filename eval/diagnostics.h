// The evaluation taken apart for the console's "eval" and "psq" commands:
// rows of white and black terms, computed by the routines the search runs.
#pragma once

#include "board/types.h"

struct EvalInfo;
struct Position;

struct EvalTermRow {
  const char* name = "";
  PackedScore white = 0;  // both from white's view: black terms are normally negative
  PackedScore black = 0;
};

struct EvalTable {
  int phase = 0;
  EvalTermRow rows[16];
  int rowCount = 0;
  PackedScore totalWhite = 0, totalBlack = 0;
  bool pawnRace = false;  // one side has only pawns and king, the other a passed pawn
  int materialBonus = 0;  // what the material table adds beyond the plain piece values
  int finalScore = 0;     // white's view, before scaling
  int whiteScale = 128, blackScale = 128;
};

// The term table of the position's current record: material, pawns, the
// castling rights and kings on opposite wings when they score, each piece
// type (king safety in the king row), passed pawns, development and space,
// and multiple threats when there are any. The rows add up to what the
// evaluation computes. Leaves the record's attack data as a full
// evaluation does.
void computeEvalTable(EvalInfo& info, Position& position, EvalTable& table);

// The piece-square sums by piece type, and the phase to taper them with.
void computePsqTable(EvalInfo& info, const Position& position, EvalTable& table);
