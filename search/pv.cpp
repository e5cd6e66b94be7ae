// The open-window search of principal-variation nodes, with one move loop
// for a node and for its split points' shares.
#include <algorithm>

#include "board/legality.h"
#include "search/extensions.h"
#include "search/moveloop.h"
#include "search/ordering.h"
#include "search/tt.h"

namespace {

// Internal iterative deepening: without a hash move from three plies; from
// five plies (a deep node) also with one more than four plies shallower. Its
// two steps, and the widening of the window per half-ply.
constexpr int IIDMinDepth = 3 * OnePly, IIDDeepDepth = 5 * OnePly;
constexpr int IIDShallowHashGap = 4 * OnePly;
constexpr int IIDFirstReduction = 4 * OnePly, IIDSecondReduction = 2 * OnePly;
constexpr int IIDWindowPerDepth = 2;

// Singular test of the hash move: a stored value more than six plies too
// shallow is searched afresh five plies shallower. The other moves must stay
// below it less depth + depth / 4, then less SingularWideMarginSlope * depth
// + depth / 2; each test passed earns a half-ply.
constexpr int SingularStaleValueGap = 6 * OnePly, SingularValueReduction = 5 * OnePly;
constexpr int SingularWideMarginSlope = 2;

// Late-move reduction of quiet moves after the eighth without an extension,
// while more than a ply is left: by floorLog2(i - 5), to one ply at least.
constexpr int LmrAfterMove = 8, LmrLogOffset = 5;

// A check with at most two replies extends the first by FewRepliesBase less
// the replies: a ply for a single reply, a half-ply for two.
constexpr int FewRepliesMax = 2, FewRepliesBase = 3;

// What the node knows of its best move: from the table, or from a shallower
// search of its own.
struct HashInfo {
  Move move = 0;
  int depth = 0;
  int value = 0;
};

// Internal iterative deepening: without a hash move, or with one from a much
// shallower search, a reduced search of the node itself finds one. Deep
// nodes search four plies shallower first and again two plies shallower when
// that one raised the lower bound. The caller checks for a stop.
void deepenForHashMove(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta,
                       HashInfo& hash) {
  const int low = std::max(alpha - IIDWindowPerDepth * depth, -Infinity);
  const int high = std::min(beta + IIDWindowPerDepth * depth, Infinity);
  int w = low;
  if (depth >= IIDDeepDepth) {
    w = searchPV(t, ss, depth - IIDFirstReduction, low, high);
    if (stopped(t)) return;
    if (w > low) hash = {ss->move, depth - IIDFirstReduction, w};
  }
  if (depth < IIDDeepDepth || w > low) {
    w = searchPV(t, ss, depth - IIDSecondReduction, low, high);
    if (stopped(t)) return;
    if (w > low) hash = {ss->move, depth - IIDSecondReduction, w};
  }
}

// Singular test of the hash move: its value afresh when the stored one is
// too shallow, then two reduced searches of the other moves against it. Each
// one that falls short earns the hash move a half-ply. The caller checks for
// a stop.
int singularExtension(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta,
                      const HashInfo& hash, bool inCheck) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  int value = hash.value;
  if (hash.depth < depth - SingularStaleValueGap) {
    ss->move = hash.move;
    PlyState& child = makeAndEvaluate(t, hash.move, alpha - DeepLazyWindow, beta + DeepLazyWindow);
    value = isTerminal(child) ? -child.eval
                              : -searchPV(t, ss + 1, depth - SingularValueReduction, -beta, -alpha);
    unmakeMove(pos, hash.move);
    if (stopped(t)) return 0;
  }
  if (value <= -MateBound) return 0;
  const int h = depth / 2;
  const int reduced = depth - (h < SingularMaxReduction ? h : SingularMaxReduction);
  const bool nullOK =
      !inCheck && (st.evalFlags & mayNullFlag(pos.sideToMove)) && hasTwoMobileUnits(pos);
  int extension = 0;
  const int r1 = value - depth / 4 - depth;
  if (searchAll(t, ss, reduced, r1, nullOK, hash.move) < r1 && !stopped(t)) {
    ++extension;
    const int r2 = value - SingularWideMarginSlope * depth - h;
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
int searchLaterMove(SearchThread& t, SearchStack* ss, int d, Alpha alphaNow, int beta, int i,
                    bool fromQuiets, int ext) {
  int a = alphaNow();
  int score = a + 1;
  if (d > OnePly && i > LmrAfterMove && fromQuiets && ext == 0) {
    const int logMoves = floorLog2(i - LmrLogOffset);
    const int r = d - logMoves > OnePly ? d - logMoves : OnePly;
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
bool recordSplitScore(SplitPoint& sp, const SearchThread& t, Move move, int score,
                      bool& raisedAlpha) {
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

// What a PV node's loop and its split-point shares hold fixed.
struct PVLoop {
  int depth, beta;
  bool inCheck;
  // Failed quiet moves lose history when the node was entered with alpha
  // near the static value; the node decides once and its shares follow it.
  bool decay;
  int opponentDraw;
  Move previous;
};

// The node's own moves, its alpha kept here. After each move the rest may go
// to a split point.
struct NodeMoves : PickerMoves {
  int alpha;

  int alphaNow() const { return alpha; }
  // A move that beats alpha is stored as a lower bound at once and earns
  // history credit; true when it refuted the node.
  bool refutes(const SearchThread& t, Move move, int score, const PVLoop& n) {
    if (score <= best) return false;
    best = score;
    if (score <= alpha) return false;
    bestMove = move;
    if (isQuiet(move)) historyGood(move, n.depth);
    storeLower(t.position.state->key, n.depth, score, t.position.ply, move);
    if (score >= n.beta) return true;
    alpha = score;
    return false;
  }
  bool handedOver(SearchThread& t, SearchStack* ss, const PVLoop& n) {
    return threadCount.load(std::memory_order_relaxed) > 1 && n.depth >= splitDepthPV &&
           !stopped(t) && anyThreadAvailable(t.index) &&
           split(t, ss, n.depth, alpha, n.beta, best, bestMove, count, picker, 0, n.decay,
                 PVNodeType);
  }
};

// A thread's share of a PV split point: alpha and best shared, read afresh
// for every search since other threads raise them.
struct SharedPVMoves : SplitMoves {
  int alphaNow() const { return sp.alpha.load(std::memory_order_relaxed); }
  // The shared alpha raised and stored at once, as the node does; true on
  // the cutoff, which the owner stores.
  bool refutes(const SearchThread& t, Move move, int score, const PVLoop& n) {
    if (score <= sp.best.load(std::memory_order_relaxed)) return false;
    bool raisedAlpha;
    if (recordSplitScore(sp, t, move, score, raisedAlpha)) {
      if constexpr (ParallelStatsOn) ++parallelStats[t.index].refutations;
      return true;
    }
    if (!raisedAlpha) return false;
    if constexpr (ParallelStatsOn) ++parallelStats[t.index].raisedAlpha;
    storeLower(t.position.state->key, n.depth, score, t.position.ply, move);
    return false;
  }
  bool handedOver(SearchThread&, SearchStack*, const PVLoop&) { return false; }
};

// The move loop, for the node and for its shares alike. Ends at once on a
// stop; the caller checks for it.
template <class Moves>
void searchMoves(SearchThread& t, SearchStack* ss, const PVLoop& n, Moves& moves) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int depth = n.depth, beta = n.beta;
  Move move;
  int i, stage;
  while (moves.take(t, move, i, stage)) {
    ss->move = move;
    const bool quiet = isQuiet(move);
    const int a = moves.alphaNow();
    if (n.opponentDraw < a && st.rule50 >= ReversalPlies && quiet && reverses(move, n.previous)) {
      if (n.inCheck) moves.raiseBest(n.opponentDraw);
      continue;
    }
    PlyState& child = makeAndEvaluate(t, move, a - DeepLazyWindow, beta + DeepLazyWindow);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      const int ext = moves.withHeldExtension(extensionPV(t, ss));
      const int d = depth + ext - OnePly;
      auto alphaNow = [&moves] { return moves.alphaNow(); };
      if (move == ss->hashMove || d < OnePly) score = -searchPV(t, ss + 1, d, -beta, -alphaNow());
      else score = searchLaterMove(t, ss, d, alphaNow, beta, i, stage == Quiets, ext);
    }
    unmakeMove(pos, move);
    moves.searched(t);
    if (stopped(t) || moves.endedElsewhere(t)) return;
    if (n.decay && quiet && score <= moves.alphaNow()) historyBad(move, depth);
    if (moves.refutes(t, move, score, n)) return;
    if (moves.handedOver(t, ss, n)) return;
  }
}

}  // namespace

// A thread's share of a PV split point.
void workAtPVSplit(SearchThread& t, SplitPoint& sp) {
  const Position& pos = t.position;
  SearchStack* ss = &splitStack(sp, t.index)[sp.stackIndex];
  const bool inCheck = pos.state->checkers != 0;
  const PVLoop loop{sp.depth, sp.beta, inCheck, sp.decay, pos.drawScore[pos.opponent], ss[-2].move};
  SharedPVMoves moves{{sp}};
  searchMoves(t, ss, loop, moves);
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
  if (depth < OnePly) {
    if (extendForNewThreat(st, ss, us, alpha)) depth = OnePly;
    else
      return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta)
                         : qsearchPV(t, ss, 1, alpha, beta);
  }
  if (ply >= DeepPlyLimit)
    return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta)
                       : qsearchPV(t, ss, 1, alpha, beta);

  // 2. Node entry, mate distance.
  if (ply > t.selDepth.load(std::memory_order_relaxed))
    t.selDepth.store(ply, std::memory_order_relaxed);
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesOpen(ply, alpha, beta, value)) return value;
  if (alpha < ply - MateScore) alpha = ply - MateScore;

  // 3. Transposition table, tablebases, internal iterative deepening.
  HashInfo hash;
  if (probePV(st.key, depth, alpha, beta, ply, hash.move, hash.depth, hash.value, value))
    return value;
  if (depth >= TablebaseProbeMinDepth && (st.evalFlags & TablebaseRange) &&
      probeTablebaseInSearch(t, alpha, beta, value))
    return value;
  if ((!hash.move && depth >= IIDMinDepth) ||
      (depth >= IIDDeepDepth && hash.depth + IIDShallowHashGap < depth)) {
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
    if (picker.moveCount <= FewRepliesMax) firstExt = FewRepliesBase - picker.moveCount;
  } else {
    init(picker, pos, *ss, NormalMode);
  }

  // 5. Singular test of the hash move.
  if (hash.move && depth >= SingularMinDepth && firstExt < OnePly &&
      isPseudoLegal(pos, hash.move) &&
      (inCheck ? isLegalInCheck(pos, hash.move) : isLegalNotInCheck(pos, hash.move))) {
    firstExt += singularExtension(t, ss, depth, alpha, beta, hash, inCheck);
    if (stopped(t)) return 0;
  }

  // 6. Move loop.
  const bool decay = alpha < st.eval + HistoryDecayMargin;
  const PVLoop loop{depth, beta, inCheck, decay, pos.drawScore[pos.opponent], ss[-2].move};
  NodeMoves moves{{picker, 0, 0, ply - MateScore}, alpha};
  moves.heldExt = firstExt;
  searchMoves(t, ss, loop, moves);
  if (stopped(t)) return 0;

  // 7. Results. A node whose only move was a skipped reversal has not been
  // mated: the reversal is worth the draw the skip rule assumes, at most.
  ss->move = moves.bestMove;
  if (moves.count == 0) return inCheck ? ply - MateScore : -pos.drawScore[us];
  int best = moves.best;
  if (best == ply - MateScore && loop.opponentDraw > best) best = loop.opponentDraw;
  return finishNode(pos, ss, depth, beta, best, moves.bestMove);
}
