// How long a search may run: the budget from the limits, the book step and
// first-search bonus at the start, the periodic check inside the tree and the
// decision between iterations.
#pragma once

#include "board/types.h"

struct TimeBudget {
  int maximumTime = 0;    // hard limit
  int targetTime = 0;     // normal end of the search
  int extendedTime = 0;   // used by the first-search adjustment
  int earlyStopTime = 0;  // limit for an easy move
};

extern TimeBudget timeBudget;
extern int searchesSinceReset;
extern int pollMask;  // the main thread checks the clock when nodes & pollMask == 0

void allocateTime();
// The first steps of a search; returns a book move that replaces the search, or 0.
Move startOfSearch();
bool checkTime();             // true: the search must stop (the stop flags are raised)
bool iterationDone(int depth);  // true: start no further iteration
// Largest power of two not above n (n >= 1), minus one.
int maskBelow(int64_t n);
