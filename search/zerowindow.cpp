// The zero-window searches of deep nodes: cut nodes (expected to fail high)
// and all nodes (expected to fail low), one body with the differences marked.
#include "board/attacks.h"
#include "board/keys.h"
#include "board/legality.h"
#include "board/see.h"
#include "search/extensions.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/tt.h"

namespace {

template <bool Cut>
int childSearch(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  // Children of cut nodes are all nodes and the other way round.
  if constexpr (Cut) return searchAll(t, ss, depth, beta, nullAllowed, 0);
  else return searchCut(t, ss, depth, beta, nullAllowed);
}

template <bool Cut>
int zeroWindow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed, Move excluded) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  const int ply = pos.ply;
  assertZeroWindowNode(pos, beta);

  // 1. Shallow nodes have their own routine.
  if (!excluded) {
    if (depth < 10) return searchShallow(t, ss, depth, beta, nullAllowed);
    if (ply >= 200) return searchShallow(t, ss, 6, beta, nullAllowed);
  }

  // 2. Node preparation and entry; 3. mate distance.
  prepareNode(st, ss);
  if (!enterNode(t)) return 0;
  if (MateScore - ply < beta) return beta - 1;
  if (ply - MateScore >= beta) return beta;

  // 4. Null-move permission; 5. transposition table (an excluded move gets a key of its own).
  const bool inCheck = st.checkers != 0;
  ss->inCheck = inCheck;
  bool nullOK = nullAllowed && !inCheck && (st.evalFlags & mayNullFlag(pos.sideToMove));
  const uint64_t key =
      excluded ? st.key ^ pieceKeys[us][moveFrom(excluded)] ^ pieceKeys[us][moveTo(excluded)] : st.key;
  Move hashMove;
  int value;
  if (Cut ? probeCut(key, depth, beta, ply, nullOK, hashMove, value)
          : probeAll(key, depth, beta, ply, nullOK, hashMove, value)) {
    ss->move = hashMove;
    return value;
  }
  ss->hashMove = hashMove;

  // 6. Tablebases.
  if ((st.evalFlags & TablebaseRange) && (Cut || depth >= 10) && probeTablebaseInSearch(t, beta, beta, value)) return value;

  // 7.-8. Null move: a reduced search after passing; a fail high is verified.
  const int e = st.eval;
  Move threatMove = 0;
  if (nullOK && e >= beta && hasTwoMobileUnits(pos)) {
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
          v = Cut ? -searchAll(t, ss + 1, depth - r, 1 - beta, false, 0) : -searchCut(t, ss + 1, depth - r, 1 - beta, false);
          if (stopped(t)) {
            unmakeNullMove(pos);
            return 0;
          }
          threatMove = ss[1].move;
        }
      }
    }
    unmakeNullMove(pos);
    if (stopped(t)) return 0;
    if (v >= beta) {
      if (Cut || !excluded || depth >= 18) {
        const int w = Cut ? searchCut(t, ss, depth - 10, beta, false) : searchAll(t, ss, depth - 10, beta, false, excluded);
        if (stopped(t)) return 0;
        if (w >= beta) {
          if (!ss->hashMove && !(st.evalFlags & EvalFinal)) {
            if (Cut) storeLower(key, depth, w, ply, 0);
            else storeWeakLower(key, depth, w, ply, 0);
          }
          return w;
        }
      }
    } else if ((v < beta - 128 || v < -MateBound) && ss[-1].reduction && !excluded) {
      return beta - 1;
    }
  }

  // 9. Internal iterative deepening (cut nodes only).
  if (Cut && !ss->hashMove && !inCheck) {
    const int w = searchCut(t, ss, depth - 4, beta, nullOK);
    if (stopped(t)) return 0;
    if (w >= beta) ss->hashMove = ss->move;
  }

  // 10. Picker.
  MovePicker picker;
  bool prune = false, decay = false;
  int i = 0;
  if (inCheck) {
    init(picker, pos, *ss, EvasionMode);
  } else {
    prune = depth <= 16;
    decay = beta < e + 128;
    const int futilityMargin = Cut ? 640 : 512;
    if (depth < 20 && e + 128 * depth - futilityMargin < beta && !(st.evalFlags & NoLazyEval)) {
      Bitboard targets = pos.pieces[pos.opponent];
      if (e + 128 * depth - 256 < beta) {
        const Bitboard pawns = pos.pieces[makePiece(PawnType, pos.opponent)];
        targets &= ~(pawns & ~rankMask[pos.opponent == White ? 6 : 1]);
      }
      init(picker, pos, *ss, FutilityMode, targets);
      i = 1;
    } else {
      init(picker, pos, *ss, NormalMode);
    }
  }

  // 11. Move loop.
  int best = ply - MateScore;
  Move bestMove = 0;
  int singularExt = 0;
  const int opponentDraw = pos.drawScore[pos.opponent];
  const Move previous = ss[-2].move;
  while (Move move = next(picker)) {
    if (move == excluded) continue;
    ++i;
    const bool quiet = isQuiet(move);
    if (opponentDraw < beta && st.rule50 >= 2 && quiet && reverses(move, previous)) {
      if (inCheck && opponentDraw > best) best = opponentDraw;
      continue;
    }
    // Singular test: is the hash move far better than every other move?
    if (Cut && move == ss->hashMove && depth >= 16 && singularExt == 0 && beta > -MateBound) {
      const int h = depth / 2;
      const int reduced = depth - (h < 12 ? h : 12);
      const int r1 = beta - 2 * depth - h;
      if (searchAll(t, ss, reduced, r1, nullOK, move) < r1) {
        if (stopped(t)) return 0;
        singularExt = depth >= 4 * ply ? 2 : 1;
        const int r2 = beta - 5 * depth;
        if (searchAll(t, ss, reduced, r2, nullOK, move) < r2) {
          if (stopped(t)) return 0;
          singularExt += depth >= 8 * ply ? 2 : 1;
        }
      }
      if (stopped(t)) return 0;
      ss->hashMove = move;
    }
    ss->move = move;

    // Futility before the move.
    if (prune && picker.stage == Quiets && !givesCheck(pos, move)) {
      const int shift = depth - 6;
      if (i > 6 && quiet && ((Cut ? 3 : 13) << shift) + gainOf(move) + e < beta + 5 * i + 100 &&
          !isThreatDefence(pos, move, threatMove))
        continue;
      if (!Cut && e + (5 << shift) - 320 < beta && pieceType(movePiece(move)) != KingType && !seeGood(pos, move))
        continue;
    }

    PlyState& child = makeAndEvaluate(t, move, beta - 768, beta + 768);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      // Late futility.
      const int them = pos.sideToMove;
      if (prune && i > (Cut ? 3 : 6) && quiet && !child.checkers &&
          (5 << (depth - 6)) - child.eval < beta + 3 * i - 42 && child.kingThreat[them] <= ss->threat[them]) {
        unmakeMove(pos, move);
        continue;
      }
      int ext;
      if constexpr (Cut) {
        ext = extensionCut(t, ss);
        if (singularExt > ext) ext = singularExt;
        singularExt = 0;
      } else {
        ext = extensionAll(t, ss);
      }
      int r = 0;
      if (inCheck) {
        if (i >= 2) r = Cut ? (depth > 8 ? floorLog2(depth - 7) : 0) + (i - 1 < 2 ? i - 1 : 2) + 1 : (i - 1 < 2 ? i - 1 : 2);
      } else if (picker.stage == Quiets) {
        if (Cut && ext == 0) r = floorLog2(i + 3) + 4;
        if (!Cut && i >= 4 && !child.checkers) r = floorLog2(i);
      }
      ss->reduction = r;
      if (r > 0) {
        score = -childSearch<Cut>(t, ss + 1, depth + ext - 2 - r, 1 - beta, true);
        ss->reduction = 0;
        if (score >= beta && !stopped(t)) score = -childSearch<Cut>(t, ss + 1, depth + ext - 2, 1 - beta, true);
      } else {
        score = -childSearch<Cut>(t, ss + 1, depth + ext - 2, 1 - beta, true);
      }
    }
    unmakeMove(pos, move);
    if (stopped(t)) return 0;
    if (score > best) {
      best = score;
      if (score >= beta) {
        bestMove = move;
        break;
      }
    }
    if (decay && quiet) historyBad(move, depth);
    // A split of the remaining moves among idle threads goes here.
  }

  // 12.-14. Results.
  ss->move = bestMove;
  if (i == 0 && !excluded) return inCheck ? ply - MateScore : -pos.drawScore[us];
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

}  // namespace

int searchCut(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  return zeroWindow<true>(t, ss, depth, beta, nullAllowed, 0);
}

int searchAll(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed, Move excludedMove) {
  return zeroWindow<false>(t, ss, depth, beta, nullAllowed, excludedMove);
}
