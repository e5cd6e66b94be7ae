// The zero-window search of nodes below ten half-plies: close to the horizon
// cheap static rules prune instead of searching.
#include "board/attacks.h"
#include "board/legality.h"
#include "board/see.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/tt.h"

int searchShallow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  Position& pos = t.position;
  PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  assertZeroWindowNode(pos, beta);

  // 1. Horizon: a new threat against the side to move earns one more ply, once per line.
  if (depth < 2) {
    if (st.checkers) {
      depth = 1;
    } else {
      const int threat = st.kingThreat[us];
      if (threat && (!isQuiet(st.move) || threat > ss[-1].threat[us]) && st.eval >= beta + st.tempo &&
          !st.threatExtended) {
        st.threatExtended = 1;
        depth = 2;
      } else {
        return qsearch(t, ss, 0, beta);
      }
    }
  }

  // 2. Stack entry.
  prepareNode(st, ss);
  const int ply = pos.ply;
  if (ply > t.selDepth.load(std::memory_order_relaxed)) t.selDepth.store(ply, std::memory_order_relaxed);

  // 3. Node entry and 4. mate distance.
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesZero(ply, beta, MateScore - ply, value)) return value;
  if (ply >= MaxSearchPly) return st.checkers ? st.eval : st.eval + st.tempo;

  // 5. Transposition table.
  Move hashMove;
  if (probeShallow(st.key, depth, beta, ply, hashMove, value)) return value;
  ss->hashMove = hashMove;

  // 6. Static cuts.
  const bool inCheck = st.checkers != 0;
  ss->inCheck = inCheck;
  const int e = st.eval;
  int best;
  if (inCheck) {
    best = ply - MateScore;
  } else {
    const Bitboard seventh = rankMask[us == White ? 6 : 1];
    if (e + 2841 < beta && e > -DecidedScore && beta < DecidedScore && !(pos.pieces[makePiece(PawnType, us)] & seventh) &&
        !(st.attacks[us] & pos.pieces[makePiece(QueenType, pos.opponent)]))
      return beta - 1;
    if (e >= beta + 25 * (depth + 7) && st.kingThreat[us] == 0) return e;
    best = e < beta - 1 ? e : beta - 1;
  }

  // 7. Null move, answered by the quiescence search alone.
  if (e >= beta && nullAllowed && !inCheck && (st.evalFlags & mayNullFlag(pos.sideToMove))) {
    PlyState& child = makeSearchNullMove(t);
    const int v = isTerminal(child) ? -child.eval : -qsearch(t, ss + 1, 0, 1 - beta);
    unmakeNullMove(pos);
    if (stopped(t)) return 0;
    if (v >= beta) {
      if (ss->hashMove) return v;
      storeLower(st.key, depth, v, ply, 0);
      return v;
    }
    if ((v < beta - 128 || v < -MateBound) && ss[-1].reduction) return beta - 1;
  }

  // 8. Picker: evasions, all moves, or only captures and checks when even a
  // capture of the targets left cannot lift the score to beta.
  MovePicker picker;
  bool decay = false, futility = false;
  if (inCheck) {
    init(picker, pos, *ss, EvasionMode);
  } else {
    decay = beta < e + 128;
    const int f = e + 21 * depth;
    if (f + 128 < beta) {
      const Bitboard targets = trimTargets(pos, f, e, beta, best);
      init(picker, pos, *ss, FutilityMode, targets);
      futility = true;
    } else {
      init(picker, pos, *ss, NormalMode);
    }
  }

  // 9. Move loop.
  const int opponentDraw = pos.drawScore[pos.opponent];
  const Move previous = ss[-2].move;
  const bool hasPiece = pos.pieceCount[us] > 0;
  int taken = 0, pruned = 0;
  while (Move move = next(picker)) {
    ++taken;
    ss->move = move;
    const bool quiet = isQuiet(move);
    if (opponentDraw < beta && st.rule50 >= 2 && quiet && reverses(move, previous)) {
      if (inCheck && opponentDraw > best) best = opponentDraw;
      continue;
    }
    const bool kingMove = pieceType(movePiece(move)) == KingType;
    if (inCheck) {
      if (quiet && move != ss->hashMove && !kingMove && beta > -MateBound && !seeGood(pos, move)) {
        ++pruned;
        continue;
      }
    } else {
      if (depth < taken && picker.stage == Quiets && hasPiece && !givesCheck(pos, move) &&
          gainOf(move) + 5 * depth + e < beta + 97 + 6 * taken)
        continue;
      if ((quiet || depth <= 5) && move != ss->hashMove && !kingMove && !isDiscoveryCandidate(pos, move) &&
          !seeGood(pos, move))
        continue;
    }

    PlyState& child = makeAndEvaluate(t, move, beta - 384, beta + 384);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      int childDepth;
      bool childNull;
      const bool deep = inCheck && st.gamePhase >= 72;
      if (child.checkers) {
        childDepth = deep ? depth : depth - 1;
        childNull = false;
      } else {
        if (!inCheck && (depth < 6 ? depth : 6) < taken && 5 * depth - child.eval < beta + 2 * taken) {
          const int them = pos.sideToMove;
          const int threat = child.kingThreat[them];
          if (threat == 0 || (threat <= ss->threat[them] && quiet)) {
            unmakeMove(pos, move);
            continue;
          }
        }
        childDepth = deep ? depth - 1 : depth - 2;
        childNull = true;
      }
      score = -searchShallow(t, ss + 1, childDepth, 1 - beta, childNull);
    }
    unmakeMove(pos, move);
    if (stopped(t)) return 0;
    if (score > best) best = score;
    if (score >= beta) {
      if (quiet && !inCheck) {
        historyGood(move, depth);
        killerUpdate(*ss, move);
      }
      if (score == MateScore - 1 - ply) ss->mateKiller = move;
      storeLower(st.key, depth, score, ply, move);
      return score;
    }
    if (decay && quiet) historyBad(move, depth);
  }

  // 10. After the loop.
  ss->move = 0;
  if (!taken) {
    if (inCheck) return ply - MateScore;
    if (!futility) return -pos.drawScore[us];
  } else if (pruned && best < -MateBound) {
    best = beta - 1;
  }
  storeUpper(st.key, depth, best, ply);
  return best;
}
