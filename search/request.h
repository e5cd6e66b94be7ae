// What a caller asks of the search, and the hooks through which it follows
// and steers a running search. The search knows no command loop, options,
// clock rules or output format: the engine fills a request per "go" and
// installs its hooks once; a test can do the same in-process.
#pragma once

#include "board/types.h"

struct Position;

struct SearchRequest {
  // Copied into thread 0 when the search starts; its current record's move
  // is the look-back of the root's stack entries.
  const Position* root = nullptr;
  // The root moves to consider ("searchmoves"), or none for every legal move.
  const Move* searchMoves = nullptr;
  int searchMoveCount = 0;
  int depthLimit = 0;    // iterations at most; 0: until a hook ends the search
  int multiPv = 1;       // principal variations searched with an open window and reported
  int tablebaseMen = 0;  // tablebase probes inside the tree up to this many men; 0: none
  int tablebaseRootMen = 0;  // root moves scored by the tablebases up to this many men; 0: none
  bool chess960 = false;  // the game is Chess960 (the evaluation knows corner bishops)
  // After the first iteration, test whether the best move beats every other
  // root move by more than this (searchContext.bestStandsOut); 0: no test.
  int standOutMargin = 0;
};

// Kinds of the reporting callback.
constexpr int ReportPeriodic = 0, ReportLowerBound = 1, ReportUpperBound = 2, ReportExact = 4;

// Every hook runs on the thread that runs the search's root (thread 0). The default
// of each is the answer of a search nobody watches: it reports nothing,
// plays no book move, never runs out of time and holds nothing back.
struct SearchHooks {
  // A principal variation with its depth, score and kind; with a null pv the
  // periodic call that the time check makes (kind ReportPeriodic). The
  // number of the line is searchContext.currentPvIndex.
  void (*reportCallback)(int depth, int score, int kind, const Move* pv);
  // A new iteration of `depth` begins; called only once a second has passed.
  void (*iterationStarted)(int depth);
  // The root move about to be searched and its number from 1; called only
  // once a second has passed (by the elapsed time last recorded, which a
  // hook that prints may refresh).
  void (*currentMove)(Move move, int number);
  // Before the first iteration: a book move that replaces the search, or 0.
  // May set searchContext.pollMask for the limits.
  Move (*startOfSearch)();
  // Called by thread 0 when its node count AND searchContext.pollMask is 0:
  // true when the search must stop (the hook raises the stop flags).
  bool (*checkTime)();
  // After each complete iteration: true when no further one should start.
  bool (*iterationDone)(int depth);
  // The time the search is meant to take in milliseconds, 0 for none.
  int (*targetTime)();
  // Once the search is over, before it returns: may wait, as a ponder search
  // waits for "ponderhit" or "stop" before it answers.
  void (*holdAnswer)();
};

extern SearchHooks searchHooks;
// The hooks a search nobody watches uses, for resetting searchHooks.
SearchHooks silentSearchHooks();
