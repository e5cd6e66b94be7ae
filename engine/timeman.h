// How long a search may run: the budget from the limits, the book step and
// first-search bonus at the start, the periodic check inside the tree and the
// decision between iterations.
#pragma once

#include "board/types.h"
#include "search/request.h"

struct TimeBudget {
  int maximumTime = 0;    // hard limit
  int targetTime = 0;     // normal end of the search
  int extendedTime = 0;   // used by the first-search adjustment
  int earlyStopTime = 0;  // limit for an easy move
};

extern TimeBudget timeBudget;
// A move that beats every other by more than this after the first
// iteration may end a clock search early, if it stays best.
constexpr int EasyMoveMargin = 512;
extern int searchesSinceReset;

void allocateTime();
// The time hooks of the search. startOfSearch counts the search, tries the
// book (a move it returns replaces the search), grants the first search of
// a game its bonus and sets the search's poll interval.
SearchStart startOfSearch();
TimeCheck checkTime(const SearchProgress& progress);  // a stop raises the stop flags
IterationVerdict iterationDone(const SearchProgress& progress);
int targetTime();
// Largest power of two not above n (n >= 1), minus one.
int maskBelow(int64_t n);
