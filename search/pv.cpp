// The open-window search of principal-variation nodes.
#include <algorithm>

#include "board/legality.h"
#include "search/extensions.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/tt.h"

int searchPV(SearchThread& t, SearchStack* ss, int depth, int alpha, int beta) {
  Position& pos = t.position;
  PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  const int ply = pos.ply;
  assertOpenWindowNode(pos, alpha, beta);

  // 1. Node preparation.
  prepareNode(st, ss);

  // 2.-3. The horizon, with one extra ply for a new threat against the side to move.
  if (depth < 2) {
    const int threat = st.kingThreat[us];
    if (threat && (!isQuiet(st.move) || threat > ss[-1].threat[us]) && st.eval >= alpha + st.tempo &&
        !st.threatExtended) {
      st.threatExtended = 1;
      depth = 2;
    } else {
      return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta) : qsearchPV(t, ss, 1, alpha, beta);
    }
  }
  if (ply >= 200) return st.checkers ? qsearchPVEvasions(t, ss, 1, alpha, beta) : qsearchPV(t, ss, 1, alpha, beta);

  // 4. Node entry; 5. mate distance.
  if (ply > t.selDepth.load(std::memory_order_relaxed)) t.selDepth.store(ply, std::memory_order_relaxed);
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesOpen(ply, alpha, beta, value)) return value;
  if (alpha < ply - MateScore) alpha = ply - MateScore;

  // 6. Transposition table; 7. tablebases.
  Move hashMove;
  int hashDepth, hashValue;
  if (probePV(st.key, depth, alpha, beta, ply, hashMove, hashDepth, hashValue, value)) return value;
  if (depth >= 10 && (st.evalFlags & TablebaseRange) && probeTablebaseInSearch(t, alpha, beta, value)) return value;

  // 8. Internal iterative deepening.
  if ((!hashMove && depth >= 6) || (depth >= 10 && hashDepth + 8 < depth)) {
    const int low = std::max(alpha - 2 * depth, -Infinity);
    const int high = std::min(beta + 2 * depth, Infinity);
    int w = low;
    if (depth >= 10) {
      w = searchPV(t, ss, depth - 8, low, high);
      if (stopped(t)) return 0;
      if (w > low) {
        hashMove = ss->move;
        hashDepth = depth - 8;
        hashValue = w;
      }
    }
    if (depth < 10 || w > low) {
      w = searchPV(t, ss, depth - 4, low, high);
      if (stopped(t)) return 0;
      if (w > low) {
        hashMove = ss->move;
        hashDepth = depth - 4;
        hashValue = w;
      }
    }
  }

  // 9. Picker; a check with one or two replies extends the first of them.
  ss->hashMove = hashMove;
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

  // 10. Singular test of the hash move.
  if (hashMove && depth >= 16 && firstExt < 2 && isPseudoLegal(pos, hashMove) &&
      (inCheck ? isLegalInCheck(pos, hashMove) : isLegalNotInCheck(pos, hashMove))) {
    if (hashDepth < depth - 12) {
      ss->move = hashMove;
      PlyState& child = makeAndEvaluate(t, hashMove, alpha - 768, beta + 768);
      hashValue = isTerminal(child) ? -child.eval : -searchPV(t, ss + 1, depth - 10, -beta, -alpha);
      unmakeMove(pos, hashMove);
      if (stopped(t)) return 0;
    }
    if (hashValue > -MateBound) {
      const int h = depth / 2;
      const int reduced = depth - (h < 12 ? h : 12);
      const int r1 = hashValue - depth / 4 - depth;
      const bool nullOK = !inCheck && (st.evalFlags & mayNullFlag(pos.sideToMove)) && hasTwoMobileUnits(pos);
      if (searchAll(t, ss, reduced, r1, nullOK, hashMove) < r1) {
        if (stopped(t)) return 0;
        ++firstExt;
        const int r2 = hashValue - 2 * depth - h;
        if (searchAll(t, ss, reduced, r2, nullOK, hashMove) < r2) {
          if (stopped(t)) return 0;
          ++firstExt;
        }
      }
      if (stopped(t)) return 0;
      ss->hashMove = hashMove;
    }
  }

  // 11. Move loop.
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
      if (move == ss->hashMove || d < 2) {
        score = -searchPV(t, ss + 1, d, -beta, -a);
      } else {
        score = a + 1;
        if (d > 2 && i > 8 && picker.stage == Quiets && ext == 0) {
          const int logMoves = floorLog2(i - 5);
          const int r = d - logMoves > 2 ? d - logMoves : 2;
          ss->reduction = d - r;
          score = -searchCut(t, ss + 1, r, -a, true);
          ss->reduction = 0;
        }
        if (score > a && !stopped(t)) score = -searchCut(t, ss + 1, d, -a, true);
        if (score > a && !stopped(t)) score = -searchPV(t, ss + 1, d, -beta, -a);
      }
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
    // A split of the remaining moves among idle threads goes here.
  }

  // 12.-13. Results.
  ss->move = bestMove;
  if (i == 0) return inCheck ? ply - MateScore : -pos.drawScore[us];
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
