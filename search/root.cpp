// The iteration loop with aspiration windows, the search of the root moves,
// and the principal variation rebuilt for output.
#include <algorithm>
#include <cstring>

#include "board/bitops.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "platform/platform.h"
#include "search/extensions.h"
#include "search/node.h"
#include "search/parallel_stats.h"
#include "search/tt.h"
#include "tablebase/tablebase.h"

RootMoveList rootMoves;
SearchContext searchContext;

namespace {

// Reports of the current move and of the next iteration start after a second.
constexpr int ReportAfterMs = 1000;
// The tablebases continue the line of a decided score past the stored moves
// with at most this many men, and only with this much time left (ms).
constexpr int TablebasePvMaxMen = 5;
constexpr int TablebasePvMinTimeMs = 500;
// A line rebuilt from the PV table holds at most this many moves; the keys
// of its positions, for the repetition test, fit the key buffer.
constexpr int MaxPvMoves = 120, PvKeyBufferSize = 128;

// A root move this far below the last iteration's score counts as a drop.
constexpr int ScoreDropMargin = 50;
// A move that fails high this many times in a row when the search stops is played.
constexpr int FailHighsToPlay = 2;

// Aspiration windows, after the seventh iteration: a delta of the score's
// magnitude / 16, at least the minimum; past the maximum delta a fail widens
// the window to the mate bound.
constexpr int AspirationAfterDepth = 7;
constexpr int AspirationScoreDivisor = 16, AspirationMinDelta = 22, AspirationMaxDelta = 1075;

void ignoreReport(int, int, int, const Move*) {}
void ignoreDepth(int) {}
void ignoreMove(Move, int) {}
SearchStart noBookMove() { return SearchStart{}; }
TimeCheck neverStop(const SearchProgress&) { return TimeCheck{}; }
IterationVerdict neverStopAfterIteration(const SearchProgress&) { return IterationVerdict{}; }
int noTargetTime() { return 0; }
void holdNothing() {}

}  // namespace

SearchHooks silentSearchHooks() {
  return SearchHooks{ignoreReport, ignoreDepth, ignoreMove,
                     noBookMove,   neverStop,   neverStopAfterIteration,
                     noTargetTime, holdNothing};
}

namespace {

// The running search's hooks, copied from its request.
SearchHooks runningHooks = silentSearchHooks();

void sortRootMoves(RootMoveList& list, int n) {
  for (int i = 1; i < n; ++i) {
    RootMove moving = list.moves[i];
    int j = i;
    while (j > 0 && list.moves[j - 1].score < moving.score) {
      list.moves[j] = list.moves[j - 1];
      --j;
    }
    list.moves[j] = moving;
  }
}

void sortRootMovesWithNodes(RootMoveList& list) {
  for (int i = 1; i < list.count; ++i) {
    RootMove moving = list.moves[i];
    int j = i;
    while (j > 0 && (list.moves[j - 1].score < moving.score ||
                     (list.moves[j - 1].score == moving.score &&
                      list.moves[j - 1].iterationNodes < moving.iterationNodes))) {
      list.moves[j] = list.moves[j - 1];
      --j;
    }
    list.moves[j] = moving;
  }
}

void moveToFront(RootMoveList& list, Move move) {
  for (int i = 0; i < list.count; ++i)
    if (list.moves[i].move == move) {
      RootMove found = list.moves[i];
      for (int j = i; j > 0; --j) list.moves[j] = list.moves[j - 1];
      list.moves[0] = found;
      return;
    }
}

void updateElapsed() { searchContext.elapsed = platform::wallClockMs() - searchContext.startTime; }

bool allowTablebasePv(const RootMove& rm, int score) {
  const int target = runningHooks.targetTime();
  return rm.tbResolved && (score >= MateBound || score <= -MateBound) &&
         (target == 0 || target > searchContext.elapsed + TablebasePvMinTimeMs);
}

// Searches one root move that the tablebases did not resolve. The first move
// of the pass, every MultiPV line and every move at depth 1 get the open
// window (each line from -Infinity, so `a` drops with several lines); the
// others a zero window, re-searched when they beat alpha.
int searchRootMove(SearchThread& t, SearchStack* ss, Move move, int depth, int& a, int beta,
                   int start) {
  Position& pos = t.position;
  SearchContext& ctx = searchContext;
  const RootMoveList& list = rootMoves;
  ss->move = move;
  ss[1].move = 0;
  PlyState& child = makeAndEvaluate(t, move, -Infinity, Infinity);
  int score;
  if (isTerminal(child)) {
    score = -child.eval;
  } else {
    const int d = depth - OnePly + extensionPV(t, ss);
    if (list.current < ctx.multiPv || ctx.iterationDepth == 1 || list.current == start) {
      if (ctx.multiPv > 1) a = -Infinity;
      score = -searchPV(t, ss + 1, d, -beta, -a);
    } else {
      score = -searchCut(t, ss + 1, d, -a, true);
      if (score > a && !stopped(t)) {
        ctx.bestMoveChanged = true;
        ctx.easyMove = 0;
        score = -searchPV(t, ss + 1, d, -a - 1, -a);
        if (score > a && !stopped(t)) score = -searchPV(t, ss + 1, d, -beta, -a);
      }
    }
  }
  unmakeMove(pos, move);
  return score;
}

// Reports the lines after a root move raised alpha and returns the new
// alpha: the line itself with one PV, otherwise the first MultiPV lines in
// order (those after the current move still from the last iteration).
int reportLines(const RootMove& rm, int score) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  const int multiPv = ctx.multiPv;
  if (multiPv == 1) {
    ctx.currentPvIndex = 1;
    runningHooks.reportCallback(ctx.iterationDepth, score, ReportExact, rm.pv);
    return score;
  }
  sortRootMoves(list, list.current + 1);
  const int lines = list.count < multiPv ? list.count : multiPv;
  for (int i = 0; i < lines; ++i) {
    ctx.currentPvIndex = i + 1;
    const RootMove& line = list.moves[i];
    runningHooks.reportCallback(i <= list.current ? ctx.iterationDepth : ctx.iterationDepth - 1,
                               line.score, ReportExact, line.pv);
  }
  return list.moves[list.current < multiPv - 1 ? list.current : multiPv - 1].score;
}

// A root move beat alpha: its principal variation and ponder move, the
// fail-high count and the flags time management reads, the best move, and
// the report. True when it failed high, which ends the pass.
bool acceptRootMove(SearchThread& t, RootMove& rm, int score, int& a, int beta) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  const Move move = rm.move;
  extractPv(t, rm.pv, move, allowTablebasePv(rm, score));
  if (rm.pv[1]) rm.ponderMove = rm.pv[1];
  if (score >= beta) {
    if (ctx.failingHighMove == move) {
      ++ctx.failHighCount;
    } else {
      ctx.failingHighMove = move;
      ctx.failHighCount = 1;
    }
    if (ctx.failHighCount > 1) ctx.scoreDropped = false;
    else if (move != ctx.bestMove) ctx.bestMoveChanged = true;
    return true;
  }
  if (score < ctx.previousScore - ScoreDropMargin) {
    ctx.scoreDropped = true;
    ctx.easyMove = 0;
  } else {
    ctx.scoreDropped = false;
  }
  if (score > list.rootBest) {
    list.rootBest = score;
    list.bestIndex = list.current;
    ctx.bestMove = move;
    ctx.ponderMove = rm.ponderMove;
  }
  ctx.failingHighMove = 0;
  ctx.failHighCount = 0;
  if (ctx.iterationDepth == 1) {
    a = score;
  } else {
    updateElapsed();
    a = reportLines(rm, score);
  }
  return false;
}

// One pass over the root moves from `current` on; depth in half-plies.
int rootSearch(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  const PlyState& st = *t.position.state;
  prepareNode(st, ss);
  ss->inCheck = st.checkers != 0;
  if (list.current >= list.count) return list.rootBest;
  const int start = list.current;
  int a = alpha;

  for (; list.current < list.count; ++list.current) {
    RootMove& rm = list.moves[list.current];
    const Move move = rm.move;
    ctx.currentMove = move;
    ctx.currentMoveNumber = list.current + 1;
    if (ctx.elapsed > ReportAfterMs) {
      updateElapsed();
      runningHooks.currentMove(move, list.current + 1);
    }
    int score;
    if (rm.tbResolved) {
      score = rm.score;
    } else {
      const uint64_t nodesBefore = ctx.totalNodes;
      score = searchRootMove(t, ss, move, depth, a, beta, start);
      if (stopped(t)) return 0;
      gatherThreadTotals();
      rm.iterationNodes += ctx.totalNodes - nodesBefore;
      rm.totalNodes += ctx.totalNodes - nodesBefore;
      // A move that failed low keeps the bound the pass began with.
      rm.score = score > a ? score : alpha;
    }
    if (score > a) {
      if (acceptRootMove(t, rm, score, a, beta)) return score;
      continue;
    }
    // The refutation becomes the ponder move; a first move that fails low
    // means the score dropped.
    if (!rm.tbResolved && ss[1].move) rm.ponderMove = ss[1].move;
    if (list.current == 0) {
      ctx.scoreDropped = true;
      ctx.easyMove = 0;
      ctx.failingHighMove = 0;
      ctx.failHighCount = 0;
    }
  }
  return list.rootBest;
}

}  // namespace

SearchProgress searchProgress() {
  const SearchContext& ctx = searchContext;
  const RootMoveList& list = rootMoves;
  SearchProgress p;
  p.elapsed = ctx.elapsed;
  p.nodes = ctx.totalNodes;
  p.depth = ctx.iterationDepth;
  p.rootMoveCount = list.count;
  p.bestMove = ctx.bestMove;
  p.bestScore = list.rootBest;
  p.firstRootMove = list.count ? list.moves[0].move : 0;
  p.bestMoveNodes = list.count ? list.moves[0].totalNodes : 0;
  p.easyMove = ctx.easyMove;
  p.bestMoveChanged = ctx.bestMoveChanged;
  p.scoreDropped = ctx.scoreDropped;
  p.bestStandsOut = ctx.bestStandsOut;
  return p;
}

bool timeCheckStops() {
  SearchContext& ctx = searchContext;
  updateElapsed();
  runningHooks.reportCallback(ctx.iterationDepth, 0, ReportPeriodic, nullptr);
  gatherThreadTotals();
  const TimeCheck check = runningHooks.checkTime(searchProgress());
  ctx.pollMask = check.pollMask;
  return check.stop;
}

void gatherThreadTotals() {
  uint64_t nodes = 0, tbHits = 0;
  int selDepth = 0;
  for (int i = 0; i < threadCount; ++i) {
    const SearchThread& t = searchThreads[i];
    nodes += t.nodes.load(std::memory_order_relaxed);
    tbHits += t.tbHits.load(std::memory_order_relaxed);
    const int depth = t.selDepth.load(std::memory_order_relaxed);
    if (depth > selDepth) selDepth = depth;
  }
  searchContext.totalNodes = nodes;
  searchContext.totalTbHits = tbHits;
  searchContext.maxSelDepth = selDepth;
}

void initRootMoves(const Position& position, const Move* moves, int count) {
  MoveEntry legal[MaxMoves];
  if (count == 0) {
    count = generateLegal(position, legal);
    for (int i = 0; i < count; ++i) rootMoves.moves[i] = RootMove{};
    for (int i = 0; i < count; ++i) rootMoves.moves[i].move = legal[i].move;
  } else {
    for (int i = 0; i < count; ++i) {
      rootMoves.moves[i] = RootMove{};
      rootMoves.moves[i].move = moves[i];
    }
  }
  rootMoves.count = count;
  rootMoves.current = rootMoves.bestIndex = 0;
}

void extractPv(SearchThread& t, Move* pv, Move first, bool allowTablebase) {
  Position& pos = t.position;
  uint64_t keys[PvKeyBufferSize];
  int length = 0;
  pv[length] = first;
  makeMove(pos, first, t.records[pos.ply + 1]);
  ++length;
  while (length < MaxPvMoves) {
    computeAttacks(pos);
    const uint64_t key = pos.state->key;
    bool repeated = false;
    for (int i = 0; i < length - 1; ++i)
      if (keys[i] == key) repeated = true;
    if (repeated) {
      unmakeMove(pos, pv[--length]);
      break;
    }
    keys[length - 1] = key;
    Move move = pvLookup(key);
    // Past the stored line, the tablebases know how the ending goes on.
    if (!move && allowTablebase && popCount(occupied(pos)) <= TablebasePvMaxMen)
      move = bestTablebaseMove(pos, t.records[pos.ply + 1]);
    if (!move || !isPseudoLegal(pos, move) ||
        !(pos.state->checkers ? isLegalInCheck(pos, move) : isLegalNotInCheck(pos, move)))
      break;
    pv[length++] = move;
    makeMove(pos, move, t.records[pos.ply + 1]);
  }
  pv[length] = 0;
  for (int i = length - 1; i >= 0; --i) unmakeMove(pos, pv[i]);
}

namespace {

// The aspiration window of an iteration, and how far each side widens next.
struct Window {
  int alpha = -Infinity;
  int beta = Infinity;
  int lowDelta = 0;
  int highDelta = 0;
};

// Widens the upper side after a fail high: by the delta, which grows by half
// each time; to MateBound once the delta has grown large, and from MateBound
// on to the full window. The lower side widens by the same rule, negated.
void widen(int& bound, int score, int& delta) {
  if (delta >= AspirationMaxDelta) {
    bound = bound >= MateBound ? Infinity : MateBound;
  } else if (bound >= MateBound) {
    bound = Infinity;
  } else {
    bound = std::min(score + delta, Infinity);
    delta += delta / 2;
  }
}

// Root searches until the score falls inside the window: a fail high
// searches again from the same move with beta widened, a fail low from the
// first move with alpha widened. False when a stop cut the iteration short.
bool searchIteration(SearchThread& t, SearchStack* ss, int depth, Window& w) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  for (;;) {
    const int score = rootSearch(t, ss, OnePly * depth, w.alpha, w.beta);
    if (stopped(t)) return false;
    updateElapsed();
    if (score > w.alpha && score < w.beta) {
      ctx.failingHighMove = 0;
      ctx.failHighCount = 0;
      return true;
    }
    if (score >= w.beta) {
      runningHooks.reportCallback(depth, w.beta, ReportLowerBound, list.moves[list.current].pv);
      widen(w.beta, score, w.highDelta);
      continue;
    }
    // A full window cannot fail low: every move scores above -Infinity.
    if (w.alpha <= -Infinity) return true;
    runningHooks.reportCallback(depth, w.alpha, ReportUpperBound, list.moves[0].pv);
    int lowSide = -w.alpha;
    widen(lowSide, -score, w.lowDelta);
    w.alpha = -lowSide;
    ctx.easyMove = 0;
    ctx.failingHighMove = 0;
    ctx.failHighCount = 0;
    list.current = 0;
    list.rootBest = w.alpha;
  }
}

// The next iteration's window: narrow around the last score once the search
// is deep, full with several lines to find or a decided score.
Window aspirationWindow(int previous, int depth) {
  Window w;
  const int magnitude = previous < 0 ? -previous : previous;
  if (searchContext.multiPv == 1 && depth > AspirationAfterDepth && magnitude < DecidedScore) {
    const int delta = std::max(magnitude / AspirationScoreDivisor, AspirationMinDelta);
    w.alpha = std::max(previous - delta, -Infinity);
    w.beta = std::min(previous + delta, Infinity);
    w.lowDelta = w.highDelta = delta;
  }
  return w;
}

// Every count a search reports starts from zero.
void resetSearchCounters() {
  for (int i = 0; i < threadCount; ++i) {
    searchThreads[i].nodes.store(0, std::memory_order_relaxed);
    searchThreads[i].tbHits.store(0, std::memory_order_relaxed);
    searchThreads[i].selDepth.store(0, std::memory_order_relaxed);
  }
  searchContext.totalNodes = searchContext.totalTbHits = 0;
  searchContext.maxSelDepth = 0;
  resetTablebaseStatistics();
  if constexpr (ParallelStatsOn) clearParallelStats();
  splitCount.store(0);
  mostSplitPointsOwned.store(0);
}

// Thread 0 takes its root: a copy of the request's position, with the last
// move played one stack entry above the root.
void takeRoot(SearchThread& t, const SearchRequest& request) {
  std::memset(static_cast<void*>(t.stack), 0, sizeof t.stack);
  t.stack[0].move = request.root->state->move;
  copyPosition(t.position, *request.root, &t.records[0]);
  t.position.ply = 0;
  initRootMoves(*request.root, request.searchMoves, request.searchMoveCount);
  for (int i = 0; i < threadCount; ++i) {
    clearEvalStatistics(searchThreads[i].eval);
    setUpEvalForSearch(searchThreads[i].eval, request.tablebaseMen, request.chess960);
  }
}

// The root moves ordered by a static look one ply on, before the first
// iteration; the first of them is best until searched. Moves into endings
// the tablebases cover take their tablebase value and are never searched.
void prescoreRootMoves(SearchThread& t, int tablebaseMen) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  ctx.bestMove = list.moves[0].move;
  list.bestIndex = 0;
  if (list.count == 1) ctx.easyMove = list.moves[0].move;
  for (int i = 0; i < list.count; ++i) {
    RootMove& rm = list.moves[i];
    PlyState& child = makeAndEvaluate(t, rm.move, -Infinity, Infinity);
    int score;
    // scoreRootMove applies the men limit of the installed files itself.
    if (tablebaseMen && scoreRootMove(t.position, score)) {
      rm.tbResolved = true;
      rm.score = score;
    } else {
      rm.score = -child.eval;
    }
    unmakeMove(t.position, rm.move);
  }
  sortRootMoves(list, list.count);
}

// Whether every root move after the first scores below the best minus the
// margin, each searched as in the first iteration with a zero window there.
bool bestStandsOut(SearchThread& t, SearchStack* ss, int margin) {
  const RootMoveList& list = rootMoves;
  // Kept inside the window a zero-window node accepts (a mated best less the
  // margin would leave it).
  const int bound = std::max(list.rootBest - margin, 1 - Infinity);
  for (int i = 1; i < list.count; ++i) {
    const RootMove& rm = list.moves[i];
    int score = rm.score;
    if (!rm.tbResolved) {
      ss->move = rm.move;
      ss[1].move = 0;
      PlyState& child = makeAndEvaluate(t, rm.move, -Infinity, Infinity);
      score = isTerminal(child) ? -child.eval
                                : -searchCut(t, ss + 1, extensionPV(t, ss), 1 - bound, true);
      unmakeMove(t.position, rm.move);
      if (stopped(t)) return false;
    }
    if (score >= bound) return false;
  }
  return true;
}

// When the tablebases decide the root (every move resolved, or the best one
// a win), the engine answers at once with one exact line.
bool tablebasesDecideRoot(SearchThread& t) {
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;
  RootMove& best = list.moves[0];
  if (!best.tbResolved) return false;
  bool allResolved = true;
  for (int i = 0; i < list.count; ++i) allResolved &= list.moves[i].tbResolved;
  if (!allResolved && best.score < MateBound) return false;
  const int target = runningHooks.targetTime();
  extractPv(t, best.pv, best.move,
            best.score >= MateBound && (target == 0 || target > TablebasePvMinTimeMs));
  ctx.iterationDepth = 1;
  ctx.currentPvIndex = 1;
  updateElapsed();
  runningHooks.reportCallback(1, best.score, ReportExact, best.pv);
  ctx.bestMove = best.move;
  ctx.ponderMove = best.pv[1];
  return true;
}

}  // namespace

Move iterativeDeepening(const SearchRequest& request) {
  SearchThread& t = searchThreads[0];
  SearchContext& ctx = searchContext;
  RootMoveList& list = rootMoves;

  // 1. The hooks, the counters, the root and the driver's state.
  runningHooks = request.hooks;
  resetSearchCounters();
  takeRoot(t, request);
  SearchStack* ss = &t.stack[1];
  ctx.multiPv = request.multiPv;
  ctx.bestMove = ctx.ponderMove = 0;
  ctx.elapsed = 0;
  ctx.easyMove = 0;
  ctx.bestStandsOut = false;
  ctx.failingHighMove = 0;
  ctx.failHighCount = 0;
  ctx.startTime = platform::wallClockMs();

  // 2. The caller's start: a book move that replaces the search, or the
  // poll interval; a new table generation.
  const SearchStart start = runningHooks.startOfSearch();
  ctx.pollMask = start.pollMask;
  if (start.bookMove) {
    releaseHeldSearchStop();
    ctx.bestMove = start.bookMove;
    runningHooks.holdAnswer();
    return start.bookMove;
  }
  startTableGeneration();
  wakeThreads();

  // 3. No legal move: mate or stalemate.
  if (list.count == 0) {
    releaseHeldSearchStop();
    sendThreadsToSleep();
    runningHooks.holdAnswer();
    return 0;
  }

  // 4. Draw scores, the root's order.
  t.position.drawScore[White] = t.position.drawScore[Black] = 0;
  ctx.rootSide = t.position.sideToMove;
  prescoreRootMoves(t, request.tablebaseRootMen);
  if (tablebasesDecideRoot(t)) {
    releaseHeldSearchStop();
    sendThreadsToSleep();
    runningHooks.holdAnswer();
    return ctx.bestMove;
  }

  // 5. Iterations.
  Window window;
  for (int depth = 1;; ++depth) {
    ctx.iterationDepth = depth;
    for (int i = 0; i < list.count; ++i) list.moves[i].iterationNodes = 0;
    list.rootBest = window.alpha;
    list.current = 0;
    ctx.failHighCount = 0;
    ctx.failingHighMove = 0;
    ctx.currentPvIndex = 1;
    ctx.bestMoveChanged = ctx.scoreDropped = false;
    if (!searchIteration(t, ss, depth, window)) break;
    // A stop held back during the first iteration takes effect now: its
    // result is the answer.
    if (depth == 1) releaseHeldSearchStop();
    if (stopped(t) || (request.depthLimit && depth >= request.depthLimit)) break;
    sortRootMovesWithNodes(list);
    moveToFront(list, ctx.bestMove);
    list.bestIndex = 0;
    if (depth == 1)
      ctx.bestStandsOut =
          request.standOutMargin && list.count > 1 && bestStandsOut(t, ss, request.standOutMargin);
    const IterationVerdict verdict = runningHooks.iterationDone(searchProgress());
    if (verdict.easyMove) ctx.easyMove = verdict.easyMove;
    if (verdict.stop) break;
    if (ctx.elapsed > ReportAfterMs) runningHooks.iterationStarted(depth + 1);
    ctx.previousScore = list.rootBest;
    ctx.previousBestMove = ctx.bestMove;
    window = aspirationWindow(list.rootBest, depth + 1);
  }

  // 6. The caller may hold the answer back, as a ponder search does. A move
  // that failed high twice in a row when the search stopped is played.
  sendThreadsToSleep();
  runningHooks.holdAnswer();
  updateElapsed();
  if (ctx.failingHighMove && ctx.failHighCount >= FailHighsToPlay) {
    ctx.bestMove = ctx.failingHighMove;
    for (int i = 0; i < list.count; ++i)
      if (list.moves[i].move == ctx.failingHighMove) ctx.ponderMove = list.moves[i].ponderMove;
  }
  return ctx.bestMove;
}
