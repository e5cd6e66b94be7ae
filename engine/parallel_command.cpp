// "parallel", in the diagnostic build of the parallel search only: the
// counters of the last search by thread, the switches that keep the
// helpers out of the shared tables ("parallel stores off", "parallel
// history off") and the one that books no helper ("parallel helpers off").
#ifdef MORVANE_PARALLEL_STATS
#include <cstdio>
#include <cstring>

#include "engine/commands.h"
#include "engine/handlers.h"
#include "search/parallel_stats.h"
#include "search/threads.h"

namespace {

// Prints one row per thread and sums the depth, kind and table-read counters over the threads in
// use. Node counts come from the search threads themselves, and the nanosecond timers are shown as
// milliseconds.
void printStats() {
  ParallelStats total;
  // Read once, so the number of rows and the totals cover the same threads.
  const int count = threadCount.load();
  std::printf(
      "thread        nodes  splits refuted   moves  helper  helperNodes  wastedNodes raised refutes"
      "   idle ms  ownerWait ms   work ms  lock ms\n");
  for (int i = 0; i < count; ++i) {
    const ParallelStats& s = parallelStats[i];
    std::printf(
        "%6d %12llu %7llu %7llu %7llu %7llu %12llu %12llu %6llu %7llu %9.1f %13.1f %9.1f %8.1f\n",
        i, (unsigned long long)searchThreads[i].nodes.load(), (unsigned long long)s.splits,
        (unsigned long long)s.splitCutoffs, (unsigned long long)s.moves,
        (unsigned long long)s.helperMoves, (unsigned long long)s.helperNodes,
        (unsigned long long)s.wastedNodes, (unsigned long long)s.raisedAlpha,
        (unsigned long long)s.refutations, s.idleNs / 1e6, s.ownerWaitNs / 1e6, s.workNs / 1e6,
        s.lockWaitNs / 1e6);
    // 32 depth buckets and 3 node kinds, printed below in the order cut, all, pv.
    for (int d = 0; d < 32; ++d) total.splitsAtDepth[d] += s.splitsAtDepth[d];
    for (int k = 0; k < 3; ++k) total.splitsOfKind[k] += s.splitsOfKind[k];
    total.storesWhileStopped += s.storesWhileStopped;
    total.tableReads += s.tableReads;
    total.changedReads += s.changedReads;
  }
  std::printf("table stores made while stopped: %llu\n",
              (unsigned long long)total.storesWhileStopped);
  std::printf("table entries read: %llu, changed while read: %llu\n",
              (unsigned long long)total.tableReads, (unsigned long long)total.changedReads);
  std::printf("splits by node kind: cut %llu all %llu pv %llu\nsplits by depth (plies):",
              (unsigned long long)total.splitsOfKind[0], (unsigned long long)total.splitsOfKind[1],
              (unsigned long long)total.splitsOfKind[2]);
  // Only depths that saw a split are printed, as depth:count.
  for (int d = 0; d < 32; ++d)
    if (total.splitsAtDepth[d])
      std::printf(" %d:%llu", d, (unsigned long long)total.splitsAtDepth[d]);
  std::printf(
      "\nhelpers join %s, store %s, learn %s\n", parallelSwitches.helpersJoin ? "on" : "off",
      parallelSwitches.helpersStore ? "on" : "off", parallelSwitches.helpersLearn ? "on" : "off");
}

}  // namespace

// "parallel <word> <value>" sets a switch, and any value other than "off", including none, turns
// it on. A missing or unknown word prints the counters instead.
void handleParallel(TokenCursor& cursor) {
  const struct {
    const char* word;
    bool* on;
  } switches[] = {{"stores", &parallelSwitches.helpersStore},
                  {"history", &parallelSwitches.helpersLearn},
                  {"helpers", &parallelSwitches.helpersJoin}};
  // atEnd is tested before next, so a missing word or value reads as an empty string.
  const char* what = cursor.atEnd() ? "" : cursor.next();
  const char* value = cursor.atEnd() ? "" : cursor.next();
  for (const auto& s : switches) {
    if (!std::strcmp(what, s.word)) {
      *s.on = std::strcmp(value, "off") != 0;
      return;
    }
  }
  printStats();
}
#endif
