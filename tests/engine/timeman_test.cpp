// Time budgets from the limits, and the score and time texts.
#include <gtest/gtest.h>

#include <string>

#include "board/game.h"
#include "engine/control.h"
#include "engine/scoreformat.h"
#include "engine/settings.h"
#include "engine/timeman.h"
#include "search/search.h"

namespace {

// One budget case: the side to move, the limits, the Ponder setting and the four budget times
// expected.
struct BudgetCase {
  const char* name;
  int side;
  SearchLimits limits;
  bool ponder;
  TimeBudget expected;  // maximum, target, extended, early stop
};

// Only the clock fields are set; a movesToGo of 0 means no moves-to-go count.
SearchLimits clock(int white, int black, int whiteInc = 0, int blackInc = 0, int movesToGo = 0) {
  SearchLimits limits;
  limits.time[White] = white;
  limits.time[Black] = black;
  limits.increment[White] = whiteInc;
  limits.increment[Black] = blackInc;
  limits.movesToGo = movesToGo;
  return limits;
}

}  // namespace

// allocateTime reads the global workingLimits, settings.ponder and the side to move in the global
// game, and fills timeBudget. The bare-kings positions only set that side. In the expected values
// the target is a quarter of the maximum, and the early stop a quarter of the target (60 s: 7500,
// 1875, 468). A fixed depth ignores the clock and gives all zeros. A negative moves-to-go gives
// the same budget as none.
TEST(TimeManagement, Budgets) {
  SearchLimits moveTime;
  moveTime.moveTime = 3000;
  moveTime.fixedLimit = 1;
  SearchLimits depthWithClock = clock(60000, 60000);
  depthWithClock.depthLimit = 5;
  depthWithClock.fixedLimit = 1;
  const BudgetCase cases[] = {
      {"60 s each, white", White, clock(60000, 60000), false, {7500, 1875, 2343, 468}},
      {"1 s, white", White, clock(1000, 0), false, {31, 31, 31, 7}},
      {"5 s + 6 s increment, black",
       Black,
       clock(0, 5000, 0, 6000),
       false,
       {2978, 2978, 2978, 744}},
      {"movetime 3000", White, moveTime, false, {3000, 3000, 3000, 750}},
      {"depth 5 with a clock", White, depthWithClock, false, {0, 0, 0, 0}},
      {"60 s with ponder", White, clock(60000, 60000), true, {9372, 2343, 2928, 773}},
      {"moves to go 10", White, clock(60000, 60000, 0, 0, 10), false, {12000, 6000, 7500, 1500}},
      {"moves to go -5 is no count",
       White,
       clock(60000, 60000, 0, 0, -5),
       false,
       {7500, 1875, 2343, 468}},
  };
  // Ponder and the game are global, so both are put back after the cases.
  const bool savedPonder = settings.ponder;
  for (const auto& c : cases) {
    ASSERT_TRUE(setFen(game.position, c.side == White ? "4k3/8/8/8/8/8/8/4K3 w - - 0 1"
                                                      : "4k3/8/8/8/8/8/8/4K3 b - - 0 1"));
    workingLimits = c.limits;
    settings.ponder = c.ponder;
    allocateTime();
    EXPECT_EQ(timeBudget.maximumTime, c.expected.maximumTime) << c.name;
    EXPECT_EQ(timeBudget.targetTime, c.expected.targetTime) << c.name;
    EXPECT_EQ(timeBudget.extendedTime, c.expected.extendedTime) << c.name;
    EXPECT_EQ(timeBudget.earlyStopTime, c.expected.earlyStopTime) << c.name;
  }
  settings.ponder = savedPonder;
  resetGame(game);
}

// The largest int clock with one move to go, on the first search of a game: the target must stay
// positive and no larger than the maximum.
TEST(TimeManagement, HugeClocksStayInRange) {
  // The longest clock a "go" can give, and the first search of a game on it.
  workingLimits = clock(2147483647, 2147483647, 0, 0, 1);
  searchesSinceReset = 0;
  allocateTime();
  startOfSearch();
  EXPECT_GT(timeBudget.targetTime, 0);
  EXPECT_LE(timeBudget.targetTime, timeBudget.maximumTime);
}

// Only the first pass sets searchesSinceReset to 0. The later passes get the plain 1875 against
// 2812 for the first, so the calls in the loop move the count on. With the book off, startOfSearch
// finds no book move.
TEST(TimeManagement, FirstSearchAfterANewGameGetsHalfAgainAsLong) {
  workingLimits = clock(60000, 60000);
  settings.ownBook = false;
  for (int search = 0; search < 3; ++search) {
    if (search == 0) searchesSinceReset = 0;
    allocateTime();
    EXPECT_EQ(startOfSearch().bookMove, 0u);
    EXPECT_EQ(timeBudget.targetTime, search == 0 ? 2812 : 1875) << "search " << search;
  }
}

// allocateTime runs before startOfSearch so that the mask follows the new limits: 1000 nodes give
// 511, 29999 give 16383, 100 ms gives 63, and no node or time limit gives 2047.
TEST(TimeManagement, PollMaskFollowsTheLimit) {
  const struct {
    int nodeLimit, moveTime;
    int mask;
  } cases[] = {{1000, 0, 511}, {29999, 0, 16383}, {30000, 0, 2047},
               {0, 100, 63},   {0, 3000, 2047},   {0, 0, 2047}};
  for (const auto& c : cases) {
    workingLimits = SearchLimits{};
    workingLimits.nodeLimit = c.nodeLimit;
    workingLimits.moveTime = c.moveTime;
    workingLimits.fixedLimit = 1;
    allocateTime();
    EXPECT_EQ(startOfSearch().pollMask, c.mask) << c.nodeLimit << " nodes, " << c.moveTime << " ms";
  }
}

// The easy move after the first iteration: the search's own test decides,
// not the second move's score, which that iteration leaves as a bound.
TEST(TimeManagement, EasyMoveNeedsTheSearchsMarginTest) {
  // A count of 5 keeps this away from the first-search bonus. With the best move equal to the
  // first root move, only bestStandsOut decides whether an easy move (nonzero) comes back.
  workingLimits = clock(60000, 60000);
  searchesSinceReset = 5;
  SearchProgress progress;
  progress.depth = 1;
  progress.rootMoveCount = 2;
  progress.bestMove = progress.firstRootMove = 0x1234;
  for (bool standsOut : {false, true}) {
    progress.bestStandsOut = standsOut;
    EXPECT_EQ(iterationDone(progress).easyMove, standsOut ? 0x1234u : 0u) << standsOut;
  }
}

// 256 units are 100 centipawns, and -300 gives -117, cut toward zero. A -1 rounds to "cp 0" and
// "+0.00", with no sign. 32766 and 32762 are mates in 1 and 3, 32000 is still a centipawn score,
// and 32768 is beyond any mate.
TEST(ScoreText, UciAndConsoleForms) {
  const struct {
    int score;
    const char* uci;
    const char* console;
  } cases[] = {
      {256, "cp 100", "+1.00"},     {-1, "cp 0", "+0.00"},       {-300, "cp -117", "-1.17"},
      {32766, "mate 1", "+M1"},     {-32765, "mate -1", "-M1"},  {32000, "cp 12500", "+125.00"},
      {32762, "mate 3", "+M3"},     {32767, "mate 0", "+M0"},    {32768, "mate 0", "#INF"},
      {-32768, "mate -0", "-#INF"}, {0, "cp 0", "+0.00"},
  };
  for (const auto& c : cases) {
    char uci[24], console[24];
    EXPECT_STREQ(formatUciScore(c.score, uci), c.uci) << c.score;
    EXPECT_STREQ(formatConsoleScore(c.score, console), c.console) << c.score;
  }
  // Milliseconds print as minutes and seconds, cut down to the second (61999 is 01:01), and an
  // hour stays 60:00.
  char time[24];
  EXPECT_STREQ(formatConsoleTime(0, time), "00:00");
  EXPECT_STREQ(formatConsoleTime(61999, time), "01:01");
  EXPECT_STREQ(formatConsoleTime(3600000, time), "60:00");
}
