// Counters of the parallel search, for the diagnostic build
// (-DMORVANE_PARALLEL_STATS=ON): where the threads' nodes and time go, what
// the split points bring, two switches that keep the helpers out of the
// shared tables and one that keeps them off the split points. In every other
// build they compile to nothing, but for the last switch: the tests keep the
// helpers off to compare the owner's shares with the single thread's search.
#pragma once

#include <cstdint>

#include "search/threads.h"

#ifdef MORVANE_PARALLEL_STATS
constexpr bool ParallelStatsOn = true;
#else
constexpr bool ParallelStatsOn = false;
#endif

// One thread's counters; each thread writes only its own.
struct ParallelStats {
  uint64_t splits = 0;              // split points it owned
  uint64_t splitsAtDepth[32] = {};  // by remaining depth in plies
  uint64_t splitsOfKind[3] = {};    // cut, all, PV node
  uint64_t splitCutoffs = 0;        // of its split points, those refuted
  uint64_t moves = 0;               // moves it searched at split points, its own or others'
  uint64_t helperMoves = 0;         // of those, at other threads' split points
  uint64_t helperNodes = 0;         // the nodes of those
  uint64_t wastedNodes = 0;         // nodes of moves cut short by a refutation or a stop
  uint64_t raisedAlpha = 0;         // its moves that raised a PV split point's alpha
  uint64_t refutations = 0;         // its moves that refuted a split point
  uint64_t idleNs = 0;  // in the helper loop, not working (a helper waiting to be booked)
  uint64_t ownerWaitNs = 0;         // an owner waiting for its helpers, not working
  uint64_t workNs = 0;              // working at split points
  uint64_t lockWaitNs = 0;          // waiting for the split lock or a split point's lock
  uint64_t storesWhileStopped = 0;  // table stores made with its stop raised
  uint64_t tableReads = 0;          // matching table entries it read
  uint64_t changedReads = 0;        // of those, entries another thread wrote while it read them
};

// "Helpers" in the first two are the threads other than thread 0, which
// runs the root and is never kept out.
struct ParallelSwitches {
  bool helpersStore = true;   // helpers write the transposition table
  bool helpersLearn = true;   // helpers update the history table
  // Off: split points are made but nobody is booked, so the owner searches
  // every share alone; the tree must then be the single thread's. Read in
  // every build.
  bool helpersJoin = true;
};

extern ParallelStats parallelStats[MaxThreads];
extern ParallelSwitches parallelSwitches;

void clearParallelStats();
uint64_t monotonicNs();

// The index of the search thread running the caller (0 for any other thread).
int currentThreadIndex();
void setCurrentThreadIndex(int index);

// Whether the calling thread may write the shared tables.
inline bool mayStoreShared() {
  if constexpr (ParallelStatsOn) {
    const int index = currentThreadIndex();
    if (searchThreads[index].stop.load(std::memory_order_relaxed))
      ++parallelStats[index].storesWhileStopped;
    return parallelSwitches.helpersStore || index == 0;
  }
  return true;
}
inline bool mayLearnShared() {
  return !ParallelStatsOn || parallelSwitches.helpersLearn || currentThreadIndex() == 0;
}

// Adds the time since `start` to a counter, in the diagnostic build.
inline void addElapsed(uint64_t& counter, uint64_t start) {
  if constexpr (ParallelStatsOn) counter += monotonicNs() - start;
  (void)counter, (void)start;
}
inline uint64_t statsNow() { return ParallelStatsOn ? monotonicNs() : 0; }

inline uint64_t nodesNow(const SearchThread& t) {
  return ParallelStatsOn ? t.nodes.load(std::memory_order_relaxed) : 0;
}

// One move of a split point that thread `t` searched: counted, with its
// nodes when a helper searched it, and as thrown away when it was cut short.
inline void countSplitMove(const SearchThread& t, int owner, uint64_t nodesBefore, bool cutShort) {
  if constexpr (ParallelStatsOn) {
    ParallelStats& s = parallelStats[t.index];
    const uint64_t nodes = t.nodes.load(std::memory_order_relaxed) - nodesBefore;
    ++s.moves;
    if (t.index != owner) {
      ++s.helperMoves;
      s.helperNodes += nodes;
    }
    if (cutShort) s.wastedNodes += nodes;
  }
  (void)t, (void)owner, (void)nodesBefore, (void)cutShort;
}
