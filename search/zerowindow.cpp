// The zero-window searches of deep nodes: cut nodes (expected to fail high)
// and all nodes (expected to fail low), one body with the differences marked,
// and one move loop for a node and for its split points' shares.
#include "board/attacks.h"
#include "board/keys.h"
#include "board/legality.h"
#include "board/see.h"
#include "search/extensions.h"
#include "search/moveloop.h"
#include "search/ordering.h"
#include "search/tt.h"

namespace {

// Node routing: below five plies the shallow search takes over; past the ply
// limit it does at a fixed three plies.
constexpr int DeepMinDepth = 5 * OnePly;
constexpr int BeyondPlyLimitDepth = 3 * OnePly;

// Null move: a fail high is verified five plies shallower; with an excluded
// move an all node below nine plies trusts no pass.
constexpr int NullVerifyReduction = 5 * OnePly;
constexpr int ExcludedNullMinDepth = 9 * OnePly;

// Internal iterative deepening of a cut node without a hash move.
constexpr int CutIIDReduction = 2 * OnePly;

// Futility mode of the picker, up to ten plies: the static value plus a gain
// per half-ply, less the margin, stays below beta. Below it by the pawn
// margin too, the pawns not about to promote leave the targets.
constexpr int FutilityModeMaxDepth = 10 * OnePly;
constexpr int FutilityModeGainPerDepth = 128;
constexpr int FutilityModeMarginCut = 640, FutilityModeMarginAll = 512;
constexpr int FutilityModePawnMargin = 256;

// Singular test of a cut node: the other moves must stay below beta less
// SingularMarginSlope * depth + depth / 2, then below beta less
// SingularWideMarginSlope * depth. Each test passed earns a full ply where
// the depth is at least its ratio times the ply, a half-ply elsewhere.
constexpr int SingularMarginSlope = 2, SingularWideMarginSlope = 5;
constexpr int SingularFullPlyRatio = 4, SingularWideFullPlyRatio = 8;

// Move-count and late futility pruning, out of check up to eight plies. Their
// depth margins double with each half-ply above three plies.
constexpr int PruneMaxDepth = 8 * OnePly;
constexpr int PruneShiftDepth = 3 * OnePly;
// Move-count pruning of quiet moves after the sixth, the margin growing with
// the move number.
constexpr int MoveCountPruneAfter = 6;
constexpr int MoveCountMarginCut = 3, MoveCountMarginAll = 13;
constexpr int MoveCountMarginPerMove = 5, MoveCountMarginBase = 100;
// All nodes also skip losing non-king moves when the static value lies well
// below beta.
constexpr int LosingMoveMarginScale = 5, LosingMoveMargin = 320;
// Late futility of quiet moves after the third (cut) or sixth (all) move.
constexpr int LateFutilityAfterCut = 3, LateFutilityAfterAll = 6;
constexpr int LateFutilityMarginScale = 5, LateFutilityPerMove = 3, LateFutilityOffset = 42;

// Late-move reductions. In check a half-ply per reply after the first, up to
// a ply, and in cut nodes beyond four plies floorLog2(depth - 7) more. Out of
// check, history-ordered quiet moves: in cut nodes floorLog2(i + 3) plus two
// plies, in all nodes floorLog2(i) from the fourth move on.
constexpr int EvasionReductionMax = OnePly;
constexpr int CutEvasionDepth = 4 * OnePly, CutEvasionLogOffset = 7;
constexpr int CutQuietLogOffset = 3, CutQuietReductionBase = 2 * OnePly;
constexpr int AllReductionFromMove = 4;

template <bool Cut>
int zeroWindow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed,
               Move excluded);

template <bool Cut>
int childSearch(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  // Children of cut nodes are all nodes and the other way round.
  if constexpr (Cut) return searchAll(t, ss, depth, beta, nullAllowed, 0);
  else return searchCut(t, ss, depth, beta, nullAllowed);
}

// Null move: pass, and let a reduced search of the opponent's reply show
// whether the node still reaches beta; a fail high is verified by a reduced
// search of the node itself. True when the node returns `value` (0 after a
// stop). `threatMove` receives the reply that refuted the pass.
template <bool Cut>
bool nullMoveDecides(SearchThread& t, SearchStack* ss, int depth, int beta, uint64_t key,
                     Move excluded, Move& threatMove, int& value) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  PlyState& child = makeSearchNullMove(t);
  int v;
  if (isTerminal(child)) {
    v = -child.eval;
  } else {
    v = -qsearch(t, ss + 1, 0, 1 - beta);
    threatMove = ss[1].move;
    if (v >= beta && !stopped(t)) {
      const int r = nullMoveReduction(depth, v - beta);
      if (depth - r > 1) {
        v = -childSearch<Cut>(t, ss + 1, depth - r, 1 - beta, false);
        threatMove = ss[1].move;
      }
    }
  }
  unmakeNullMove(pos);
  value = 0;
  if (stopped(t)) return true;

  if (v >= beta) {
    // With an excluded move a shallow all node trusts neither the pass nor a
    // verification of it.
    if (!Cut && excluded && depth < ExcludedNullMinDepth) return false;
    const int w = zeroWindow<Cut>(t, ss, depth - NullVerifyReduction, beta, false, excluded);
    if (stopped(t)) return true;
    if (w < beta) return false;
    if (!ss->hashMove && !(st.evalFlags & EvalFinal)) {
      if (Cut) storeLower(key, depth, w, pos.ply, 0);
      else storeWeakLower(key, depth, w, pos.ply, 0);
    }
    value = w;
    return true;
  }
  // Far below beta after a pass: a reduced parent re-searches this move at
  // full depth anyway, so answer at once.
  if ((v < beta - NullFailLowMargin || v < -MateBound) && ss[-1].reduction && !excluded) {
    value = beta - 1;
    return true;
  }
  return false;
}

// The picker of a node not in check: the futility mode (captures of what can
// close the gap, then checks) when even a good capture seems unlikely to lift
// the static value to beta, else the normal mode. Returns the move number to
// start from: 1 in futility mode, so that its first move already counts as
// the second.
template <bool Cut>
int startPicker(MovePicker& picker, const Position& pos, SearchStack& ss, int depth, int beta,
                int e) {
  const PlyState& st = *pos.state;
  const int futilityMargin = Cut ? FutilityModeMarginCut : FutilityModeMarginAll;
  if (depth < FutilityModeMaxDepth &&
      e + FutilityModeGainPerDepth * depth - futilityMargin < beta &&
      !(st.evalFlags & NoLazyEval)) {
    Bitboard targets = pos.pieces[pos.opponent];
    if (e + FutilityModeGainPerDepth * depth - FutilityModePawnMargin < beta) {
      const Bitboard pawns = pos.pieces[makePiece(PawnType, pos.opponent)];
      targets &= ~(pawns & ~rankMask[pos.opponent == White ? WhiteSeventhRank : BlackSeventhRank]);
    }
    init(picker, pos, ss, FutilityMode, targets);
    return 1;
  }
  init(picker, pos, ss, NormalMode);
  return 0;
}

// Singular test of a cut node's hash move: when every other move falls well
// short of beta at a reduced depth, the hash move is extended, twice over when
// it stands out further still. The caller checks for a stop.
int singularExtension(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullOK,
                      Move move) {
  const int ply = t.position.ply;
  const int h = depth / 2;
  const int reduced = depth - (h < SingularMaxReduction ? h : SingularMaxReduction);
  int extension = 0;
  const int r1 = beta - SingularMarginSlope * depth - h;
  if (searchAll(t, ss, reduced, r1, nullOK, move) < r1 && !stopped(t)) {
    extension = depth >= SingularFullPlyRatio * ply ? OnePly : 1;
    const int r2 = beta - SingularWideMarginSlope * depth;
    if (searchAll(t, ss, reduced, r2, nullOK, move) < r2)
      extension += depth >= SingularWideFullPlyRatio * ply ? OnePly : 1;
  }
  ss->hashMove = move;
  return extension;
}

// Quiet moves late in the list that even their recorded gain cannot lift to
// beta are skipped unmade; in all nodes so are losing non-king moves when the
// static value is well below beta.
template <bool Cut>
bool prunedBeforeMove(const Position& pos, Move move, int depth, int beta, int e, int i,
                      Move threatMove) {
  const int shift = depth - PruneShiftDepth;
  if (i > MoveCountPruneAfter && isQuiet(move) &&
      ((Cut ? MoveCountMarginCut : MoveCountMarginAll) << shift) + gainOf(move) + e <
          beta + MoveCountMarginPerMove * i + MoveCountMarginBase &&
      !isThreatDefence(pos, move, threatMove))
    return true;
  return !Cut && e + (LosingMoveMarginScale << shift) - LosingMoveMargin < beta &&
         pieceType(movePiece(move)) != KingType && !seeGood(pos, move);
}

// Late futility, after the move is made: a quiet move that gives no check,
// does not raise the king threat and leaves a child far above the window.
template <bool Cut>
bool prunedAfterMove(const Position& pos, const SearchStack* ss, const PlyState& child, Move move,
                     int depth, int beta, int i) {
  const int them = pos.sideToMove;
  return i > (Cut ? LateFutilityAfterCut : LateFutilityAfterAll) && isQuiet(move) &&
         !child.checkers &&
         (LateFutilityMarginScale << (depth - PruneShiftDepth)) - child.eval <
             beta + LateFutilityPerMove * i - LateFutilityOffset &&
         child.kingThreat[them] <= ss->threat[them];
}

// Late-move reduction of move number i. In check every reply after the first
// is reduced a little; out of check only moves from the history-ordered
// quiet list: in cut nodes those without an extension, in all nodes from the
// fourth on when they give no check.
template <bool Cut>
int reductionOf(bool inCheck, bool fromQuiets, int depth, int i, int extension,
                bool givesCheckNow) {
  const int late = i - 1 < EvasionReductionMax ? i - 1 : EvasionReductionMax;
  if (inCheck) {
    if (i < 2) return 0;
    return Cut ? (depth > CutEvasionDepth ? floorLog2(depth - CutEvasionLogOffset) : 0) + late + 1
               : late;
  }
  if (!fromQuiets) return 0;
  if (Cut) return extension == 0 ? floorLog2(i + CutQuietLogOffset) + CutQuietReductionBase : 0;
  return i >= AllReductionFromMove && !givesCheckNow ? floorLog2(i) : 0;
}

// The child of a move at depth d, reduced by r first; a reduced search that
// still reaches beta is repeated at full depth.
template <bool Cut>
int searchChild(SearchThread& t, SearchStack* ss, int d, int beta, int r) {
  ss->reduction = r;
  if (r <= 0) return -childSearch<Cut>(t, ss + 1, d, 1 - beta, true);
  int score = -childSearch<Cut>(t, ss + 1, d - r, 1 - beta, true);
  ss->reduction = 0;
  if (score >= beta && !stopped(t)) score = -childSearch<Cut>(t, ss + 1, d, 1 - beta, true);
  return score;
}

// The end of the node: its best move on the stack, the table entry, and for a
// fail high the history, killer and mate-killer updates.
template <bool Cut>
int finishNode(const Position& pos, SearchStack* ss, uint64_t key, int depth, int beta, int best,
               Move bestMove, bool inCheck, Move excluded) {
  const int ply = pos.ply;
  if (best < beta) {
    if (!inCheck || excluded) best = beta - 1;
    if (Cut) storeWeakUpper(key, depth, best, ply);
    else storeUpper(key, depth, best, ply);
    return best;
  }
  if (isQuiet(bestMove) && !inCheck) {
    historyGood(bestMove, depth);
    killerUpdate(*ss, bestMove);
  }
  if (best == MateScore - 1 - ply) ss->mateKiller = bestMove;
  if (Cut) storeLower(key, depth, best, ply, bestMove);
  else storeWeakLower(key, depth, best, ply, bestMove);
  return best;
}

// What a zero-window node's loop and its split-point shares hold fixed.
struct ZeroWindowLoop {
  int depth, beta, e;
  bool inCheck;
  bool prune;  // move-count and late futility pruning: out of check, not too deep
  // Failed quiet moves lose history when beta is near the static value; the
  // node decides once, in check too, and its shares follow it.
  bool decay;
  int opponentDraw;
  Move previous, threatMove;
};

// The node's own moves. Only the node tests its hash move for singularity:
// the hash move is always the first, and a split point comes after it. After
// each move the rest may go to a split point.
template <bool Cut>
struct NodeMoves : PickerMoves {
  bool nullOK;

  // True when the test ran into a stop.
  bool singularTestStopped(SearchThread& t, SearchStack* ss, const ZeroWindowLoop& n, Move move) {
    if (!Cut || move != ss->hashMove || n.depth < SingularMinDepth || heldExt != 0 ||
        n.beta <= -MateBound)
      return false;
    heldExt = singularExtension(t, ss, n.depth, n.beta, nullOK, move);
    return stopped(t);
  }
  bool refutes(const SearchThread&, Move move, int score, int beta) {
    if (score <= best) return false;
    best = score;
    if (score < beta) return false;
    bestMove = move;
    return true;
  }
  bool handedOver(SearchThread& t, SearchStack* ss, const ZeroWindowLoop& n) {
    return threadCount.load(std::memory_order_relaxed) > 1 && n.depth >= splitDepthZeroWindow &&
           !excluded && !stopped(t) && anyThreadAvailable(t.index) &&
           split(t, ss, n.depth, 0, n.beta, best, bestMove, count, picker, n.threatMove, n.decay,
                 Cut ? CutNodeType : AllNodeType);
  }
};

// A thread's share of a split point: the best score shared, a refutation
// raising the cutoff that ends every share.
struct SharedZeroWindowMoves : SplitMoves {
  bool singularTestStopped(SearchThread&, SearchStack*, const ZeroWindowLoop&, Move) {
    return false;
  }
  bool refutes(const SearchThread& t, Move move, int score, int beta) {
    if (score <= sp.best.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> guard(sp.lock);
    if (score <= sp.best.load(std::memory_order_relaxed) || stopped(t)) return false;
    sp.best.store(score, std::memory_order_relaxed);
    if (score < beta) return false;
    sp.bestMove = move;
    sp.cutoff.store(true, std::memory_order_relaxed);
    if constexpr (ParallelStatsOn) ++parallelStats[t.index].refutations;
    return true;
  }
  bool handedOver(SearchThread&, SearchStack*, const ZeroWindowLoop&) { return false; }
};

// The move loop, for the node and for its shares alike. Ends at once on a
// stop; the caller checks for it.
template <bool Cut, class Moves>
void searchMoves(SearchThread& t, SearchStack* ss, const ZeroWindowLoop& n, Moves& moves) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int depth = n.depth, beta = n.beta;
  Move move;
  int i, stage;
  while (moves.take(t, move, i, stage)) {
    const bool quiet = isQuiet(move);
    if (n.opponentDraw < beta && st.rule50 >= ReversalPlies && quiet &&
        reverses(move, n.previous)) {
      if (n.inCheck) moves.raiseBest(n.opponentDraw);
      continue;
    }
    if (moves.singularTestStopped(t, ss, n, move)) return;
    ss->move = move;
    if (n.prune && stage == Quiets && !givesCheck(pos, move) &&
        prunedBeforeMove<Cut>(pos, move, depth, beta, n.e, i, n.threatMove))
      continue;

    PlyState& child = makeAndEvaluate(t, move, beta - DeepLazyWindow, beta + DeepLazyWindow);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      if (n.prune && prunedAfterMove<Cut>(pos, ss, child, move, depth, beta, i)) {
        unmakeMove(pos, move);
        continue;
      }
      const int ext = moves.withHeldExtension(Cut ? extensionCut(t, ss) : extensionAll(t, ss));
      const bool fromQuiets = stage == Quiets;
      const int r = reductionOf<Cut>(n.inCheck, fromQuiets, depth, i, ext, child.checkers != 0);
      score = searchChild<Cut>(t, ss, depth + ext - OnePly, beta, r);
    }
    unmakeMove(pos, move);
    moves.searched(t);
    if (stopped(t)) return;
    if (moves.refutes(t, move, score, beta) || moves.endedElsewhere(t)) return;
    if (n.decay && quiet) historyBad(move, depth);
    if (moves.handedOver(t, ss, n)) return;
  }
}

template <bool Cut>
int zeroWindow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed,
               Move excluded) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  const int ply = pos.ply;
  assertZeroWindowNode(pos, beta);

  // 1. Shallow nodes have their own routine.
  if (!excluded) {
    if (depth < DeepMinDepth) return searchShallow(t, ss, depth, beta, nullAllowed);
    if (ply >= DeepPlyLimit) return searchShallow(t, ss, BeyondPlyLimitDepth, beta, nullAllowed);
  }

  // 2. Node preparation and entry, mate distance.
  prepareNode(st, ss);
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesZero(ply, beta, MateScore - ply, value)) return value;

  // 3. Transposition table (an excluded move gets a key of its own), tablebases.
  const bool inCheck = st.checkers != 0;
  ss->inCheck = inCheck;
  bool nullOK = nullAllowed && !inCheck && (st.evalFlags & mayNullFlag(us));
  const uint64_t key =
      excluded ? st.key ^ pieceKeys[us][moveFrom(excluded)] ^ pieceKeys[us][moveTo(excluded)]
               : st.key;
  Move hashMove;
  if (Cut ? probeCut(key, depth, beta, ply, nullOK, hashMove, value)
          : probeAll(key, depth, beta, ply, nullOK, hashMove, value)) {
    ss->move = hashMove;
    return value;
  }
  ss->hashMove = hashMove;
  if ((st.evalFlags & TablebaseRange) && (Cut || depth >= TablebaseProbeMinDepth) &&
      probeTablebaseInSearch(t, beta, beta, value))
    return value;

  // 4. Null move.
  const int e = st.eval;
  Move threatMove = 0;
  if (nullOK && e >= beta && hasTwoMobileUnits(pos) &&
      nullMoveDecides<Cut>(t, ss, depth, beta, key, excluded, threatMove, value))
    return value;

  // 5. Internal iterative deepening (cut nodes only).
  if (Cut && !ss->hashMove && !inCheck) {
    const int w = searchCut(t, ss, depth - CutIIDReduction, beta, nullOK);
    if (stopped(t)) return 0;
    if (w >= beta) ss->hashMove = ss->move;
  }

  // 6. Picker.
  MovePicker picker;
  int first = 0;
  if (inCheck) init(picker, pos, *ss, EvasionMode);
  else first = startPicker<Cut>(picker, pos, *ss, depth, beta, e);

  // 7. Move loop.
  const bool prune = !inCheck && depth <= PruneMaxDepth;
  const bool decay = !inCheck && beta < e + HistoryDecayMargin;
  const ZeroWindowLoop loop{depth, beta, e, inCheck, prune, decay, pos.drawScore[pos.opponent],
                            ss[-2].move, threatMove};
  NodeMoves<Cut> moves{{picker, first, excluded, ply - MateScore}, nullOK};
  searchMoves<Cut>(t, ss, loop, moves);
  if (stopped(t)) return 0;

  // 8. Results.
  ss->move = moves.bestMove;
  if (moves.count == 0 && !excluded) return inCheck ? ply - MateScore : -pos.drawScore[us];
  return finishNode<Cut>(pos, ss, key, depth, beta, moves.best, moves.bestMove, inCheck, excluded);
}

// A thread's share of a split point.
template <bool Cut>
void workAtSplit(SearchThread& t, SplitPoint& sp) {
  const Position& pos = t.position;
  const PlyState& st = *pos.state;
  SearchStack* ss = &splitStack(sp, t.index)[sp.stackIndex];
  const bool inCheck = st.checkers != 0;
  const bool prune = !inCheck && sp.depth <= PruneMaxDepth;
  const ZeroWindowLoop loop{sp.depth, sp.beta, st.eval, inCheck, prune, sp.decay,
                            pos.drawScore[pos.opponent], ss[-2].move, sp.threatMove};
  SharedZeroWindowMoves moves{{sp}};
  searchMoves<Cut>(t, ss, loop, moves);
  leaveSplitPoint(t, sp);
}

}  // namespace

void workAtCutSplit(SearchThread& t, SplitPoint& sp) { workAtSplit<true>(t, sp); }
void workAtAllSplit(SearchThread& t, SplitPoint& sp) { workAtSplit<false>(t, sp); }

int searchCut(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  return zeroWindow<true>(t, ss, depth, beta, nullAllowed, 0);
}

int searchAll(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed,
              Move excludedMove) {
  return zeroWindow<false>(t, ss, depth, beta, nullAllowed, excludedMove);
}
