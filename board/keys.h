// Hash keys from the engine's fixed lagged generator, and the tables derived
// from piece values: packed piece-square values, material values and phase
// weights. Native books store these keys, so they are a file format.
#pragma once

#include "board/types.h"

extern uint64_t pieceKeys[16][64];
extern uint64_t castleKeys[16];
extern uint64_t sideKeys[2];
extern uint64_t epKeys[8];
extern PackedScore psqTable[16][64];
// Material values, middlegame and endgame: the one home of these numbers.
constexpr PackedScore PawnValue = pack(202, 280);
constexpr PackedScore KnightValue = pack(672, 832);
constexpr PackedScore BishopValue = pack(727, 866);
constexpr PackedScore RookValue = pack(1075, 1458);
constexpr PackedScore QueenValue = pack(2188, 2841);
// By piece code, negative for black.
extern const PackedScore pieceValue[16];
extern const int32_t phaseWeight[16];

// The phase sum of a record packs three fields: the weight of all pieces,
// then white's, then black's. Each is wide enough for the most promoted
// material a side may have (nine queens and more), so none runs into the next.
constexpr int PhaseFieldBits = 10;
constexpr int32_t PhaseFieldMask = (1 << PhaseFieldBits) - 1;
constexpr int32_t phaseOfColour(int32_t phase, int colour) {
  return (phase >> (PhaseFieldBits * (1 + colour))) & PhaseFieldMask;
}

// The additive lagged generator over 55 64-bit words.
struct LaggedGenerator {
  uint64_t s[55];
  int j = 23;
  int k = 54;
};
void seedGenerator(LaggedGenerator& generator);
uint32_t next32(LaggedGenerator& generator);
uint64_t next64(LaggedGenerator& generator);

void initKeys();
void initPsq();
