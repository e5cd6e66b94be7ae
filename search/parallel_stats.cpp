// The parallel search's diagnostic counters (see parallel_stats.h).
#include "search/parallel_stats.h"

#include <chrono>

ParallelStats parallelStats[MaxThreads];
ParallelSwitches parallelSwitches;

namespace {
// Each thread keeps its own copy, starting at 0, so a thread that never calls
// setCurrentThreadIndex reads as thread 0.
thread_local int threadIndex = 0;
}  // namespace

void clearParallelStats() {
  for (auto& stats : parallelStats) stats = ParallelStats{};
}

// The steady clock never goes backwards, so the differences taken in addElapsed stay non-negative.
uint64_t monotonicNs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

int currentThreadIndex() { return threadIndex; }
void setCurrentThreadIndex(int index) { threadIndex = index; }
