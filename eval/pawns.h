// The pawn table: everything that depends only on the pawns, the two king
// squares and the castling rights, cached per thread under `pawnKey`.
#pragma once

#include <cstdint>

#include "board/types.h"

struct EvalInfo;

struct PawnEntry {
  uint64_t key = 0;       // the full pawnKey; a zero-filled entry is empty
  PackedScore score = 0;  // structure, castling and opposite-wing terms, white's view
  int16_t shelter[2] = {0, 0};  // [c]: shelter and storm penalty of king c (mg)
  uint8_t pawnsOnColour[2][2] = {};  // [0 light, 1 dark][c]: weighted pawn counts
  uint8_t passedFiles[2] = {0, 0};   // [c]: bit f when c has a passed pawn on file f
  uint8_t pawnFiles[2] = {0, 0};     // [c]: bit f when c has a pawn on file f
};
static_assert(sizeof(PawnEntry) == 24);

// Sets info.pawnEntry to the entry of the current structure, filling it on a
// miss; counts probes and hits.
void probePawns(EvalInfo& info);
