// The parallel search: helper threads, bookings and split points. A thread
// that splits works on its own split point first; while it waits for the
// others it may only help threads that work for it.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "board/position.h"
#include "platform/platform.h"
#include "search/node.h"
#include "search/parallel_stats.h"
#include "search/picker.h"
#include "search/splitpoint.h"
#include "search/threads.h"

std::atomic<int64_t> splitCount{0};
std::atomic<int> mostSplitPointsOwned{0};

namespace {

SplitPoint splitPoints[MaxThreads][SplitPointsPerThread];
// The split points' stacks, kept apart from the records: all zero until
// used, they take no room in the program file (a split point's default
// values are not all zero, so an array of them is stored there in full).
SearchStack splitStacks[MaxThreads * SplitPointsPerThread][MaxThreads][SearchStackSize];
std::mutex splitLock;  // serialises every booking
std::atomic<bool> searchActive{false};
std::atomic<bool> quitThreads{false};
platform::ThreadHandle* threadHandles[MaxThreads];
bool threadRecordsSetUp = false;  // by createThreads, on the thread that sets the count

}  // namespace

SearchStack* splitStack(const SplitPoint& sp, int thread) {
  return splitStacks[&sp - &splitPoints[0][0]][thread];
}

namespace {

// Busy waiting answers a booking at once; past a short while the thread
// yields, and after a longer one it naps briefly, so that more threads than
// processors do not starve the searching ones.
constexpr int SpinsBeforeYield = 256;
constexpr int SpinsBeforeNap = SpinsBeforeYield + 1024;
constexpr int NapMicroseconds = 50;

inline void pause() { __builtin_ia32_pause(); }

void waitABit(int& spins) {
  if (spins < SpinsBeforeNap) ++spins;
  if (spins < SpinsBeforeYield) pause();
  else if (spins < SpinsBeforeNap) platform::yieldThread();
  else platform::sleepMicroseconds(NapMicroseconds);
}

// Killer slots belong to a ply and serve every node there, siblings
// included.
void copyKillers(const SearchStack& from, SearchStack& to) {
  to.killer1 = from.killer1;
  to.killer2 = from.killer2;
  to.mateKiller = from.mateKiller;
}

// The entries from two plies above the node at `index` to one below it, and
// the killers of every ply below that: the moves searched before the split
// have taught them, and the subtrees of later moves would use them in a
// search by one thread. Quiescence nodes do not clear the killers two plies
// below them, so a ply's killers can outlive the subtree that taught them.
void copyStackEntries(const SearchStack* from, SearchStack* to, int index) {
  for (int i = -2; i <= 1; ++i) to[i] = from[i];
  for (int i = 2; index + i < SearchStackSize; ++i) copyKillers(from[i], to[i]);
}

void runWorker(SearchThread& t, SplitPoint& sp) {
  if (sp.nodeType == PVNodeType) workAtPVSplit(t, sp);
  else if (sp.nodeType == CutNodeType) workAtCutSplit(t, sp);
  else workAtAllSplit(t, sp);
}

bool isWanted(const SearchThread& t) {
  return quitThreads.load() || (searchActive.load() && t.index < threadCount.load());
}

// Sleeps while no search runs or the thread is not counted in. Going to
// sleep happens under the split lock, so that no booking slips in between
// the test and the sleep: a thread booked meanwhile serves its booking.
bool sleepWhileIdle(SearchThread& t) {
  bool slept = false;
  while (!isWanted(t)) {
    {
      std::lock_guard<std::mutex> guard(splitLock);
      if (isWanted(t) || t.state.load(std::memory_order_relaxed) != ThreadAvailable) return slept;
      t.state.store(ThreadAsleep, std::memory_order_release);
    }
    platform::waitEvent(t.event);
    slept = true;
    // Nobody books a sleeping thread, so nothing is overwritten here.
    t.state.store(ThreadAvailable, std::memory_order_release);
  }
  return slept;
}

// Thread 0 waiting for its helpers keeps the time checks going, about once a
// millisecond: nobody else would stop the search on time.
void checkTimeWhileWaiting(SearchThread& t, int64_t& lastCheck) {
  if (t.index != 0) return;
  const int64_t now = platform::wallClockMs();
  if (now == lastCheck) return;
  lastCheck = now;
  if (timeCheckStops()) raiseSearchStop();
}

// After a share of work: the thread stops only if the whole search does. A
// stop raised while this runs is kept, whichever store comes last.
void resetStopAfterWork(SearchThread& t) {
  t.stop.store(false);
  if (searchStopInForce()) t.stop.store(true);
}

// The loop of a thread between bookings. `waitingFor` is the split point an
// owner waits on (null for the permanent loop of threads 1 to 15): it
// returns once every thread there has finished. An owner keeps its own
// position aside, since a thread it helps meanwhile copies its position over
// the owner's.
void idleLoop(SearchThread& t, SplitPoint* waitingFor) {
  if (waitingFor)
    std::memcpy(static_cast<void*>(&waitingFor->ownerSaved), &t.position, sizeof t.position);
  int spins = 0;
  int64_t lastCheck = 0;
  ParallelStats& stats = parallelStats[t.index];
  uint64_t waitingSince = statsNow();
  for (;;) {
    if (waitingFor && waitingFor->workerCount.load(std::memory_order_acquire) == 0) break;
    if (!waitingFor) {
      if (quitThreads.load()) {
        t.state.store(ThreadExited, std::memory_order_release);
        return;
      }
      if (sleepWhileIdle(t)) waitingSince = statsNow();  // asleep between searches is not idle
    }
    if (t.state.load(std::memory_order_acquire) != ThreadOrdered) {
      waitABit(spins);
      checkTimeWhileWaiting(t, lastCheck);
      continue;
    }
    spins = 0;
    addElapsed(waitingFor ? stats.ownerWaitNs : stats.idleNs, waitingSince);
    const uint64_t workStart = statsNow();
    t.state.store(ThreadSearching, std::memory_order_relaxed);
    runWorker(t, *t.currentSplitPoint);
    resetStopAfterWork(t);
    t.state.store(ThreadAvailable, std::memory_order_release);
    addElapsed(stats.workNs, workStart);
    waitingSince = statsNow();
  }
  addElapsed(stats.ownerWaitNs, waitingSince);
  t.state.store(ThreadSearching, std::memory_order_relaxed);
  std::memcpy(static_cast<void*>(&t.position), &waitingFor->ownerSaved, sizeof t.position);
}

void threadMain(void* argument) {
  SearchThread& t = *static_cast<SearchThread*>(argument);
  if constexpr (ParallelStatsOn) setCurrentThreadIndex(t.index);
  idleLoop(t, nullptr);
}

// Books thread j for `sp`: its stack entries and position are those of the
// splitter at the node. Under the split lock.
void book(SearchThread& splitter, SearchStack* ss, SplitPoint& sp, SearchThread& j) {
  copyStackEntries(ss, &splitStack(sp, j.index)[sp.stackIndex], sp.stackIndex);
  const int ply = splitter.position.ply;
  copyPosition(j.position, splitter.position, &j.records[ply]);
  j.position.ply = ply;
  sp.workerFlags[j.index].store(true, std::memory_order_relaxed);
  j.currentSplitPoint = &sp;
  j.state.store(ThreadBooked, std::memory_order_relaxed);
  sp.workerCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

bool threadAvailable(int index, int splitter) {
  if (index == splitter) return false;
  const SearchThread& t = searchThreads[index];
  if (t.state.load(std::memory_order_acquire) != ThreadAvailable) return false;
  if (threadCount.load(std::memory_order_relaxed) == 2) return true;
  const int count = t.splitPointCount.load(std::memory_order_relaxed);
  if (count == 0) return true;
  // An owner waiting for its helpers may only help one of them.
  return splitPoints[index][count - 1].workerFlags[splitter].load(std::memory_order_relaxed);
}

bool anyThreadAvailable(int splitter) {
  const int count = threadCount.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i)
    if (threadAvailable(i, splitter)) return true;
  return false;
}

bool split(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta, int& best,
           Move& bestMove, int& moveCount, MovePicker& picker, Move threatMove, bool decay,
           int nodeType) {
  const int own = t.splitPointCount.load(std::memory_order_relaxed);
  SplitPoint* sp = nullptr;
  SearchThread* booked[MaxThreads];
  int bookedCount = 0;
  ParallelStats& stats = parallelStats[t.index];
  {
    const uint64_t lockStart = statsNow();
    std::lock_guard<std::mutex> guard(splitLock);
    addElapsed(stats.lockWaitNs, lockStart);
    if (own >= SplitPointsPerThread || stopped(t) || isCutOffAbove(t.currentSplitPoint) ||
        !anyThreadAvailable(t.index))
      return false;
    if constexpr (ParallelStatsOn) {
      ++stats.splits;
      ++stats.splitsAtDepth[std::min(depth / 2, 31)];
      ++stats.splitsOfKind[nodeType];
    }
    splitCount.fetch_add(1, std::memory_order_relaxed);
    if (own + 1 > mostSplitPointsOwned.load(std::memory_order_relaxed))
      mostSplitPointsOwned.store(own + 1, std::memory_order_relaxed);
    sp = &splitPoints[t.index][own];
    t.splitPointCount.store(own + 1, std::memory_order_relaxed);
    sp->parent = t.currentSplitPoint;
    sp->ownerPosition = &t.position;
    sp->depth = depth;
    sp->nodeType = nodeType;
    sp->beta = beta;
    sp->owner = t.index;
    sp->threatMove = threatMove;
    sp->decay = decay;
    sp->picker = &picker;
    // A node at ply p uses stack entry p + 1 in every stack (the root's is 1);
    // ss itself may lie in the stack of an enclosing split point.
    sp->stackIndex = t.position.ply + 1;
    sp->bestMove = bestMove;
    sp->alpha.store(alpha, std::memory_order_relaxed);
    sp->best.store(best, std::memory_order_relaxed);
    sp->moveCount = moveCount;
    sp->cutoff.store(false, std::memory_order_relaxed);
    sp->exhausted = false;
    for (auto& flag : sp->workerFlags) flag.store(false, std::memory_order_relaxed);
    sp->workerFlags[t.index].store(true, std::memory_order_relaxed);
    sp->workerCount.store(1, std::memory_order_relaxed);
    copyStackEntries(ss, &splitStack(*sp, t.index)[sp->stackIndex], sp->stackIndex);
    t.currentSplitPoint = sp;
    t.state.store(ThreadOrdered, std::memory_order_relaxed);
    const int count = threadCount.load(std::memory_order_relaxed);
    for (int j = 0; j < count && sp->workerCount.load(std::memory_order_relaxed) < MaxSplitWorkers;
         ++j) {
      if (!threadAvailable(j, t.index) || !parallelSwitches.helpersJoin) continue;
      book(t, ss, *sp, searchThreads[j]);
      booked[bookedCount++] = &searchThreads[j];
    }
  }
  for (int i = 0; i < bookedCount; ++i)
    booked[i]->state.store(ThreadOrdered, std::memory_order_release);

  idleLoop(t, sp);
  if (ParallelStatsOn && sp->cutoff.load(std::memory_order_relaxed)) ++stats.splitCutoffs;
  // Waiting forgot a cutoff above this split point: the node must still
  // unwind, not finish on part of its moves.
  if (isCutOffAbove(sp->parent)) t.stop.store(true);

  // The split point's lock as well: the last helper may still be leaving.
  std::lock_guard<std::mutex> guard(splitLock);
  {
    std::lock_guard<std::mutex> results(sp->lock);
    best = sp->best.load(std::memory_order_relaxed);
    bestMove = sp->bestMove;
    moveCount = sp->moveCount;
  }
  // The owner learnt the killers below the node in its copy of the stack;
  // the node's later siblings and their subtrees would use them in a search
  // by one thread.
  const SearchStack* learnt = &splitStack(*sp, t.index)[sp->stackIndex];
  for (int i = 1; sp->stackIndex + i < SearchStackSize; ++i) copyKillers(learnt[i], ss[i]);
  t.splitPointCount.store(own, std::memory_order_relaxed);
  t.currentSplitPoint = sp->parent;
  return true;
}

bool takeSplitMove(SearchThread& t, SplitPoint& sp, Move& move, int& moveNumber, int& stage) {
  const uint64_t lockStart = statsNow();
  std::lock_guard<std::mutex> guard(sp.lock);
  addElapsed(parallelStats[t.index].lockWaitNs, lockStart);
  if (sp.exhausted || sp.cutoff.load(std::memory_order_relaxed) || stopped(t)) return false;
  move = next(*sp.picker, t.position);
  if (!move) {
    sp.exhausted = true;
    return false;
  }
  stage = sp.picker->stage;
  moveNumber = ++sp.moveCount;
  return true;
}

void raiseSplitBest(SplitPoint& sp, int value) {
  std::lock_guard<std::mutex> guard(sp.lock);
  if (value > sp.best.load(std::memory_order_relaxed))
    sp.best.store(value, std::memory_order_relaxed);
}

void leaveSplitPoint(SearchThread& t, SplitPoint& sp) {
  std::lock_guard<std::mutex> guard(sp.lock);
  sp.workerFlags[t.index].store(false, std::memory_order_relaxed);
  sp.workerCount.fetch_sub(1, std::memory_order_release);
}

// The records are set up for every thread at once; the system threads behind
// them are started only as the thread count reaches them, since starting one
// costs about a quarter of a millisecond of the engine's start-up. A helper
// never started stays asleep as far as the search can tell, and is never
// booked: it lies beyond the thread count.
void createThreads() {
  bool running = false;
  for (int i = 1; i < MaxThreads; ++i) running = running || threadHandles[i];
  if (!running) {
    quitThreads.store(false);
    for (int i = 0; i < MaxThreads; ++i) {
      SearchThread& t = searchThreads[i];
      t.index = i;
      t.currentSplitPoint = nullptr;
      t.splitPointCount.store(0);
      if (!t.event) t.event = platform::createEvent();
    }
    searchThreads[0].state.store(ThreadSearching);
    threadRecordsSetUp = true;
  }
  startHelperThreads(threadCount.load());
}

// All start at once and are then awaited together: waiting for each in
// turn would add every thread's start-up latency to the engine's.
// Before createThreads has set up the records (the start-up sets the count
// first) there is nothing to start: createThreads starts them itself.
void startHelperThreads(int count) {
  if (!threadRecordsSetUp) return;
  for (int i = 1; i < count; ++i) {
    if (threadHandles[i]) continue;
    searchThreads[i].state.store(ThreadAvailable);
    threadHandles[i] = platform::startThread(threadMain, &searchThreads[i]);
  }
  for (int i = 1; i < count; ++i)
    while (searchThreads[i].state.load(std::memory_order_acquire) != ThreadAsleep)
      platform::yieldThread();
}

// The stop flags stay as the caller left them: a stop raised before the
// search began must still end it.
void wakeThreads() {
  searchActive.store(true);
  for (int i = 1; i < MaxThreads; ++i)
    if (threadHandles[i]) platform::signalEvent(searchThreads[i].event);
}

void sendThreadsToSleep() { searchActive.store(false); }

void shutdownThreads() {
  quitThreads.store(true);
  for (int i = 1; i < MaxThreads; ++i)
    if (threadHandles[i]) platform::signalEvent(searchThreads[i].event);
  for (int i = 1; i < MaxThreads; ++i) {
    platform::joinThread(threadHandles[i]);
    threadHandles[i] = nullptr;
  }
}
