// The pawn table: everything that depends only on the pawns, the two king
// squares and the castling rights, cached per thread under `pawnKey`.
#pragma once

#include <cstdint>

#include "board/types.h"

struct EvalInfo;
struct Position;

struct PawnEntry {
  uint64_t key = 0;       // the full pawnKey; a zero-filled entry is empty
  PackedScore score = 0;  // structure, castling and opposite-wing terms, white's view
  int16_t shelter[2] = {0, 0};  // [c]: shelter and storm penalty of king c (mg)
  uint8_t pawnsOnColour[2][2] = {};  // [0 light, 1 dark][c]: weighted pawn counts
  uint8_t passedFiles[2] = {0, 0};   // [c]: bit f when c has a passed pawn on file f
  uint8_t pawnFiles[2] = {0, 0};     // [c]: bit f when c has a pawn on file f
};
static_assert(sizeof(PawnEntry) == 24);

// The passed-pawn bonus by the pawn's own rank; the passed-pawn terms read it too.
extern const PackedScore passedBonus[8];

// Sets info.pawnEntry to the entry of the current structure, filling it on a
// miss; counts probes and hits.
void probePawns(EvalInfo& info);

// The structure terms of Us's pawns from Us's own view (white adds them to
// the entry's score, black subtracts them), filling the entry's file,
// passer and square-colour summaries of Us as they go.
template <int Us>
PackedScore pawnTerms(const Position& position, PawnEntry& entry);

// The pawn entry's terms of the castling rights and of kings on opposite
// wings, each colour's part (white's view: black's is normally negative).
// The rights are worth a bonus each; with the kings on opposite wings, every
// pawn on a king's wing counts for that king's side.
PackedScore castlingRightsTerm(int rights, int colour);
PackedScore oppositeWingsTerm(const Position& position, int colour);

// The shelter and storm penalty (mg) the king of `colour` would have on
// `square` with the current pawns.
int kingShelter(const Position& position, int colour, Square square);
