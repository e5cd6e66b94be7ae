// Time budgets and the rules that end a search.
#include "engine/timeman.h"

#include <cstdio>

#include "board/game.h"
#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/settings.h"
#include "search/search.h"

// Filled by allocateTime; startOfSearch may still raise targetTime for the first search.
TimeBudget timeBudget;
// Incremented by each startOfSearch call and set back to 0 there when the book answers.
int searchesSinceReset = 0;

// For example, n = 2053 gives power 2048 and mask 2047; power stops at 2^30, so the result never
// exceeds 2^30 - 1, and n below 1 gives 0.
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
// The clamp is symmetric: the lower end is -2147483647, not the smallest int.
int clamp32(int64_t v) {
  return v > 2147483647 ? 2147483647 : v < -2147483647 ? -2147483647 : int(v);
}
}  // namespace

// Example clock budget, with 60000 ms left, a 1000 ms increment, no movestogo and ponder off: n =
// 32, target = 1875 + 1000 = 2875, maximum = min(12000, 11500) = 11500, extended = 3593 and
// earlyStop = 718.
void allocateTime() {
  const SearchLimits& limits = workingLimits;
  const int side = game.position.sideToMove;
  int64_t target = 0, maximum = 0;
  // Depth and node limits leave every time at 0; a move time makes target and maximum equal, and a
  // fixed limit also leaves them at 0.
  if (limits.depthLimit || limits.nodeLimit) {
    target = maximum = 0;
  } else if (limits.moveTime) {
    target = maximum = limits.moveTime;
  } else if (!limits.fixedLimit) {
    const int64_t t = limits.time[side], i = limits.increment[side];
    int64_t n = limits.movesToGo;
    if (n < 1 || n > 32) n = 32;  // a count below 1 is no count
    target = t / n + i;
    // Pondering adds a quarter to the target, but never beyond the clock less 100 ms.
    if (settings.ponder) target = min(target * 5 / 4, t - 100);
    // When the increment exceeds the time left, the target is halved, rounded up: 2875 becomes
    // 1438.
    if (i != 0 && t < i) target -= target / 2;
    maximum = min(t / 5, 4 * target);
    // With 2000 ms and no increment: target 62, maximum min(400, 248) = 248, which would leave
    // 1752 ms, under 2000, so maximum falls to 62 (the target is only cut by 100 ms when above
    // 200).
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

SearchStart startOfSearch() {
  SearchStart start;
  ++searchesSinceReset;
  // The book steps aside where its move could not answer: root moves
  // restricted by "searchmoves", analysis ("infinite") and a mate search.
  const bool bookMayAnswer = !engineControl.rootMovesGiven && !workingLimits.infinite &&
                             !workingLimits.mateMoves;
  // The counter is already incremented, so the book is tried only on the first five searches since
  // it was last zero; a book answer zeroes it, keeping the window open for consecutive book moves.
  if (searchesSinceReset < 6 && settings.ownBook && bookMayAnswer) {
    if (Move move = bookMoveBeforeSearch(game.position)) {
      searchesSinceReset = 0;
      start.bookMove = move;
      return start;
    }
  }
  // Only the first search after a reset gets the bonus, and only when the maximum exceeds twice
  // the extended time: with the example budget, 11500 > 7186, so the target 2875 becomes 4312.
  if (searchesSinceReset < 2 && !workingLimits.fixedLimit &&
      timeBudget.maximumTime > 2 * int64_t(timeBudget.extendedTime))
    timeBudget.targetTime = clamp32(int64_t(timeBudget.targetTime) + timeBudget.targetTime / 2);
  const SearchLimits& limits = workingLimits;
  // A node limit below 30000 polls within the limit (5000 gives 4095); otherwise the maximum time
  // decides, with 0 or 2048 and above giving maskBelow(2053) = 2047, and 500 giving 255.
  if (limits.nodeLimit >= 1 && limits.nodeLimit < 30000) {
    start.pollMask = maskBelow(limits.nodeLimit);
  } else {
    int w = timeBudget.maximumTime;
    if (w == 0 || w >= 2048) w = 2048;
    start.pollMask = maskBelow(w + 5);
  }
  return start;
}

TimeCheck checkTime(const SearchProgress& progress) {
  TimeCheck check;
  const SearchLimits& limits = workingLimits;
  // A node limit makes nodes the only limit: the search stops once they are used up, and otherwise
  // the next poll falls within the nodes left.
  if (limits.nodeLimit) {
    const int64_t remaining = int64_t(limits.nodeLimit) - int64_t(progress.nodes);
    if (remaining <= 0) {
      raiseStop();
      check.stop = true;
      return check;
    }
    check.pollMask = maskBelow(int64_t(uint32_t(remaining)));
    check.stop = stopRaised.load(std::memory_order_relaxed);
    return check;
  }
  int64_t w = 2048;
  // Time is enforced only when not pondering and without a depth limit; with less than 2048 ms
  // left, the poll interval shrinks to the time left.
  if (!pondering.load(std::memory_order_relaxed) && limits.depthLimit == 0) {
    const int64_t remaining = timeBudget.maximumTime - progress.elapsed;
    if (remaining < 2048) {
      if (remaining < 30) {
        raiseStop();
        check.stop = true;
        return check;
      }
      w = remaining;
    }
    // Past the target time, a search whose best move and score both held steady stops here, even
    // within an iteration.
    if (!limits.fixedLimit && !progress.bestMoveChanged && !progress.scoreDropped &&
        progress.elapsed > timeBudget.targetTime) {
      raiseStop();
      check.stop = true;
      return check;
    }
  }
  check.pollMask = maskBelow(w + 5);
  check.stop = stopRaised.load(std::memory_order_relaxed);
  return check;
}

int targetTime() { return timeBudget.targetTime; }

// verdict.stop starts true, so each early return ends the search and only a fall-through lets the
// next iteration run.
IterationVerdict iterationDone(const SearchProgress& progress) {
  IterationVerdict verdict;
  const SearchLimits& limits = workingLimits;
  const int depth = progress.depth;
  verdict.stop = true;
  // Reaching the depth limit ends the search, and so does a mate within the requested moves; at
  // depth 1, from the fourth search since the reset, a first move that stands out is named the
  // easy move.
  if (limits.depthLimit && depth >= limits.depthLimit) return verdict;
  // "go mate N": a mate in N moves is a mate within 2N - 1 plies.
  if (limits.mateMoves && progress.bestScore >= MateScore - (2 * limits.mateMoves - 1))
    return verdict;
  // The scores of the moves after the first are only bounds here: the search
  // tested them against the margin itself.
  if (depth == 1 && searchesSinceReset > 3 && progress.rootMoveCount > 1 && progress.bestStandsOut)
    verdict.easyMove = progress.firstRootMove;
  const bool ponderingNow = pondering.load(std::memory_order_relaxed);
  // Past depth 10, depth 56 always ends the search; a clock search whose best move is still the
  // easy move stops after earlyStopTime, or after half of it when that move used over 90% of the
  // nodes.
  if (depth > 10) {
    if (depth >= 56) return verdict;
    if (progress.bestMove == progress.easyMove && !limits.fixedLimit && !ponderingNow) {
      if (progress.elapsed > timeBudget.earlyStopTime) return verdict;
      if (100 * progress.bestMoveNodes > 90 * progress.nodes &&
          progress.elapsed > timeBudget.earlyStopTime / 2)
        return verdict;
    }
  }
  if (!limits.fixedLimit && !ponderingNow) {
    // With the example target of 2875, the search stops between iterations after 1868 ms, or after
    // 2443 ms when the best move changed or the score dropped.
    const int factor = progress.bestMoveChanged || progress.scoreDropped ? 85 : 65;
    if (progress.elapsed > int64_t(timeBudget.targetTime) * factor / 100) return verdict;
  }
  verdict.stop = false;
  return verdict;
}
