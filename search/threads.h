// The search threads: each owns a copy of the position with its record stack,
// its search stack and its evaluation record. Thread 0 is the engine thread
// and runs the iterations; threads 1 to 15 only serve split points.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "eval/evalinfo.h"
#include "search/searchstack.h"

struct SplitPoint;
struct MovePicker;
namespace platform {
struct Event;
}

constexpr int MaxThreads = 16;
// Deepest ply any search routine enters; the stacks leave room beyond it for
// the two-ply look-ahead of the search stack.
constexpr int MaxSearchPly = 240;

// SearchThread::state. A booking moves a thread Available -> Booked (under the
// split lock) -> Ordered -> Searching -> Available.
enum ThreadState : int {
  ThreadAsleep = 0,     // between searches, on its event
  ThreadAvailable = 1,  // spinning, free to be booked
  ThreadBooked = 2,
  ThreadOrdered = 3,    // its split point is ready: start
  ThreadSearching = 4,
  ThreadExited = 5,
};

struct SearchThread {
  // The split point the thread works under (null at the root). Written by
  // the thread that books it before the state turns Ordered.
  SplitPoint* currentSplitPoint = nullptr;
  std::atomic<int32_t> splitPointCount{0};  // own split points still active
  std::atomic<int> state{ThreadAsleep};
  // Raised for the whole search or by a cutoff at a split point above the
  // thread; the node routines read it with stopped().
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> nodes{0};
  std::atomic<uint64_t> tbHits{0};
  std::atomic<int> selDepth{0};
  int index = 0;
  platform::Event* event = nullptr;
  EvalInfo eval;
  Position position;
  PlyState records[SearchStackSize + 8];
  SearchStack stack[SearchStackSize];
};

extern SearchThread searchThreads[MaxThreads];
extern std::atomic<int> threadCount;
extern int splitDepthZeroWindow;  // 2 x "Minimum Split Depth"
extern int splitDepthPV;          // 2 x "Minimum Split Depth" - 2

int defaultThreadCount();
// Clamps to 1..16; allocates the evaluation tables of the threads in use and
// frees the others. False when memory ran out (the count is then unchanged).
bool setThreadCount(int count);
void setMinSplitDepth(int value);
void freeThreadTables();
// The evaluation tables of the threads in use, emptied: all of them, or only
// those a search or a command has written to since they were last emptied.
void clearThreadEvalTables();
void clearUsedThreadEvalTables();
// An evaluation record set as a search with these settings sets its threads'.
void setUpEvalForSearch(EvalInfo& info, int tablebaseMen, bool chess960);
// Thread 0's evaluation record so set, for the evaluation commands between
// searches: they see what the search would.
EvalInfo& evalForCommands(int tablebaseMen, bool chess960);
// The stop flags of every thread record: raised to end a search, cleared
// before the next one is handed over. A search always completes its first
// iteration (well under a millisecond), so that even a stop at once answers
// with a searched move: from the clearing on, a raised stop is held back
// until the search releases it after that iteration.
void raiseSearchStop();
void clearSearchStop();
void releaseHeldSearchStop();
// The stop of the whole search (not a cutoff below a split point) was raised,
// held back or not; and whether it is in force.
extern std::atomic<bool> searchStopRaised;
bool searchStopInForce();

// Splits made since the count was last cleared, and the most split points
// one thread has owned at once meanwhile.
extern std::atomic<int64_t> splitCount;
extern std::atomic<int> mostSplitPointsOwned;

// Sets up the records of threads 1 to 15; those below the thread count start
// on their loop and go to sleep, the others when a larger count reaches
// them (startHelperThreads, from setThreadCount). Shutdown ends them all.
void createThreads();
void startHelperThreads(int count);
void shutdownThreads();
// At the start of a search the helpers wake (the stop flags stay as the
// caller left them); at its end they go back to sleep.
void wakeThreads();
void sendThreadsToSleep();
bool threadAvailable(int index, int splitter);
// Some thread could join a split by `splitter` now (a hint without the lock).
bool anyThreadAvailable(int splitter);
// Shares the node's remaining moves with the available threads and works on
// them until all have finished. False when no thread could be booked. best,
// bestMove and moveCount come back as the split point collected them.
// `decay` is the node's own choice of decaying the history of quiet moves
// that fail, which every share then follows.
bool split(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta, int& best,
           Move& bestMove, int& moveCount, MovePicker& picker, Move threatMove, bool decay,
           int nodeType);

inline void countNode(SearchThread& t) {
  t.nodes.store(t.nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
