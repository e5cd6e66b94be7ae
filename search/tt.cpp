// Storing, probing, sizing and ageing of the transposition table and the
// principal-variation move table.
//
// Sharing: every search thread reads and writes both tables without a lock.
// Each field is loaded and stored on its own with a relaxed atomic access
// (plain moves on x86-64), so a reader may see the fields of two writers mixed
// in one entry. That is accepted: a hash move is never played before the
// picker's pseudo-legality and legality tests, and a torn bound or depth only
// costs search quality. The relaxed accesses keep the race defined and let
// ThreadSanitizer check the rest of the engine. Sizing and clearing run
// between searches only, when no search thread touches the tables.
#include "search/tt.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "board/keys.h"
#include "platform/platform.h"
#include "platform/relaxed.h"
#include "search/parallel_stats.h"

namespace {

// Whether any entry of the PV table was written since it was last all zero:
// the static table starts out zero, and clearing it would only touch its
// pages at start-up.
std::atomic<bool> pvTableWritten{false};

void clearPvTable() {
  if (!pvTableWritten.load(std::memory_order_relaxed)) return;
  std::memset(static_cast<void*>(&pvTable), 0, sizeof pvTable);
  pvTableWritten.store(false, std::memory_order_relaxed);
}

}  // namespace

namespace {

constexpr int MinMegabytes = 8;
constexpr int MaxMegabytes = 8192;
constexpr uint64_t BucketsPerMegabyte = (1u << 20) / sizeof(TTBucket);
constexpr size_t TableAlignment = 256;

// The table a search falls back on when not even the smallest size can be
// allocated, and the one in place before the first resize.
constexpr uint64_t FallbackBuckets = 1024;
alignas(TableAlignment) TTBucket fallbackTable[FallbackBuckets];
constexpr uint32_t maskFor(uint64_t buckets) { return uint32_t(4 * buckets - 4); }

template <class T>
T load(T& field) {
  return platform::relaxedLoad(field);
}
template <class T>
void put(T& field, T value) {
  platform::relaxedStore(field, value);
}

uint32_t highKey(uint64_t key) { return uint32_t(key >> 32); }
uint8_t currentGeneration() { return uint8_t(transpositionTable.generation); }

// Mate scores are kept relative to the storing node so that they read back
// as the same mate distance from any node that reaches the position. Both
// thresholds include MateBound itself. The clamp only guards the 16-bit field.
int toStored(int value, int ply) {
  if (value >= MateBound) value += ply;
  else if (value <= -MateBound) value -= ply;
  return std::clamp(value, -Infinity, Infinity);
}
int fromStored(int stored, int ply) {
  if (stored >= MateBound) return stored - ply;
  if (stored <= -MateBound) return stored + ply;
  return stored;
}
uint8_t depthField(int depth) { return uint8_t(std::clamp(depth, 0, 255)); }

// What the search stores: a depth the field holds and that reads as a bound
// (depth 0 means none), and a score inside the full window.
inline void assertStorable(int depth, int value) {
  assert(depth >= 1 && depth <= 255);
  assert(value >= -Infinity && value <= Infinity);
  (void)depth;
  (void)value;
}

// The diagnostic build reads a matching entry twice: an entry that changed
// in between was being written by another thread as it was read, and what
// the first read gave may mix two writers.
void countChangedRead(const TTEntry& slot, const TTEntry& first) {
  if constexpr (ParallelStatsOn) {
    ++parallelStats[currentThreadIndex()].tableReads;
    if (load(slot.key32) != first.key32 || load(slot.move) != first.move ||
        load(slot.lowerValue) != first.lowerValue || load(slot.upperValue) != first.upperValue ||
        load(slot.lowerDepth) != first.lowerDepth || load(slot.upperDepth) != first.upperDepth ||
        load(slot.flags) != first.flags)
      ++parallelStats[currentThreadIndex()].changedReads;
  }
  (void)slot, (void)first;
}

// Copies the fields of `slot` into `entry` when its key matches.
bool readMatching(TTEntry& slot, uint32_t key32, TTEntry& entry) {
  if (load(slot.key32) != key32) return false;
  entry.key32 = key32;
  entry.move = load(slot.move);
  entry.lowerValue = load(slot.lowerValue);
  entry.upperValue = load(slot.upperValue);
  entry.lowerDepth = load(slot.lowerDepth);
  entry.upperDepth = load(slot.upperDepth);
  entry.generation = load(slot.generation);
  entry.flags = load(slot.flags);
  countChangedRead(slot, entry);
  return true;
}

void writeEntry(TTEntry& slot, const TTEntry& entry) {
  put(slot.key32, entry.key32);
  put(slot.move, entry.move);
  put(slot.lowerValue, entry.lowerValue);
  put(slot.upperValue, entry.upperValue);
  put(slot.lowerDepth, entry.lowerDepth);
  put(slot.upperDepth, entry.upperDepth);
  put(slot.generation, entry.generation);
  put(slot.flags, entry.flags);
}

int deeperDepth(const TTEntry& e) { return std::max(e.lowerDepth, e.upperDepth); }

// Older generations go first (one generation old outscores any current entry
// by 65280), then the shallowest; ties go to the first entry in the bucket.
int replacementScore(int generation, int depth) {
  return 256 * ((generation - currentGeneration()) & 255) + 256 - depth;
}

TTEntry& victimOf(TTBucket& bucket) {
  TTEntry* victim = &bucket.entries[0];
  int best = -1;
  for (TTEntry& slot : bucket.entries) {
    int depth = std::max(load(slot.lowerDepth), load(slot.upperDepth));
    int score = replacementScore(load(slot.generation), depth);
    if (score > best) {
      best = score;
      victim = &slot;
    }
  }
  return *victim;
}

// ---- PV table -----------------------------------------------------------------

void storePv(uint64_t key, Move move, int value, int depth) {
  // Read first: once set, the flag's line stays shared among the threads.
  if (!pvTableWritten.load(std::memory_order_relaxed))
    pvTableWritten.store(true, std::memory_order_relaxed);
  PvEntry* bucket = &pvTable.entries[key & 0xFFF8];
  PvEntry* target = nullptr;
  for (int i = 0; i < 8 && !target; ++i)
    if (load(bucket[i].key) == key) target = &bucket[i];
  if (!target) {
    int best = -1;
    for (int i = 0; i < 8; ++i) {
      int score = replacementScore(load(bucket[i].generation), load(bucket[i].depth));
      if (score > best) {
        best = score;
        target = &bucket[i];
      }
    }
    put(target->key, key);
  }
  put(target->move, move);
  put(target->value, int16_t(value));
  put(target->depth, depthField(depth));
  put(target->generation, currentGeneration());
}

// ---- bound stores -------------------------------------------------------------

// One body for the four bound stores. A strong bound may update any matching
// entry that is not exact; a weak one only an entry without that bound or
// whose bound is weak too, so a weak result never overwrites a firm one.
template <bool Lower, bool Weak>
void storeBound(uint64_t key, int depth, int value, int ply, Move move) {
  if (!mayStoreShared()) return;
  constexpr uint8_t boundFlag = Lower ? TTLower : TTUpper;
  constexpr uint8_t weakFlag = Lower ? TTWeakLower : TTWeakUpper;
  assertStorable(depth, value);
  const uint32_t key32 = highKey(key);
  const int16_t stored = int16_t(toStored(value, ply));
  const uint8_t newDepth = depthField(depth);
  TTBucket& bucket = bucketOf(key);

  for (TTEntry& slot : bucket.entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    int oldDepth = Lower ? e.lowerDepth : e.upperDepth;
    bool mayUpdate = Weak ? (oldDepth == 0 || (e.flags & weakFlag)) : !(e.flags & TTExact);
    if (!mayUpdate || oldDepth > depth) continue;
    if constexpr (Lower) {
      put(slot.lowerValue, stored);
      put(slot.lowerDepth, newDepth);
      put(slot.move, move);
    } else {
      put(slot.upperValue, stored);
      put(slot.upperDepth, newDepth);
    }
    put(slot.generation, currentGeneration());
    put(slot.flags,
        uint8_t(Weak ? (e.flags | boundFlag | weakFlag) : ((e.flags & ~weakFlag) | boundFlag)));
    return;
  }

  TTEntry fresh;
  fresh.key32 = key32;
  if constexpr (Lower) {
    fresh.lowerValue = stored;
    fresh.lowerDepth = newDepth;
    fresh.move = move;
  } else {
    fresh.upperValue = stored;
    fresh.upperDepth = newDepth;
  }
  fresh.generation = currentGeneration();
  fresh.flags = uint8_t(boundFlag | (Weak ? weakFlag : 0));
  writeEntry(victimOf(bucket), fresh);
}

// ---- sizing -------------------------------------------------------------------

int megabytesOf(uint64_t buckets) { return int(buckets / BucketsPerMegabyte); }

void install(TTBucket* buckets, uint64_t count) {
  transpositionTable.searched = false;
  transpositionTable.buckets = buckets;
  transpositionTable.bucketCount = count;
  transpositionTable.mask = maskFor(count);
}

// A fresh array comes from the system untouched, and each of its pages would
// be mapped at its first use, on the first searches' clock: with 1 GB a
// first search of 500 ms lost most of its time to it. A thread of its own
// maps them right after the table is installed, while the engine goes on
// (start-up, "uciok"); whatever uses the table next waits for it.
struct TablePreparation {
  std::mutex lock;
  platform::ThreadHandle* thread = nullptr;  // under the lock
  char* memory = nullptr;
  size_t bytes = 0;
  std::atomic<bool> abandon{false};  // the table is about to be released
};
TablePreparation preparation;

// Mapping a page is mostly the system's work, which runs in parallel for
// different parts of the table; a few threads map a large table several
// times faster than one.
constexpr int MaxMappingThreads = 4;

struct TableSlice {
  char* memory = nullptr;
  size_t bytes = 0;
};

void mapSlice(void* argument) {
  const TableSlice& slice = *static_cast<const TableSlice*>(argument);
  constexpr size_t Step = size_t(2) << 20;
  for (size_t done = 0; done < slice.bytes && !preparation.abandon.load(std::memory_order_relaxed);
       done += Step)
    platform::touchPages(slice.memory + done, std::min(Step, slice.bytes - done));
}

// The preparation thread maps the first slice itself; a slice is never
// smaller than 16 MB, and whole large pages.
void mapTablePages(void*) {
  constexpr size_t MinSlice = size_t(16) << 20;
  const int processors = std::max(1, platform::processorCount());
  const int threads = int(std::clamp<size_t>(preparation.bytes / MinSlice, 1,
                                             size_t(std::min(MaxMappingThreads, processors))));
  const size_t sliceBytes = (preparation.bytes / size_t(threads) + platform::LargePageBytes - 1) &
                            ~(platform::LargePageBytes - 1);
  TableSlice slices[MaxMappingThreads];
  platform::ThreadHandle* helpers[MaxMappingThreads] = {};
  for (int i = 0; i < threads; ++i) {
    const size_t start = std::min(preparation.bytes, sliceBytes * size_t(i));
    slices[i] = {preparation.memory + start, std::min(sliceBytes, preparation.bytes - start)};
    // Without a thread the slice is mapped here after the others.
    if (i > 0) helpers[i] = platform::startThread(mapSlice, &slices[i]);
  }
  mapSlice(&slices[0]);
  for (int i = 1; i < threads; ++i) {
    if (helpers[i]) platform::joinThread(helpers[i]);
    else mapSlice(&slices[i]);
  }
}

// Ends the preparation, at once when the table is to be released.
void finishPreparation(bool abandon) {
  std::lock_guard<std::mutex> guard(preparation.lock);
  if (!preparation.thread) return;
  preparation.abandon.store(abandon, std::memory_order_relaxed);
  platform::joinThread(preparation.thread);
  preparation.thread = nullptr;
  preparation.abandon.store(false, std::memory_order_relaxed);
}

// A program that ends without releasing the table (a test) still joins the
// thread.
struct PreparationAtExit {
  ~PreparationAtExit() { finishPreparation(true); }
};
PreparationAtExit preparationAtExit;

// The array comes zero-filled, so a fresh table needs no clearing.
bool tryInstall(uint64_t count) {
  void* memory = platform::alignedAlloc(size_t(count) * sizeof(TTBucket), TableAlignment);
  if (memory) install(static_cast<TTBucket*>(memory), count);
  return memory != nullptr;
}

// Tries `count` buckets, then halves down to the smallest size; 0 if none fits.
uint64_t installLargestUpTo(uint64_t count) {
  for (; count >= tableSizeFor(MinMegabytes).buckets; count /= 2)
    if (tryInstall(count)) return count;
  return 0;
}

}  // namespace

TranspositionTable transpositionTable = {fallbackTable, 0, maskFor(FallbackBuckets), 0, false};
PvTable pvTable;

TableSize tableSizeFor(int megabytes) {
  int clamped = std::clamp(megabytes, MinMegabytes, MaxMegabytes);
  int rounded = 1;
  while (rounded * 2 <= clamped) rounded *= 2;
  return {uint64_t(rounded) * BucketsPerMegabyte, rounded};
}

namespace {

void prepareTable() {
  std::lock_guard<std::mutex> guard(preparation.lock);
  if (preparation.thread || !transpositionTable.bucketCount || transpositionTable.searched) return;
  preparation.memory = reinterpret_cast<char*>(transpositionTable.buckets);
  preparation.bytes = size_t(transpositionTable.bucketCount) * sizeof(TTBucket);
  // Without a thread the pages are mapped as the searches reach them.
  preparation.thread = platform::startThread(mapTablePages, nullptr);
}

}  // namespace

void waitUntilTableReady() { finishPreparation(false); }

namespace {

// What the last resize said about the size, while start-up holds it back.
bool holdingReport = false;
char heldReport[160];

void reportSize(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportSize(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  if (holdingReport) {
    const size_t used = std::strlen(heldReport);
    std::vsnprintf(heldReport + used, sizeof heldReport - used, format, arguments);
  } else {
    std::vprintf(format, arguments);
  }
  va_end(arguments);
}

void resizeUnprepared(int megabytes) {
  const TableSize size = tableSizeFor(megabytes);
  if (size.buckets == transpositionTable.bucketCount) return;
  finishPreparation(true);
  const uint64_t previous = transpositionTable.bucketCount;

  // The old array goes first so that the two never need memory at once.
  releaseTable();
  clearPvTable();
  transpositionTable.generation = 0;
  if (tryInstall(size.buckets)) {
    uint64_t entries = 4 * size.buckets;
    reportSize("Hash table: %9u entries of %d bytes = %4d MB total\n", unsigned(entries),
               int(sizeof(TTEntry)), int(entries * sizeof(TTEntry) >> 20));
    return;
  }
  // The request does not fit: keep the size the engine had, or with none yet
  // the largest smaller one that can be had. Never go on without a table.
  const uint64_t got = installLargestUpTo(previous ? previous : size.buckets / 2);
  if (got == 0)
    reportSize("Hash table: cannot allocate %d MB, using a %d KB emergency table\n", size.megabytes,
               int(sizeof fallbackTable >> 10));
  else if (got == previous)
    reportSize("Hash table: cannot allocate %d MB, keeping %d MB\n", size.megabytes,
               megabytesOf(got));
  else
    reportSize("Hash table: cannot allocate %d MB, using %d MB\n", size.megabytes,
               megabytesOf(got));
}

}  // namespace

void resizeHashTable(int megabytes) {
  resizeUnprepared(megabytes);
  prepareTable();
}

void reserveTable(int megabytes) {
  heldReport[0] = 0;
  holdingReport = true;
  resizeUnprepared(megabytes);
  holdingReport = false;
  prepareTable();
}

void reportReservedTable() {
  std::fputs(heldReport, stdout);
  heldReport[0] = 0;
}

void releaseTable() {
  finishPreparation(true);
  if (transpositionTable.bucketCount) platform::alignedFree(transpositionTable.buckets);
  std::memset(static_cast<void*>(fallbackTable), 0, sizeof fallbackTable);
  install(fallbackTable, FallbackBuckets);
  transpositionTable.bucketCount = 0;
}

void clearHashTable() {
  waitUntilTableReady();
  uint64_t count =
      transpositionTable.bucketCount ? transpositionTable.bucketCount : FallbackBuckets;
  std::memset(static_cast<void*>(transpositionTable.buckets), 0, size_t(count) * sizeof(TTBucket));
  clearPvTable();
  transpositionTable.generation = 0;
  transpositionTable.searched = false;
}

// A table being mapped has not been searched: the preparation starts only
// on a fresh table, and nothing searches before it ends.
void clearHashTableIfSearched() {
  if (transpositionTable.searched) clearHashTable();
}

void startTableGeneration() {
  waitUntilTableReady();
  transpositionTable.generation = (transpositionTable.generation + 1) & 255;
  transpositionTable.searched = true;
}

// The samples are the low halves of the first 1000 piece keys, a fixed spread
// over the table. Only entries that hold a result count: a cleared table has
// generation 0 everywhere, which equals the generation right after a clear.
int hashfull() {
  const uint8_t generation = currentGeneration();
  int count = 0;
  for (int i = 0; i < 1000; ++i) {
    uint32_t index = uint32_t(pieceKeys[i / 64][i % 64]) & transpositionTable.mask;
    TTEntry& first = transpositionTable.buckets[index >> 2].entries[0];
    if (load(first.generation) == generation && load(first.flags) != 0) ++count;
  }
  return count;
}

// ---- stores -------------------------------------------------------------------

void storeExact(uint64_t key, int depth, int value, int ply, Move move) {
  if (!mayStoreShared()) return;
  assertStorable(depth, value);
  const uint32_t key32 = highKey(key);
  const int16_t stored = int16_t(toStored(value, ply));
  storePv(key, move, stored, depth);

  TTEntry fresh;
  fresh.key32 = key32;
  fresh.move = move;
  fresh.lowerValue = fresh.upperValue = stored;
  fresh.lowerDepth = fresh.upperDepth = depthField(depth);
  fresh.generation = currentGeneration();
  fresh.flags = TTExact;

  TTBucket& bucket = bucketOf(key);
  for (int i = 0; i < 4; ++i) {
    TTEntry e;
    if (!readMatching(bucket.entries[i], key32, e) || deeperDepth(e) > depth) continue;
    writeEntry(bucket.entries[i], fresh);
    // Later duplicates no deeper than this result are now worthless: empty
    // them and age them by half the cycle so that they are the next victims.
    for (int j = i + 1; j < 4; ++j) {
      if (!readMatching(bucket.entries[j], key32, e) || deeperDepth(e) > depth) continue;
      TTEntry wiped;
      wiped.generation = uint8_t(currentGeneration() ^ 128);
      writeEntry(bucket.entries[j], wiped);
    }
    return;
  }
  writeEntry(victimOf(bucket), fresh);
}

void storeLower(uint64_t key, int depth, int value, int ply, Move move) {
  storeBound<true, false>(key, depth, value, ply, move);
}
void storeWeakLower(uint64_t key, int depth, int value, int ply, Move move) {
  storeBound<true, true>(key, depth, value, ply, move);
}
void storeUpper(uint64_t key, int depth, int value, int ply) {
  storeBound<false, false>(key, depth, value, ply, 0);
}
void storeWeakUpper(uint64_t key, int depth, int value, int ply) {
  storeBound<false, true>(key, depth, value, ply, 0);
}

Move pvLookup(uint64_t key) {
  PvEntry* bucket = &pvTable.entries[key & 0xFFF8];
  for (int i = 0; i < 8; ++i)
    if (load(bucket[i].key) == key) return load(bucket[i].move);
  return 0;
}

// ---- probes ---------------------------------------------------------------------

namespace {

void confirm(TTEntry& slot) { put(slot.generation, currentGeneration()); }

// Cut and all nodes differ only in which weak bounds they trust: a cut node
// expects to fail high and distrusts lower bounds from nodes that expected to
// fail low; an all node distrusts weak upper bounds.
template <bool AllNode>
bool probeZeroWindow(uint64_t key, int depth, int beta, int ply, bool& nullAllowed, Move& hashMove,
                     int& value) {
  const uint32_t key32 = highKey(key);
  hashMove = 0;
  int bestDepth = 0;
  for (TTEntry& slot : bucketOf(key).entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    if (e.move && e.lowerDepth >= bestDepth) {
      hashMove = e.move;
      bestDepth = e.lowerDepth;
    }
    if (e.lowerDepth && e.lowerDepth >= depth && (AllNode || !(e.flags & TTWeakLower)) &&
        (e.move || nullAllowed)) {
      int v = fromStored(e.lowerValue, ply);
      if (v >= beta) {
        confirm(slot);
        hashMove = e.move;
        value = v;
        return true;
      }
    }
    if (e.upperDepth && fromStored(e.upperValue, ply) < beta) {
      // A null move cannot be expected to fail high here. A cut node trusts
      // any deep enough upper bound; an all node not one from a cut node.
      bool cuts = e.upperDepth >= depth && (!AllNode || !(e.flags & TTWeakUpper));
      if (!AllNode || !cuts) nullAllowed = false;
      if (cuts) {
        confirm(slot);
        hashMove = 0;
        value = fromStored(e.upperValue, ply);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool probeCut(uint64_t key, int depth, int beta, int ply, bool& nullAllowed, Move& hashMove,
              int& value) {
  return probeZeroWindow<false>(key, depth, beta, ply, nullAllowed, hashMove, value);
}

bool probeAll(uint64_t key, int depth, int beta, int ply, bool& nullAllowed, Move& hashMove,
              int& value) {
  return probeZeroWindow<true>(key, depth, beta, ply, nullAllowed, hashMove, value);
}

bool probeShallow(uint64_t key, int depth, int beta, int ply, Move& hashMove, int& value) {
  const uint32_t key32 = highKey(key);
  hashMove = 0;
  int bestDepth = 0;
  for (TTEntry& slot : bucketOf(key).entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    if (e.move && e.lowerDepth > bestDepth) {
      hashMove = e.move;
      bestDepth = e.lowerDepth;
    }
    int lower = fromStored(e.lowerValue, ply);
    int upper = fromStored(e.upperValue, ply);
    bool lowerCuts = e.lowerDepth && e.lowerDepth >= depth && lower >= beta;
    bool upperCuts = e.upperDepth && e.upperDepth >= depth && upper < beta;
    if (lowerCuts || upperCuts) {
      hashMove = 0;
      value = lowerCuts ? lower : upper;
      return true;
    }
  }
  return false;
}

bool probePV(uint64_t key, int depth, int alpha, int beta, int ply, Move& hashMove, int& hashDepth,
             int& hashValue, int& value) {
  const uint32_t key32 = highKey(key);
  hashMove = 0;
  hashDepth = 0;
  hashValue = 0;
  const int floor = std::max(alpha, ply - MateScore);
  for (TTEntry& slot : bucketOf(key).entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    int v = fromStored(e.lowerValue, ply);
    if (e.move && e.lowerDepth > hashDepth) {
      hashMove = e.move;
      hashDepth = e.lowerDepth;
      hashValue = v;
    }
    if (!(e.flags & TTExact) || e.lowerDepth < depth) continue;
    confirm(slot);
    // An exact score inside the window is searched again, so that the node
    // still produces its principal variation; a tablebase draw, a mate and a
    // score outside the window are final.
    if ((e.lowerDepth == TablebaseDepth && v == 0) || v > MateBound || v < -MateBound ||
        v >= beta || v < floor) {
      hashMove = e.move;
      value = v;
      return true;
    }
  }
  return false;
}

bool probeQuiescencePV(uint64_t key, int alpha, int beta, int ply, Move& hashMove, int& value) {
  const uint32_t key32 = highKey(key);
  hashMove = 0;
  int bestDepth = 0;
  for (TTEntry& slot : bucketOf(key).entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    int lower = fromStored(e.lowerValue, ply);
    int upper = fromStored(e.upperValue, ply);
    if ((e.flags & TTExact) || (e.lowerDepth && lower >= beta)) {
      hashMove = e.move;
      value = lower;
      return true;
    }
    if (e.upperDepth && upper < alpha) {
      hashMove = 0;
      value = upper;
      return true;
    }
    if (e.move && e.lowerDepth > bestDepth) {
      hashMove = e.move;
      bestDepth = e.lowerDepth;
    }
  }
  return false;
}

bool probeQuiescence(uint64_t key, int beta, int ply, Move& hashMove, int& value) {
  const uint32_t key32 = highKey(key);
  hashMove = 0;
  for (TTEntry& slot : bucketOf(key).entries) {
    TTEntry e;
    if (!readMatching(slot, key32, e)) continue;
    int lower = fromStored(e.lowerValue, ply);
    int upper = fromStored(e.upperValue, ply);
    if (e.lowerDepth && lower >= beta) {
      hashMove = e.move;
      value = lower;
      return true;
    }
    if (e.upperDepth && upper < beta) {
      hashMove = 0;
      value = upper;
      return true;
    }
    if (e.lowerDepth) hashMove = e.move;
  }
  return false;
}
