// Time budgets and the rules that end a search.
#include "engine/timeman.h"

#include <cstdio>

#include "board/game.h"
#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/settings.h"
#include "search/search.h"

TimeBudget timeBudget;
int searchesSinceReset = 0;

int maskBelow(int64_t n) {
  if (n < 1) return 0;
  int64_t power = 1;
  while (power * 2 <= n && power < (int64_t(1) << 30)) power *= 2;
  return int(power - 1);
}

namespace {
// The budget is integer arithmetic truncating toward zero; it is done in 64
// bits so that absurd clock values cannot overflow, then kept in 32.
int64_t min(int64_t a, int64_t b) { return a < b ? a : b; }
int clamp32(int64_t v) { return v > 2147483647 ? 2147483647 : v < -2147483647 ? -2147483647 : int(v); }
}  // namespace

void allocateTime() {
  const SearchLimits& limits = workingLimits;
  const int side = game.position.sideToMove;
  int64_t target = 0, maximum = 0;
  if (limits.depthLimit || limits.nodeLimit) {
    target = maximum = 0;
  } else if (limits.moveTime) {
    target = maximum = limits.moveTime;
  } else if (!limits.fixedLimit) {
    const int64_t t = limits.time[side], i = limits.increment[side];
    int64_t n = limits.movesToGo;
    if (n < 1 || n > 32) n = 32;  // a count below 1 is no count
    target = t / n + i;
    if (settings.ponder) target = min(target * 5 / 4, t - 100);
    if (i != 0 && t < i) target -= target / 2;
    maximum = min(t / 5, 4 * target);
    if (maximum < target || t - maximum < 2000) {
      if (target > 200) target -= 100;
      maximum = target;
    }
  }
  timeBudget.maximumTime = clamp32(maximum);
  timeBudget.targetTime = clamp32(target);
  timeBudget.extendedTime = clamp32(min(target * 125 / 100, maximum));
  timeBudget.earlyStopTime = clamp32(settings.ponder ? target * 33 / 100 : target * 25 / 100);
}

Move startOfSearch() {
  ++searchesSinceReset;
  if (searchesSinceReset < 6 && settings.ownBook) {
    if (Move move = bookMoveBeforeSearch(game.position)) {
      searchesSinceReset = 0;
      searchContext.ponderMove = 0;
      return move;
    }
  }
  if (searchesSinceReset < 2 && !workingLimits.fixedLimit && timeBudget.maximumTime > 2 * int64_t(timeBudget.extendedTime))
    timeBudget.targetTime = clamp32(int64_t(timeBudget.targetTime) + timeBudget.targetTime / 2);
  const SearchLimits& limits = workingLimits;
  if (limits.nodeLimit >= 1 && limits.nodeLimit < 30000) {
    searchContext.pollMask = maskBelow(limits.nodeLimit);
  } else {
    int w = timeBudget.maximumTime;
    if (w == 0 || w >= 2048) w = 2048;
    searchContext.pollMask = maskBelow(w + 5);
  }
  return 0;
}

bool checkTime() {
  SearchContext& ctx = searchContext;
  ctx.elapsed = currentTimeMs() - ctx.startTime;
  searchHooks.reportCallback(ctx.iterationDepth, 0, ReportPeriodic, nullptr);
  const SearchLimits& limits = workingLimits;
  if (limits.nodeLimit) {
    const int64_t remaining = int64_t(limits.nodeLimit) - int64_t(ctx.totalNodes);
    if (remaining <= 0) {
      raiseStop();
      return true;
    }
    ctx.pollMask = maskBelow(int64_t(uint32_t(remaining)));
    return stopRequested.load(std::memory_order_relaxed);
  }
  int64_t w = 2048;
  if (!pondering.load(std::memory_order_relaxed) && limits.depthLimit == 0) {
    const int64_t remaining = timeBudget.maximumTime - ctx.elapsed;
    if (remaining < 2048) {
      if (remaining < 30) {
        raiseStop();
        return true;
      }
      w = remaining;
    }
    if (!limits.fixedLimit && !ctx.bestMoveChanged && !ctx.scoreDropped && ctx.elapsed > timeBudget.targetTime) {
      raiseStop();
      return true;
    }
  }
  ctx.pollMask = maskBelow(w + 5);
  return stopRequested.load(std::memory_order_relaxed);
}

int targetTime() { return timeBudget.targetTime; }

bool iterationDone(int depth) {
  SearchContext& ctx = searchContext;
  const SearchLimits& limits = workingLimits;
  const RootMoveList& list = rootMoves;
  if (limits.depthLimit && depth >= limits.depthLimit) return true;
  // The scores of the moves after the first are only bounds here: the search
  // tested them against the margin itself.
  if (depth == 1 && searchesSinceReset > 3 && list.count > 1 && ctx.bestStandsOut) ctx.easyMove = list.moves[0].move;
  const bool ponderingNow = pondering.load(std::memory_order_relaxed);
  if (depth > 10) {
    if (depth >= 56) return true;
    if (ctx.bestMove == ctx.easyMove && !limits.fixedLimit && !ponderingNow) {
      if (ctx.elapsed > timeBudget.earlyStopTime) return true;
      const uint64_t bestNodes = list.moves[0].totalNodes;
      if (100 * bestNodes > 90 * ctx.totalNodes && ctx.elapsed > timeBudget.earlyStopTime / 2) return true;
    }
  }
  if (!limits.fixedLimit && !ponderingNow) {
    const int factor = ctx.bestMoveChanged || ctx.scoreDropped ? 85 : 65;
    if (ctx.elapsed > int64_t(timeBudget.targetTime) * factor / 100) return true;
  }
  return false;
}
