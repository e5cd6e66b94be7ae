// The hand-over between the command loop and the engine thread: search
// limits, the engine's state flags and the stop and pondering flags.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

struct SearchLimits {
  int fixedLimit = 0;  // movetime, depth, nodes, infinite or a bare "go": no clock rules
  int time[2] = {0, 0};
  int increment[2] = {0, 0};
  int movesToGo = 0;
  int moveTime = 0;
  int depthLimit = 0;
  int nodeLimit = 0;
  int mateMoves = 0;  // "mate": stop once a mate in this many moves is found; 0 = none
  bool infinite =
      false;  // answer only after "stop" (or "quit"), even when the depth cap is reached
};

struct EngineControl {
  std::atomic<bool> newGame{true};
  std::atomic<bool> idle{true};
  bool rootMovesGiven = false;
  // The iterations are over and the answer waits for "ponderhit" or "stop".
  std::atomic<bool> holding{false};
};

// Orders for the engine thread.
constexpr int CommandSearch = 0, CommandPonder = 1, CommandPonderHit = 2, CommandExit = 4;

extern SearchLimits searchLimits;   // filled by "go"
extern SearchLimits workingLimits;  // the running search's copy
extern EngineControl engineControl;
extern std::atomic<int> engineCommand;
extern std::atomic<bool> pondering;
// The engine's stop: raised by "stop", "quit", a new "go" and the clock,
// cleared when the next search is handed over. It ends a held answer; the
// search itself stops on its own flags, which raiseStop raises with it.
extern std::atomic<bool> stopRaised;
static_assert(sizeof(std::atomic<bool>) == 1, "stop and pondering flags are single bytes");

void startEngine();
// One search of `searchLimits` on the calling thread, answer printed: the
// engine thread's routine, which the EPD runner calls on the main thread.
void runSearchOnThisThread();
void signalEngine(int command);
// Raises the stop and waits until the running search has answered.
void raiseStopAndWait();
void waitForIdle(int milliseconds);  // -1: without limit
void raiseStop();  // without waiting
void shutdownEngine();
// The game reset of a new game: start position, tables cleared, newGame set.
void resetForNewGame();
