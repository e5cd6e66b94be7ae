// The transposition table shared by all search threads, and the small table of
// principal-variation moves beside it. Each entry keeps a lower and an upper
// bound with separate depths, so a fail high and a fail low of one position at
// different depths share one slot instead of competing for two.
#pragma once

#include <cstdint>

#include "board/types.h"

// ---- records -------------------------------------------------------------

struct TTEntry {
  uint32_t key32 = 0;      // upper half of the position key
  Move move = 0;           // best or refuting move; 0 = none
  int16_t lowerValue = 0;  // bounds, stored relative to the storing node (mates)
  int16_t upperValue = 0;
  uint8_t lowerDepth = 0;  // 0 = no lower bound
  uint8_t upperDepth = 0;  // 0 = no upper bound
  uint8_t generation = 0;  // table generation when last written or confirmed
  uint8_t flags = 0;
};
static_assert(sizeof(TTEntry) == 16, "four entries must fill one cache line");

// Entry flags. Presence of a bound is read from its depth; TTLower and
// TTUpper only record that one was written.
constexpr uint8_t TTLower = 1;
constexpr uint8_t TTUpper = 2;
// Both bounds equal at one depth; only an exact store changes such an entry in place.
constexpr uint8_t TTExact = 4;
constexpr uint8_t TTWeakLower = 8;   // lower bound from a node expected to fail low
constexpr uint8_t TTWeakUpper = 16;  // upper bound from a node expected to fail high

struct alignas(64) TTBucket {
  TTEntry entries[4];
};
static_assert(sizeof(TTBucket) == 64, "a bucket is one cache line");

// The one global table. `buckets` is never null: until an allocation succeeds
// (and after releaseTable) it points at a small static table, so a search can
// always run, only with a poorer memory.
struct TranspositionTable {
  TTBucket* buckets;
  uint64_t bucketCount;  // of the allocated array; 0 while the static table serves
  uint32_t mask;         // entry mask = 4 * buckets - 4, always a multiple of 4
  int generation;        // 0..255, moves on once per search
  bool searched;         // a search has run since the table was last all zero
};
extern TranspositionTable transpositionTable;

struct PvEntry {
  uint64_t key = 0;  // the full position key
  Move move = 0;
  int16_t value = 0;  // stored relative to the storing node (mates)
  uint8_t depth = 0;
  uint8_t generation = 0;
};
static_assert(sizeof(PvEntry) == 16, "a principal-variation entry is 16 bytes");

constexpr int PvTableSize = 65536;  // entries, in buckets of 8; independent of "Hash"
struct alignas(64) PvTable {
  PvEntry entries[PvTableSize];
};
extern PvTable pvTable;

// ---- size and lifetime ------------------------------------------------------

// What a "Hash" request in megabytes gives: the request clamped to 8..8192 and
// rounded down to a power of two, and 16384 buckets of 64 bytes per megabyte.
struct TableSize {
  uint64_t buckets;
  int megabytes;
};
TableSize tableSizeFor(int megabytes);

// Applies a "Hash" request. When the bucket count does not change nothing
// happens at all; otherwise the table is re-allocated and cleared and the size
// reported. A size that cannot be allocated keeps the previous size (or, with
// no previous table, the largest smaller power of two that fits) and says so.
void resizeHashTable(int megabytes);
// Start-up: sizes the table as resizeHashTable does and starts mapping its
// pages at once, beside the rest of the start-up work, but keeps what it has
// to say about the size until reportReservedTable(), so that the start-up
// messages keep their order.
void reserveTable(int megabytes);
void reportReservedTable();
// Waits until the pages of a freshly sized table are mapped (a thread of
// their own maps them after each resize); every function here that uses the
// table between searches waits first, and so must a caller that times a search.
void waitUntilTableReady();
void clearHashTable();            // zero both tables, generation 0
void clearHashTableIfSearched();  // the same, skipped while the tables are still all zero
void startTableGeneration();      // once per search, before the first iteration
int hashfull();                   // per mille of 1000 fixed samples written this search
void releaseTable();              // frees the array at shutdown

// The bucket of a key: the low 32 bits pick it, the high 32 bits are checked.
inline TTBucket& bucketOf(uint64_t key) {
  return transpositionTable.buckets[(uint32_t(key) & transpositionTable.mask) >> 2];
}

// Called by the search right after make and the null move, as soon as the new key is known. The
// hint asks for the line without polluting the caches. Safe before the first resize: the table
// pointer is never null.
inline void prefetch(uint64_t key) { __builtin_prefetch(&bucketOf(key), 0, 0); }

// ---- stores -------------------------------------------------------------------
// `value` is a search score from the side to move's view at distance `ply` from
// the root; depth in half-plies (quiescence uses 1, tablebase results
// TablebaseDepth, deeper than any search stores).
constexpr int TablebaseDepth = 128;

void storeExact(uint64_t key, int depth, int value, int ply, Move move);  // also the PV table
void storeLower(uint64_t key, int depth, int value, int ply, Move move);
void storeWeakLower(uint64_t key, int depth, int value, int ply, Move move);  // from an all node
void storeUpper(uint64_t key, int depth, int value, int ply);
void storeWeakUpper(uint64_t key, int depth, int value, int ply);  // from a cut node

// The move of the PV-table entry with exactly this key, or 0.
Move pvLookup(uint64_t key);

// ---- probes ---------------------------------------------------------------------
// One per node type. Each scans the four entries of the bucket and uses every
// one whose key matches; values come back relative to `ply`. A probe returns
// true when the node must return `value` at once; `hashMove` then holds the
// move the node reports as its own (ss.move): the cutting entry's move after a
// lower-bound cutoff, 0 after an upper-bound cutoff. When it returns false,
// `hashMove` is the move for the picker to try first (0 = none).

// Cut node (zero window beta-1..beta). Hash move: the matching entry with a
// move and the greatest lower depth, later entries winning ties. Cuts on a
// strong lower bound >= beta at depth >= `depth` whose entry has a move or when
// the null move is allowed; on an upper bound < beta at depth >= `depth`. Any
// upper bound < beta clears `nullAllowed`. A cutting entry is marked current.
bool probeCut(uint64_t key, int depth, int beta, int ply, bool& nullAllowed, Move& hashMove,
              int& value);

// All node: as probeCut, but weak lower bounds cut too, while an upper bound
// < beta that is too shallow or weak only clears `nullAllowed`.
bool probeAll(uint64_t key, int depth, int beta, int ply, bool& nullAllowed, Move& hashMove,
              int& value);

// Shallow zero-window node: bounds at depth >= `depth` cut whatever their weak
// bits; generations are not refreshed and a cutoff reports no move. Hash move:
// the entry with a move and strictly the greatest lower depth.
bool probeShallow(uint64_t key, int depth, int beta, int ply, Move& hashMove, int& value);

// PV node. Always fills hashMove, hashDepth and hashValue from the entry with a
// move and strictly the greatest lower depth (0, 0, 0 when none). An exact
// entry at depth >= `depth` is marked current, and cuts when its score is a
// mate, lies outside the window (alpha first raised to ply - MateScore), or is a
// tablebase draw (TablebaseDepth, value 0).
bool probePV(uint64_t key, int depth, int alpha, int beta, int ply, Move& hashMove, int& hashDepth,
             int& hashValue, int& value);

// PV quiescence: any exact entry cuts, as do a lower bound >= beta and an upper
// bound < alpha, whatever their depth. Hash move: the entry with a move and
// strictly the greatest lower depth.
bool probeQuiescencePV(uint64_t key, int alpha, int beta, int ply, Move& hashMove, int& value);

// Zero-window quiescence: a lower bound >= beta or an upper bound < beta cuts.
// Hash move: the move of the last matching entry that has a lower bound.
bool probeQuiescence(uint64_t key, int beta, int ply, Move& hashMove, int& value);
