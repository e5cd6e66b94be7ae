// The search threads: each owns a copy of the position with its record stack,
// its search stack and its evaluation record. Thread 0 is the engine thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "eval/evalinfo.h"
#include "search/searchstack.h"

struct SplitPoint;

constexpr int MaxThreads = 16;
// Deepest ply any search routine enters; the stacks leave room beyond it for
// the two-ply look-ahead of the search stack.
constexpr int MaxSearchPly = 240;

struct SearchThread {
  SplitPoint* currentSplitPoint = nullptr;
  int32_t splitPointCount = 0;
  std::atomic<int> state{0};
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> nodes{0};
  std::atomic<uint64_t> tbHits{0};
  std::atomic<int> selDepth{0};
  int index = 0;
  EvalInfo eval;
  Position position;
  PlyState records[SearchStackSize + 8];
  SearchStack stack[SearchStackSize];
};

extern SearchThread searchThreads[MaxThreads];
extern int threadCount;
extern int splitDepthZeroWindow;  // 2 x "Minimum Split Depth"
extern int splitDepthPV;          // 2 x "Minimum Split Depth" - 2

int defaultThreadCount();
// Clamps to 1..16; allocates the evaluation tables of the threads in use and
// frees the others. False when memory ran out (the count is then unchanged).
bool setThreadCount(int count);
void setMinSplitDepth(int value);
void freeThreadTables();
// The stop flags of every thread record: raised to end a search, cleared
// before the next one is handed over.
void raiseThreadStops();
void clearThreadStops();

inline void countNode(SearchThread& t) { t.nodes.store(t.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
