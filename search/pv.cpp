// The open-window search of principal-variation nodes.
#include <algorithm>

#include "board/legality.h"
#include "search/extensions.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/parallel_stats.h"
#include "search/picker.h"
#include "search/splitpoint.h"
#include "search/tt.h"

namespace {

// What the node knows of its best move: from the table, or from a shallower
// search of its own.
struct HashInfo {
  Move move = 0;
  int depth = 0;
  int value = 0;
};

// Internal iterative deepening: without a hash move, or with one from a much
// shallower search, a reduced search of the node itself finds one. Deep
// nodes search at depth - 8 first and again at depth - 4 when that one
// raised the lower bound. The caller checks for a stop.
void deepenForHashMove(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta, HashInfo& hash) {
  const int low = std::max(alpha - 2 * depth, -Infinity);
  const int high = std::min(beta + 2 * depth, Infinity);
  int w = low;
  if (depth >= 10) {
    w = searchPV(t, ss, depth - 8, low, high);
    if (stopped(t)) return;
    if (w > low) hash = {ss->move, depth - 8, w};
  }
  if (depth < 10 || w > low) {
    w = searchPV(t, ss, depth - 4, low, high);
    if (stopped(t)) return;
    if (w > low) hash = {ss->move, depth - 4, w};
  }
}

// Singular test of the hash move: its value afresh when the stored one is
// too shallow, then two reduced searches of the other moves against it. Each
// one that falls short earns the hash move a half-ply. The caller checks for
// a stop.
int singularExtension(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta, const HashInfo& hash,
                      bool inCheck) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  int value = hash.value;
  if (hash.depth < depth - 12) {
    ss->move = hash.move;
    PlyState& child = makeAndEvaluate(t, hash.move, alpha - 768, beta + 768);
    value = isTerminal(child) ? -child.eval : -searchPV(t, ss + 1, depth - 10, -beta, -alpha);
    unmakeMove(pos, hash.move);
    if (stopped(t)) return 0;
  }
  if (value <= -MateBound) return 0;
  const int h = depth / 2;
  const int reduced = depth - (h < 12 ? h : 12);
  const bool nullOK = !inCheck && (st.evalFlags & mayNullFlag(pos.sideToMove)) && hasTwoMobileUnits(pos);
  int extension = 0;
  const int r1 = value - depth / 4 - depth;
  if (searchAll(t, ss, reduced, r1, nullOK, hash.move) < r1 && !stopped(t)) {
    ++extension;
    const int r2 = value - 2 * depth - h;
    if (searchAll(t, ss, reduced, r2, nullOK, hash.move) < r2) ++extension;
  }
  ss->hashMove = hash.move;
  return extension;
}

// A move after the first is searched with a zero window at alpha, late quiet
// moves first reduced; only a move that beats alpha there is searched again
// with the open window. `alphaNow()` gives alpha for each of these searches:
// fixed in the node itself, read afresh at a split point, where other
// threads raise it.
template <typename Alpha>
int searchLaterMove(SearchThread& t, SearchStack* ss, int d, Alpha alphaNow, int beta, int i, bool fromQuiets,
                    int ext) {
  int a = alphaNow();
  int score = a + 1;
  if (d > 2 && i > 8 && fromQuiets && ext == 0) {
    const int logMoves = floorLog2(i - 5);
    const int r = d - logMoves > 2 ? d - logMoves : 2;
    ss->reduction = d - r;
    score = -searchCut(t, ss + 1, r, -a, true);
    ss->reduction = 0;
  }
  if (score > a && !stopped(t)) {
    a = alphaNow();
    score = -searchCut(t, ss + 1, d, -a, true);
  }
  if (score > a && !stopped(t)) {
    a = alphaNow();
    score = -searchPV(t, ss + 1, d, -beta, -a);
  }
  return score;
}

// The end of the node: an exact entry when a move raised alpha, an upper
// bound when none did, and for a fail high the lower bound with the history,
// killer and mate-killer updates.
int finishNode(const Position& pos, SearchStack* ss, int depth, int beta, int best, Move bestMove) {
  const PlyState& st = *pos.state;
  const int ply = pos.ply;
  if (best < beta) {
    if (bestMove) storeExact(st.key, depth, best, ply, bestMove);
    else storeUpper(st.key, depth, best, ply);
    return best;
  }
  if (best == MateScore - 1 - ply) ss->mateKiller = bestMove;
  if (isQuiet(bestMove)) {
    historyGood(bestMove, depth);
    killerUpdate(*ss, bestMove);
  }
  storeLower(st.key, depth, best, ply, bestMove);
  return best;
}

// A new best score at a split point, under its lock: the shared alpha
// raised, or a cutoff. A move that beats alpha gets the history credit the
// node gives it, the refuting one included, before the cutoff stops the
// other threads. True when the move refuted the node.
bool recordSplitScore(SplitPoint& sp, const SearchThread& t, Move move, int score, bool& raisedAlpha) {
  std::lock_guard<std::mutex> guard(sp.lock);
  raisedAlpha = false;
  if (score <= sp.best.load(std::memory_order_relaxed) || stopped(t)) return false;
  sp.best.store(score, std::memory_order_relaxed);
  if (score <= sp.alpha.load(std::memory_order_relaxed)) return false;
  sp.bestMove = move;
  if (isQuiet(move)) historyGood(move, sp.depth);
  if (score >= sp.beta) {
    sp.cutoff.store(true, std::memory_order_relaxed);
    return true;
  }
  sp.alpha.store(score, std::memory_order_relaxed);
  raisedAlpha = true;
  return false;
}

}  // namespace

// A thread's share of a PV split point: the node's move loop without the
// singular test and the first-move extension, alpha shared. History decays
// as the node chose from the alpha it was entered with: a share that chose
// afresh from the alpha it starts with would search another tree than one
// thread does.
void workAtPVSplit(SearchThread& t, SplitPoint& sp) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  SearchStack* ss = &sp.stacks[t.index][sp.stackIndex];
  const int depth = sp.depth, beta = sp.beta, ply = pos.ply;
  const bool inCheck = st.checkers != 0;
  auto alphaNow = [&sp] { return sp.alpha.load(std::memory_order_relaxed); };
  const int opponentDraw = pos.drawScore[pos.opponent];
  const Move previous = ss[-2].move;
  Move move;
  int i, stage;
  while (!stopped(t) && takeSplitMove(t, sp, move, i, stage)) {
    const uint64_t nodesBefore = nodesNow(t);
    ss->move = move;
    const bool quiet = isQuiet(move);
    const int a = alphaNow();
    if (opponentDraw < a && st.rule50 >= 2 && quiet && reverses(move, previous)) {
      if (inCheck) raiseSplitBest(sp, opponentDraw);
      continue;
    }
    PlyState& child = makeAndEvaluate(t, move, a - 768, beta + 768);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      const int ext = extensionPV(t, ss);
      const int d = depth + ext - 2;
      if (move == ss->hashMove || d < 2) score = -searchPV(t, ss + 1, d, -beta, -alphaNow());
      else score = searchLaterMove(t, ss, d, alphaNow, beta, i, stage == Quiets, ext);
    }
    unmakeMove(pos, move);
    countSplitMove(t, sp.owner, nodesBefore, stopped(t));
    if (stopped(t) || sp.cutoff.load(std::memory_order_relaxed)) break;
    if (sp.decay && quiet && score <= alphaNow()) historyBad(move, depth);
    if (score > sp.best.load(std::memory_order_relaxed)) {
      bool raisedAlpha;
      if (recordSplitScore(sp, t, move, score, raisedAlpha)) {
        if constexpr (ParallelStatsOn) ++parallelStats[t.index].refutations;
        break;
      }
      if (ParallelStatsOn && raisedAlpha) ++parallelStats[t.index].raisedAlpha;
      if (raisedAlpha) storeLower(st.key, depth, score, ply, move);
    }
  }
  leaveSplitPoint(t, sp);
}

int searchPV(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta) {
  Position& pos = t.position;
  PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  const int ply = pos.ply;
  assertOpenWindowNode(pos, alpha, beta);

  // 1. Node preparation; the horizon, with one extra ply for a new threat
  // against the side to move.
  prepareNode(st, ss);
  if (depth < 2) {
    if (extendForNewThreat(st, ss, us, alpha)) depth = 2;
    else return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta) : qsearchPV(t, ss, 1, alpha, beta);
  }
  if (ply >= 200) return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta) : qsearchPV(t, ss, 1, alpha, beta);

  // 2. Node entry, mate distance.
  if (ply > t.selDepth.load(std::memory_order_relaxed)) t.selDepth.store(ply, std::memory_order_relaxed);
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesOpen(ply, alpha, beta, value)) return value;
  if (alpha < ply - MateScore) alpha = ply - MateScore;

  // 3. Transposition table, tablebases, internal iterative deepening.
  HashInfo hash;
  if (probePV(st.key, depth, alpha, beta, ply, hash.move, hash.depth, hash.value, value)) return value;
  if (depth >= 10 && (st.evalFlags & TablebaseRange) && probeTablebaseInSearch(t, alpha, beta, value)) return value;
  if ((!hash.move && depth >= 6) || (depth >= 10 && hash.depth + 8 < depth)) {
    deepenForHashMove(t, ss, depth, alpha, beta, hash);
    if (stopped(t)) return 0;
  }

  // 4. Picker; a check with one or two replies extends the first of them.
  ss->hashMove = hash.move;
  const bool inCheck = st.checkers != 0;
  ss->inCheck = inCheck;
  MovePicker picker;
  int firstExt = 0;
  if (inCheck) {
    prepareEvasions(picker, pos, *ss);
    if (picker.moveCount <= 2) firstExt = 3 - picker.moveCount;
  } else {
    init(picker, pos, *ss, NormalMode);
  }

  // 5. Singular test of the hash move.
  if (hash.move && depth >= 16 && firstExt < 2 && isPseudoLegal(pos, hash.move) &&
      (inCheck ? isLegalInCheck(pos, hash.move) : isLegalNotInCheck(pos, hash.move))) {
    firstExt += singularExtension(t, ss, depth, alpha, beta, hash, inCheck);
    if (stopped(t)) return 0;
  }

  // 6. Move loop.
  const int e = st.eval;
  const int alphaAtEntry = alpha;
  int best = ply - MateScore;
  int a = alpha;
  Move bestMove = 0;
  int i = 0;
  const int opponentDraw = pos.drawScore[pos.opponent];
  const Move previous = ss[-2].move;
  while (Move move = next(picker)) {
    ++i;
    ss->move = move;
    const bool quiet = isQuiet(move);
    if (opponentDraw < a && st.rule50 >= 2 && quiet && reverses(move, previous)) {
      if (inCheck && opponentDraw > best) best = opponentDraw;
      continue;
    }
    PlyState& child = makeAndEvaluate(t, move, a - 768, beta + 768);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      int ext = extensionPV(t, ss);
      if (firstExt > ext) ext = firstExt;
      firstExt = 0;
      const int d = depth + ext - 2;
      if (move == ss->hashMove || d < 2) score = -searchPV(t, ss + 1, d, -beta, -a);
      else score = searchLaterMove(t, ss, d, [a] { return a; }, beta, i, picker.stage == Quiets, ext);
    }
    unmakeMove(pos, move);
    if (stopped(t)) return 0;
    if (score <= a && alphaAtEntry < e + 128 && quiet) historyBad(move, depth);
    if (score > best) {
      best = score;
      if (score > a) {
        bestMove = move;
        if (quiet) historyGood(move, depth);
        storeLower(st.key, depth, score, ply, move);
        if (score >= beta) break;
        a = score;
      }
    }
    if (threadCount.load(std::memory_order_relaxed) > 1 && depth >= splitDepthPV && !stopped(t) &&
        anyThreadAvailable(t.index) && split(t, ss, depth, a, beta, best, bestMove, i, picker, 0, alphaAtEntry < e + 128, PVNodeType)) {
      if (stopped(t)) return 0;
      break;
    }
  }

  // 7. Results. A node whose only move was a skipped reversal has not been
  // mated: the reversal is worth the draw the skip rule assumes, at most.
  ss->move = bestMove;
  if (i == 0) return inCheck ? ply - MateScore : -pos.drawScore[us];
  if (best == ply - MateScore && opponentDraw > best) best = opponentDraw;
  return finishNode(pos, ss, depth, beta, best, bestMove);
}
