// The search-thread records, their per-thread tables and the split depths.
#include "search/threads.h"

#include <cstdio>

#include "platform/platform.h"

SearchThread searchThreads[MaxThreads];
std::atomic<int> threadCount{0};
int splitDepthZeroWindow = 12;
int splitDepthPV = 10;
std::atomic<bool> searchStopRaised{false};

int defaultThreadCount() {
  int count = platform::processorCount();
  return count > MaxThreads ? MaxThreads : count < 1 ? 1 : count;
}

bool setThreadCount(int count) {
  if (count < 1) count = 1;
  if (count > MaxThreads) count = MaxThreads;
  if (count == threadCount.load()) return true;
  for (int i = 0; i < count; ++i) {
    if (searchThreads[i].index != i)
      searchThreads[i].index = i;  // written once, before the helpers run
    if (!allocateEvalTables(searchThreads[i].eval)) {
      std::printf("not enough memory for %d threads\n", count);
      for (int j = threadCount > 0 ? threadCount.load() : 1; j <= i; ++j)
        freeEvalTables(searchThreads[j].eval);
      return false;
    }
  }
  for (int i = count; i < MaxThreads; ++i) freeEvalTables(searchThreads[i].eval);
  threadCount = count;
  startHelperThreads(count);
  return true;
}

void setMinSplitDepth(int value) {
  if (value < 4) value = 4;
  if (value > 9) value = 10;
  splitDepthZeroWindow = 2 * value;
  splitDepthPV = 2 * value - 2;
}

void freeThreadTables() {
  for (auto& thread : searchThreads) freeEvalTables(thread.eval);
}

void clearThreadEvalTables() {
  for (int i = 0; i < threadCount; ++i) clearEvalTables(searchThreads[i].eval);
}

void clearUsedThreadEvalTables() {
  for (int i = 0; i < threadCount; ++i) clearUsedEvalTables(searchThreads[i].eval);
}

void setUpEvalForSearch(EvalInfo& info, int tablebaseMen, bool chess960) {
  info.tablesUsed = true;
  setTablebaseMen(info, tablebaseMen);
  info.chess960 = chess960;
}

EvalInfo& evalForCommands(int tablebaseMen, bool chess960) {
  setUpEvalForSearch(searchThreads[0].eval, tablebaseMen, chess960);
  return searchThreads[0].eval;
}

namespace {

// Set from the hand-over of a search until its first iteration is complete.
std::atomic<bool> stopsHeldBack{false};

void stopEveryThread() {
  for (auto& thread : searchThreads) thread.stop.store(true);
}

}  // namespace

void raiseSearchStop() {
  // Sequentially consistent: a helper resetting its own flag after its work
  // either sees this or is overwritten by it, and the release of a held stop
  // either sees it raised or is seen as released here.
  searchStopRaised.store(true);
  if (!stopsHeldBack.load()) stopEveryThread();
}

void clearSearchStop() {
  searchStopRaised.store(false, std::memory_order_relaxed);
  for (auto& thread : searchThreads) thread.stop.store(false, std::memory_order_relaxed);
  stopsHeldBack.store(true);
}

void releaseHeldSearchStop() {
  stopsHeldBack.store(false);
  if (searchStopRaised.load()) stopEveryThread();
}

bool searchStopInForce() { return searchStopRaised.load() && !stopsHeldBack.load(); }
