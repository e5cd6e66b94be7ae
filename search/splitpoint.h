// A split point: a node whose remaining moves several threads share. The
// owner found it worth sharing after at least one move; helpers draw moves
// from the owner's picker under the split point's lock until it is empty or
// a move refutes the node.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "board/position.h"
#include "search/searchstack.h"
#include "search/threads.h"

struct MovePicker;

enum SplitNodeType : int32_t { CutNodeType = 0, AllNodeType = 1, PVNodeType = 2 };

constexpr int SplitPointsPerThread = 8;
constexpr int MaxSplitWorkers = 6;  // the owner and five helpers

struct SplitPoint {
  // Set by the owner when it splits, read-only while the split point lives.
  SplitPoint* parent = nullptr;
  Position* ownerPosition = nullptr;
  int32_t depth = 0;
  int32_t nodeType = CutNodeType;
  int32_t beta = 0;
  int32_t owner = 0;
  Move threatMove = 0;
  bool decay = false;  // the node's choice of decaying failed quiet moves
  MovePicker* picker = nullptr;
  int stackIndex = 0;  // of the node's entry in every thread's stack
  // Which threads work here: written under `lock`, read by bookings.
  std::atomic<bool> workerFlags[MaxThreads] = {};
  // Guards the picker and the fields below; `best`, `alpha` and `cutoff` are
  // also read without it, as hints that are checked again under it.
  std::mutex lock;
  bool exhausted = false;  // the picker has given its last move
  Move bestMove = 0;
  std::atomic<int32_t> alpha{0};
  std::atomic<int32_t> best{0};
  int32_t moveCount = 0;
  std::atomic<int32_t> workerCount{0};
  std::atomic<bool> cutoff{false};
  // The owner's position at the node, kept aside while it waits: a thread
  // it helps meanwhile copies its own position over the owner's.
  Position ownerSaved;
};

// The search stack of `thread` at the split point, one per thread: the
// entries from two plies above the node to one below it, and the killers of
// the plies below, are copied in when the thread joins.
SearchStack* splitStack(const SplitPoint& sp, int thread);

// A cutoff at the split point the thread works under, or at any one above
// it: everything below a refuted node stops.
inline bool isCutOffAbove(const SplitPoint* sp) {
  for (; sp; sp = sp->parent)
    if (sp->cutoff.load(std::memory_order_relaxed)) return true;
  return false;
}

// The worker loops, one per node type: moves drawn from the split point
// until none is left, a cutoff or a stop.
void workAtCutSplit(SearchThread& t, SplitPoint& sp);
void workAtAllSplit(SearchThread& t, SplitPoint& sp);
void workAtPVSplit(SearchThread& t, SplitPoint& sp);

// The next move of the split point with its shared move number and the
// picker's stage; false once the picker is empty.
bool takeSplitMove(SearchThread& t, SplitPoint& sp, Move& move, int& moveNumber, int& stage);
// A skipped reversal in check still counts as a draw for the node's best.
void raiseSplitBest(SplitPoint& sp, int value);
// Takes the thread out of the split point's workers.
void leaveSplitPoint(SearchThread& t, SplitPoint& sp);
