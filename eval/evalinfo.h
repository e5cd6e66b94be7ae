// The per-thread evaluation record: scratch data of one evaluation, the
// thread's three caches (material table, pawn table, evaluation cache) and
// its statistics counters.
#pragma once

#include <cstdint>

#include "board/types.h"

struct Position;
struct PlyState;
struct MaterialEntry;
struct PawnEntry;

constexpr int MaterialTableSize = 1024;
constexpr int PawnTableSize = 65536;
constexpr int EvalCacheSize = 32768;

struct EvalInfo {
  Position* position = nullptr;
  PlyState* state = nullptr;
  PackedScore score = 0;  // running sum of the terms, white's view
  // Scratch of one full evaluation, [colour]. `attacked` grows as the term
  // groups run, so each group sees what the earlier ones added.
  Bitboard attacked[2] = {0, 0};
  Bitboard pawnAttacks[2] = {0, 0};
  Bitboard kingAttacks[2] = {0, 0};
  Bitboard knightAttacks[2] = {0, 0};
  Bitboard bishopAttacks[2] = {0, 0};
  Bitboard rookAttacks[2] = {0, 0};
  Bitboard queenAttacks[2] = {0, 0};
  MaterialEntry* materialTable = nullptr;
  MaterialEntry* materialEntry = nullptr;
  PawnEntry* pawnEntry = nullptr;
  Bitboard kingZone[2] = {0, 0};
  Bitboard threatened[2] = {0, 0};  // pieces attacked by a cheaper enemy piece
  Bitboard pieceAttacks[2] = {0, 0};
  Bitboard mobilityArea[2] = {0, 0};
  Bitboard pawnSafe[2] = {0, 0};  // [c]: not attacked by the pawns of 1 - c
  int32_t kingAttackers[2] = {0, 0};  // [c]: enemy units attacking king c's zone
  int32_t kingAttackWeight[2] = {0, 0};
  uint8_t queenInZone[2] = {0, 0};
  int32_t undeveloped[2] = {0, 0};  // [c]: c's knights and bishops on c's first rank
  PawnEntry* pawnTable = nullptr;
  uint64_t* evalCache = nullptr;
  // Evaluations have written to the pawn table or the cache since they were
  // last all zero (set by whoever evaluates with this record: the search and
  // the console commands).
  bool tablesUsed = false;
  // Set when a search starts: the most men (kings included) for which the
  // search probes tablebases inside the tree (0 when it does not), and
  // whether the game is Chess960 (corner bishops).
  int32_t tablebaseMen = 0;
  bool chess960 = false;
  // Statistics, zeroed by the search at the start of each search.
  uint64_t pawnProbes = 0;
  uint64_t pawnHits = 0;
  uint64_t evaluations = 0;  // evaluations not answered by a recognizer
  uint64_t cacheHits = 0;
  uint64_t lazyExits = 0;
  uint64_t recognizerHits = 0;
};

// Allocates, 64-byte aligned and zero-filled, whichever of the three tables
// is missing. False when memory ran out; the tables obtained are kept, and
// the record must not be evaluated with until a later call succeeds.
bool allocateEvalTables(EvalInfo& info);
void freeEvalTables(EvalInfo& info);
// Empties the pawn table and the evaluation cache; material entries depend
// only on the material and stay.
void clearEvalTables(EvalInfo& info);
// The same, skipped while the tables are still all zero.
void clearUsedEvalTables(EvalInfo& info);
void clearEvalStatistics(EvalInfo& info);
// Sets the most men for which material entries mark tablebase probes inside
// the search. Each entry keeps the mark it was made with, so a new value
// empties the material table.
void setTablebaseMen(EvalInfo& info, int men);
