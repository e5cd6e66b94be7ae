// The engine thread and the commands that drive it: go, stop, ponderhit,
// wait and quit. The command loop keeps reading while a search runs.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/handlers.h"
#include "engine/random.h"
#include "engine/report.h"
#include "engine/settings.h"
#include "engine/timeman.h"
#include "eval/evalinfo.h"
#include "platform/platform.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tablebase/tablebase.h"

SearchLimits searchLimits;
SearchLimits workingLimits;
EngineControl engineControl;
std::atomic<int> engineCommand{CommandSearch};
std::atomic<bool> pondering{false};
std::atomic<bool> stopRaised{false};

namespace {

platform::Event* idleEvent = nullptr;
platform::Event* startEvent = nullptr;
platform::ThreadHandle* engineThread = nullptr;
Move givenRootMoves[MaxMoves];
int givenRootMoveCount = 0;

// A ponder search answers only after "ponderhit" or "stop", an infinite one
// only after "stop", whatever ended its iterations.
void holdAnswer() {
  auto held = [] {
    return (pondering.load(std::memory_order_relaxed) || workingLimits.infinite) &&
           !stopRaised.load(std::memory_order_relaxed);
  };
  if (!held()) return;
  engineControl.holding.store(true);
  while (held()) platform::sleepMs(1);
  engineControl.holding.store(false);
}

void think() {
  engineControl.idle.store(false);
  workingLimits = searchLimits;
  // "pondering" was set when the search was ordered: a "ponderhit" that came
  // before this point has already cleared it.
  allocateTime();
  SearchRequest request;
  request.root = &game.position;
  request.searchMoves = givenRootMoves;
  request.searchMoveCount = engineControl.rootMovesGiven ? givenRootMoveCount : 0;
  request.depthLimit = workingLimits.depthLimit;
  request.multiPv = settings.multiPv;
  request.tablebaseMen = tablebaseMenInSearch(settings.tbUsage);
  request.tablebaseRootMen = tablebaseMenAtRoot(settings.tbUsage);
  request.chess960 = settings.chess960;
  // Only a clock search may stop early on an easy move.
  if (!workingLimits.fixedLimit) request.standOutMargin = EasyMoveMargin;
  request.hooks = SearchHooks{reportCallback, reportIterationStart, reportCurrentMove,
                              startOfSearch,  checkTime,            iterationDone,
                              targetTime,     holdAnswer};
  iterativeDeepening(request);
  stopRaised.store(false);
  // Idle only once the answer is out, so that "stop" returns after it.
  printAnswer();
  engineControl.idle.store(true);
}

void engineLoop(void*) {
  seedRandom(engineRandom, uint32_t(currentTimeMs()));
  for (;;) {
    stopRaised.store(false);
    platform::signalEvent(idleEvent);
    platform::waitEvent(startEvent);
    const int command = engineCommand.load();
    if (command == CommandExit) return;
    if (command == CommandSearch || command == CommandPonder) think();
  }
}

}  // namespace

void runSearchOnThisThread() { think(); }

void raiseStop() {
  stopRaised.store(true);
  raiseSearchStop();
}

void waitForIdle(int milliseconds) {
  if (milliseconds < 0) platform::waitEvent(idleEvent);
  else if (!platform::waitEventFor(idleEvent, milliseconds)) return;
  platform::signalEvent(idleEvent);
}

namespace {

// "wait" also returns when the search holds its answer for "stop" or
// "ponderhit": the command loop must stay free to read them.
void waitForAnswerOrHold(int milliseconds) {
  const int64_t end = milliseconds < 0 ? 0 : currentTimeMs() + milliseconds;
  for (;;) {
    if (platform::waitEventFor(idleEvent, 20)) {
      platform::signalEvent(idleEvent);
      return;
    }
    if (engineControl.holding.load()) return;
    if (milliseconds >= 0 && currentTimeMs() >= end) return;
  }
}

}  // namespace

void raiseStopAndWait() {
  if (engineControl.idle.load()) return;
  raiseStop();
  waitForIdle(-1);
}

void signalEngine(int command) {
  if (command == CommandPonderHit) {
    // The pending order (search or ponder) stays: the engine thread may not
    // have read it yet.
    pondering.store(false);
    return;
  }
  if (!engineControl.idle.load()) raiseStopAndWait();
  platform::waitEvent(idleEvent);
  // A stop raised while the previous search was ending belongs to that
  // search; one raised from here on is kept by the new search.
  stopRaised.store(false);
  clearSearchStop();
  engineControl.idle.store(false);
  engineCommand.store(command);
  pondering.store(command == CommandPonder);
  platform::signalEvent(startEvent);
}

void resetForNewGame() {
  resetGame(game);
  searchesSinceReset = 0;
  // Tables no search has written to are still as the system handed them
  // over, all zero: at start-up nothing needs clearing.
  clearHashTableIfSearched();
  clearUsedThreadEvalTables();
  engineControl.newGame.store(true);
}

void startEngine() {
  idleEvent = platform::createEvent();
  startEvent = platform::createEvent();
  settings.ponder = false;
  settings.tbUsage = tablebasesLoaded ? 2 : 0;
  createThreads();
  setThreadCount(defaultThreadCount());
  setMinSplitDepth(6);
  resetForNewGame();
  uciMode = false;
  settings.multiPv = 1;
  engineControl.idle.store(true);
  engineControl.rootMovesGiven = false;
  engineThread = platform::startThread(engineLoop, nullptr);
}

void shutdownEngine() {
  raiseStopAndWait();
  signalEngine(CommandExit);
  platform::joinThread(engineThread);
  engineThread = nullptr;
  shutdownThreads();
  platform::destroyEvent(idleEvent);
  platform::destroyEvent(startEvent);
  idleEvent = startEvent = nullptr;
}

namespace {

bool isGoKeyword(const char* word) {
  static const char* const keywords[] = {"searchmoves", "ponder", "infinite", "wtime",
                                         "btime",       "winc",   "binc",     "movestogo",
                                         "movetime",    "depth",  "nodes",    "mate"};
  for (const char* keyword : keywords)
    if (!std::strcmp(word, keyword)) return true;
  return false;
}

}  // namespace

void handleGo(TokenCursor& cursor) {
  // A running search ends first: in console mode its output plays moves on
  // the game position, which "searchmoves" is read against.
  raiseStopAndWait();
  applyPendingTablebaseSettings();
  // The search's clock starts on the engine thread: a table still being
  // mapped must not take from its time.
  waitUntilTableReady();
  SearchLimits limits;
  bool ponder = false, mate = false;
  givenRootMoveCount = 0;
  if (cursor.atEnd()) {
    limits.moveTime = 10000;
    limits.fixedLimit = 1;
  }
  const char* word = nullptr;
  while (!cursor.atEnd() || word) {
    if (!word) word = cursor.next();
    if (!std::strcmp(word, "searchmoves")) {
      // The list ends at the first word that is no legal move; a keyword
      // there is read as one, any other word is dropped.
      word = nullptr;
      while (!cursor.atEnd()) {
        const char* text = cursor.next();
        if (isGoKeyword(text)) {
          word = text;
          break;
        }
        Move move = parseLegalMove(game.position, text);
        if (!move) break;
        if (givenRootMoveCount < 255) givenRootMoves[givenRootMoveCount++] = move;
      }
      continue;
    }
    const char* keyword = word;
    word = nullptr;
    if (!std::strcmp(keyword, "infinite")) {
      limits.depthLimit = 64;
      limits.fixedLimit = 1;
      limits.infinite = true;
    } else if (!std::strcmp(keyword, "ponder")) {
      ponder = true;
    } else {
      if (cursor.atEnd()) break;
      const char* valueWord = cursor.next();
      // An unknown word takes the word after it as its value, unless that
      // is a keyword: "go foo 3" drops both, "go foo depth 2" keeps depth.
      if (!isGoKeyword(keyword) && isGoKeyword(valueWord)) {
        word = valueWord;
        continue;
      }
      const int value = readInteger(valueWord);
      if (!std::strcmp(keyword, "wtime")) limits.time[White] = value;
      else if (!std::strcmp(keyword, "btime")) limits.time[Black] = value;
      else if (!std::strcmp(keyword, "winc")) limits.increment[White] = value;
      else if (!std::strcmp(keyword, "binc")) limits.increment[Black] = value;
      else if (!std::strcmp(keyword, "movestogo")) limits.movesToGo = value;
      else if (!std::strcmp(keyword, "movetime")) limits.moveTime = value, limits.fixedLimit = 1;
      else if (!std::strcmp(keyword, "depth")) limits.depthLimit = value, limits.fixedLimit = 1;
      else if (!std::strcmp(keyword, "nodes")) limits.nodeLimit = value, limits.fixedLimit = 1;
      else if (!std::strcmp(keyword, "mate"))
        limits.mateMoves = std::clamp(value, 0, 100), mate = true;
    }
  }
  // "mate" alone searches to the depth that shows a mate in N (2N - 1
  // plies); beside a clock or another limit it only ends the search early.
  if (mate && !limits.fixedLimit && !limits.time[White] && !limits.time[Black]) {
    limits.fixedLimit = 1;
    limits.depthLimit = limits.mateMoves ? 2 * limits.mateMoves - 1 : 0;
  }
  // A fixed limit given as 0 ("movetime 0", "depth 0", "nodes 0") sets no
  // budget at all: search as a bare "go" does.
  if (limits.fixedLimit && !limits.moveTime && !limits.depthLimit && !limits.nodeLimit)
    limits.moveTime = 10000;
  raiseStopAndWait();
  searchLimits = limits;
  engineControl.rootMovesGiven = givenRootMoveCount > 0;
  reportCallback = uciMode ? reportUci : reportConsole;
  if (engineControl.newGame.load()) {
    initOrderingTables(game.position.state->gamePhase);
    engineControl.newGame.store(false);
  }
  signalEngine(ponder ? CommandPonder : CommandSearch);
}

void handleStop(TokenCursor&) { raiseStopAndWait(); }

void handlePonderHit(TokenCursor&) {
  if (pondering.load()) signalEngine(CommandPonderHit);
}

void handleWait(TokenCursor& cursor) {
  const int milliseconds = cursor.atEnd() ? 0 : readInteger(cursor.next());
  waitForAnswerOrHold(milliseconds > 0 ? milliseconds : -1);
}

void handleQuit(TokenCursor&) {
  raiseStopAndWait();
  quitRequested = true;
}
