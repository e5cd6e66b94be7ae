// The search: score scale, the root-move list and driver state, and the node
// routines (open window, cut, all, shallow and the four quiescence forms).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/request.h"
#include "search/searchstack.h"

struct SearchThread;

struct RootMove {
  Move move = 0;
  int32_t score = 0;
  Move ponderMove = 0;
  bool tbResolved = false;
  uint64_t iterationNodes = 0;
  uint64_t totalNodes = 0;
  Move pv[256] = {};
};

struct RootMoveList {
  int count = 0;
  int current = 0;
  int bestIndex = 0;
  int rootBest = 0;
  RootMove moves[MaxMoves];
};

// State of the iteration driver that time management and the reports read.
struct SearchContext {
  int multiPv = 1;  // of the request
  int iterationDepth = 0;
  Move bestMove = 0;
  Move ponderMove = 0;
  Move previousBestMove = 0;
  int previousScore = 0;
  Move easyMove = 0;
  // The first iteration's best move beat every other by the request's
  // margin, tested with real searches: the moves after the first only fail
  // low in that iteration, so their scores are bounds.
  bool bestStandsOut = false;
  bool bestMoveChanged = false;
  bool scoreDropped = false;
  Move failingHighMove = 0;
  int failHighCount = 0;
  Move currentMove = 0;
  int currentMoveNumber = 0;
  int currentPvIndex = 1;  // 1-based number of the principal variation reported
  int pollMask = 2047;     // thread 0 calls the time check when its nodes & pollMask == 0
  int64_t startTime = 0;
  int64_t elapsed = 0;
  uint64_t totalNodes = 0;
  uint64_t totalTbHits = 0;
  int maxSelDepth = 0;
  int rootSide = 0;
};

extern RootMoveList rootMoves;
extern SearchContext searchContext;

void initSearchTables();  // floorLog2 and the quiescence delta table
int floorLog2(int n);     // 1 <= n <= 255

// Fills the root list from `moves` (the "searchmoves" of go), or from every
// legal move of the position when count is 0.
void initRootMoves(const Position& position, const Move* moves, int count);
// Searches the request's root until its depth limit or a hook ends it, and
// returns the best move (0 when the root has no legal move). The stop flags
// are the caller's: a stop raised before the call ends the search at once.
// Results stay in searchContext and rootMoves.
Move iterativeDeepening(const SearchRequest& request);
void gatherThreadTotals();
// The search as the time hooks see it, from the totals last gathered.
SearchProgress searchProgress();
// The periodic report and the time hook, on thread 0: true when the search
// must stop (the hook has raised the stop flags).
bool timeCheckStops();
void extractPv(SearchThread& thread, Move* pv, Move first, bool allowTablebase);

// Depths count half-plies, so that an extension or a reduction can be half a ply.
constexpr int OnePly = 2;
// From this game phase (of 128) on, the evasions of a king in check are extended: with
// much material left a check is seldom harmless.
constexpr int EvasionExtensionPhase = 72;

// Node routines. Depths in half-plies; every routine returns 0 after a stop.
int searchPV(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta);
int searchCut(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed);
int searchAll(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed,
              Move excludedMove);
int searchShallow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed);
int qsearchPV(SearchThread& t, SearchStack* ss, int qdepth, int alpha, int beta);
int qsearchPVEvasions(SearchThread& t, SearchStack* ss, int qdepth, int alpha, int beta);
int qsearch(SearchThread& t, SearchStack* ss, int qdepth, int beta);
int qsearchEvasions(SearchThread& t, SearchStack* ss, int qdepth, int beta);

int nullMoveReduction(int depth, int excess);
bool hasTwoMobileUnits(const Position& position);
bool isThreatDefence(const Position& position, Move move, Move threatMove);
