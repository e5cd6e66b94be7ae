// What a caller asks of the search, and the hooks through which it follows
// and steers a running search. The search knows no command loop, options,
// clock rules or output format: the engine fills a request per "go", its
// hooks included; a test can do the same in-process.
#pragma once

#include "board/types.h"

struct Position;


// What a running search tells the hooks that decide when it ends.
struct SearchProgress {
  int64_t elapsed = 0;  // milliseconds since the search began
  uint64_t nodes = 0;   // of every thread
  int depth = 0;        // the iteration being searched, or just completed
  int rootMoveCount = 0;
  Move bestMove = 0;
  int bestScore = 0;            // of the iteration just completed, for the side to move
  Move firstRootMove = 0;       // the head of the root list, the best after an iteration
  uint64_t bestMoveNodes = 0;   // spent below the head of the list, every iteration
  Move easyMove = 0;            // the move the search may stop early on, or 0
  bool bestMoveChanged = false;  // in the current iteration
  bool scoreDropped = false;
  // After the first iteration: the best beat every other root move by the
  // request's margin.
  bool bestStandsOut = false;
};

// The answers of the hooks: the caller's decisions, carried out by the search.
struct SearchStart {
  Move bookMove = 0;  // a move that replaces the search, or 0
  int pollMask = 2047;  // thread 0 checks the time when its nodes & pollMask == 0
};
struct TimeCheck {
  bool stop = false;  // the hook has raised the stop flags
  int pollMask = 2047;
};
struct IterationVerdict {
  bool stop = false;  // start no further iteration
  Move easyMove = 0;  // a move to stop early on from now on, or 0 for no change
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
  // once a second has passed (by the elapsed time last recorded, refreshed
  // just before the call).
  void (*currentMove)(Move move, int number);
  // Before the first iteration: a book move, and the poll interval for the
  // limits.
  SearchStart (*startOfSearch)();
  // Called by thread 0 when its node count AND the poll mask is 0, after the
  // periodic report.
  TimeCheck (*checkTime)(const SearchProgress& progress);
  // After each complete iteration.
  IterationVerdict (*iterationDone)(const SearchProgress& progress);
  // The time the search is meant to take in milliseconds, 0 for none.
  int (*targetTime)();
  // Once the search is over, before it returns: may wait, as a ponder search
  // waits for "ponderhit" or "stop" before it answers.
  void (*holdAnswer)();
};

// The hooks a search nobody watches uses: a request's default.
SearchHooks silentSearchHooks();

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
  // How the caller follows and steers this search; the search keeps a copy
  // until it returns.
  SearchHooks hooks = silentSearchHooks();
};
