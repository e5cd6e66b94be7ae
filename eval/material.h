// The material table: what the evaluation derives from the material alone
// (balance with imbalance terms, game phase, space weight, drawish-material
// scale factors, search flags, endgame recognizer), computed once per
// material configuration. Also the registry of named endgames.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;
struct MaterialEntry;

// Decides the value of the position (true; `value` from the side to move's
// view) or only adjusts scale = {whiteScale, blackScale} (false).
using Recognizer = bool (*)(Position& position, MaterialEntry& entry, int& value, int* scale);

struct MaterialEntry {
  Recognizer recognizer = nullptr;
  uint32_t key = 0;  // the whole material hash
  int32_t flags = 0;  // the material bits of EvalFlag
  int32_t phase = 0;  // 0..128
  int16_t value = 0;  // balance, tapered and scaled, white's view
  int16_t spaceWeight = 0;
  uint8_t whiteScale = 128;  // applied when the evaluation favours white
  uint8_t blackScale = 128;
};

struct RecognizerEntry {
  uint32_t signature = 0;  // materialKey of the endgame
  Recognizer recognizer = nullptr;
};

struct RecognizerRegistry {
  RecognizerEntry entries[32];
  int count = 0;
};

struct MaterialSignature {
  uint32_t signature = 0;  // first-named king white
  uint32_t swapped = 0;    // colours exchanged
};

extern RecognizerRegistry recognizers;
extern PackedScore bishopPairBonus[16];  // by bishopColours

// The material hash: materialKey, made distinct for bishop square colours.
uint32_t materialHash(const Position& position);
// A new entry marks material of at most `tablebaseMen` men (kings included)
// for tablebase probes inside the search; 0 marks none.
MaterialEntry* probeMaterial(const Position& position, MaterialEntry* table, int tablebaseMen);
// Gives every slot a key that cannot index it, so that no hash is taken for a
// hit before the slot has been filled.
void markMaterialTableEmpty(MaterialEntry* table);

// Scale factors for drawish material (128 = unchanged). fewPawnsScale is for
// a side with at most one pawn.
int fewPiecesScale(const Position& position);
int fewPawnsScale(const Position& position, int side);

// "KRPKR" and the like to materialKey values; letters that name no piece are
// skipped.
MaterialSignature materialSignature(const char* name);
void initRecognizers();
