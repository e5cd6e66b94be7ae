// The zero-window search of nodes below ten half-plies: close to the horizon
// cheap static rules prune instead of searching.
#include "board/attacks.h"
#include "board/keys.h"
#include "board/legality.h"
#include "board/see.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/tt.h"

namespace {

// The safe static cut: the static value this far above beta, by half-ply
// plus the offset, under no king threat.
constexpr int SafeCutMarginPerDepth = 25, SafeCutDepthOffset = 7;

// Futility mode of the picker: the static value plus a gain per half-ply
// and the margin stays below beta.
constexpr int FutilityGainPerDepth = 21, FutilityMargin = 128;

// Move-count pruning of history-ordered quiet moves once more moves than
// half-plies are taken, by a margin growing with depth and move number;
// losing captures are skipped too up to this depth.
constexpr int MoveCountGainPerDepth = 5, MoveCountMargin = 97, MoveCountMarginPerMove = 6;
constexpr int LosingCaptureMaxDepth = 5;

// Late futility once more moves are taken than the depth, at most this
// many, with a margin growing with depth and move number.
constexpr int LateFutilityMoveCap = 6;
constexpr int LateFutilityPerDepth = 5, LateFutilityPerMove = 2;

// Static cuts of a node not in check. Hopeless: even winning a queen would
// leave it below beta, with no pawn about to promote and no attack on the
// enemy queen. Safe: far above beta and under no king threat. True when the
// node returns `value`.
bool staticCutDecides(const Position& pos, int depth, int beta, int e, int& value) {
  const PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  const int queenValue = egOf(pieceValue[WhiteQueen]);
  const Bitboard seventh = rankMask[us == White ? WhiteSeventhRank : BlackSeventhRank];
  if (e + queenValue < beta && e > -DecidedScore && beta < DecidedScore &&
      !(pos.pieces[makePiece(PawnType, us)] & seventh) &&
      !(st.attacks[us] & pos.pieces[makePiece(QueenType, pos.opponent)])) {
    value = beta - 1;
    return true;
  }
  if (e >= beta + SafeCutMarginPerDepth * (depth + SafeCutDepthOffset) && st.kingThreat[us] == 0) {
    value = e;
    return true;
  }
  return false;
}

// Null move, answered by the quiescence search alone. True when the node
// returns `value` (0 after a stop).
bool nullMoveDecides(SearchThread& t, SearchStack* ss, int depth, int beta, int& value) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  PlyState& child = makeSearchNullMove(t);
  const int v = isTerminal(child) ? -child.eval : -qsearch(t, ss + 1, 0, 1 - beta);
  unmakeNullMove(pos);
  value = 0;
  if (stopped(t)) return true;
  if (v >= beta) {
    if (!ss->hashMove) storeLower(st.key, depth, v, pos.ply, 0);
    value = v;
    return true;
  }
  // Far below beta after a pass: a reduced parent re-searches this move at
  // full depth anyway.
  if ((v < beta - NullFailLowMargin || v < -MateBound) && ss[-1].reduction) {
    value = beta - 1;
    return true;
  }
  return false;
}

// Moves skipped before they are made. In check: quiet replies, not the hash
// move or a king move, that lose material (counted, as they leave the node's
// value open). Out of check: late history-ordered quiet moves whose gain
// cannot lift the value to beta, and losing moves that neither are the hash
// move, a king move or a discovery candidate (quiet ones always, captures
// close to the horizon).
bool prunedBeforeMove(const Position& pos, const SearchStack* ss, Move move, int depth, int beta,
                      int e, int taken, bool fromQuiets, bool hasPiece, bool inCheck) {
  const bool quiet = isQuiet(move);
  const bool kingMove = pieceType(movePiece(move)) == KingType;
  if (inCheck)
    return quiet && move != ss->hashMove && !kingMove && beta > -MateBound && !seeGood(pos, move);
  if (depth < taken && fromQuiets && hasPiece && !givesCheck(pos, move) &&
      gainOf(move) + MoveCountGainPerDepth * depth + e <
          beta + MoveCountMargin + MoveCountMarginPerMove * taken)
    return true;
  return (quiet || depth <= LosingCaptureMaxDepth) && move != ss->hashMove && !kingMove &&
         !isDiscoveryCandidate(pos, move) && !seeGood(pos, move);
}

// Late futility after the move: a late move that gives no check and leaves
// the child far above the window is dropped unless it raises the king threat
// (for a quiet move) or creates one (for any move).
bool prunedAfterMove(const Position& pos, const SearchStack* ss, const PlyState& child, Move move,
                     int depth, int beta, int taken) {
  if ((depth < LateFutilityMoveCap ? depth : LateFutilityMoveCap) >= taken ||
      LateFutilityPerDepth * depth - child.eval >= beta + LateFutilityPerMove * taken)
    return false;
  const int them = pos.sideToMove;
  const int threat = child.kingThreat[them];
  return threat == 0 || (threat <= ss->threat[them] && isQuiet(move));
}

}  // namespace

int searchShallow(SearchThread& t, SearchStack* ss, int depth, int beta, bool nullAllowed) {
  Position& pos = t.position;
  PlyState& st = *pos.state;
  const int us = pos.sideToMove;
  assertZeroWindowNode(pos, beta);

  // 1. Horizon: in check the node is searched at depth 1 all the same; out of
  // check a new threat against the side to move earns one more ply, once
  // per line.
  if (depth < OnePly) {
    if (st.checkers) depth = 1;
    else if (extendForNewThreat(st, ss, us, beta)) depth = OnePly;
    else return qsearch(t, ss, 0, beta);
  }

  // 2. Node preparation and entry, mate distance, the deepest ply.
  prepareNode(st, ss);
  const int ply = pos.ply;
  if (ply > t.selDepth.load(std::memory_order_relaxed))
    t.selDepth.store(ply, std::memory_order_relaxed);
  if (!enterNode(t)) return 0;
  int value;
  if (mateDistanceDecidesZero(ply, beta, MateScore - ply, value)) return value;
  if (ply >= MaxSearchPly) return horizonValue(st);

  // 3. Transposition table.
  Move hashMove;
  if (probeShallow(st.key, depth, beta, ply, hashMove, value)) return value;
  ss->hashMove = hashMove;

  // 4. Static cuts, null move.
  const bool inCheck = st.checkers != 0;
  ss->inCheck = inCheck;
  const int e = st.eval;
  int best;
  if (inCheck) {
    best = ply - MateScore;
  } else {
    if (staticCutDecides(pos, depth, beta, e, value)) return value;
    best = e < beta - 1 ? e : beta - 1;
  }
  if (e >= beta && nullAllowed && !inCheck && (st.evalFlags & mayNullFlag(us)) &&
      nullMoveDecides(t, ss, depth, beta, value))
    return value;

  // 5. Picker: evasions, all moves, or only captures and checks when even a
  // capture of the targets left cannot lift the score to beta.
  MovePicker picker;
  bool decay = false, futility = false;
  if (inCheck) {
    init(picker, pos, *ss, EvasionMode);
  } else {
    decay = beta < e + HistoryDecayMargin;
    const int f = e + FutilityGainPerDepth * depth;
    if (f + FutilityMargin < beta) {
      const Bitboard targets = trimTargets(pos, f, e, beta, best);
      init(picker, pos, *ss, FutilityMode, targets);
      futility = true;
    } else {
      init(picker, pos, *ss, NormalMode);
    }
  }

  // 6. Move loop.
  const int opponentDraw = pos.drawScore[pos.opponent];
  const Move previous = ss[-2].move;
  const bool hasPiece = pos.pieceCount[us] > 0;
  int taken = 0, pruned = 0;
  while (Move move = next(picker)) {
    ++taken;
    ss->move = move;
    const bool quiet = isQuiet(move);
    if (opponentDraw < beta && st.rule50 >= ReversalPlies && quiet && reverses(move, previous)) {
      if (inCheck && opponentDraw > best) best = opponentDraw;
      continue;
    }
    if (prunedBeforeMove(pos, ss, move, depth, beta, e, taken, picker.stage == Quiets, hasPiece,
                         inCheck)) {
      if (inCheck) ++pruned;
      continue;
    }

    PlyState& child = makeAndEvaluate(t, move, beta - ShallowLazyWindow, beta + ShallowLazyWindow);
    int score;
    if (isTerminal(child)) {
      score = -child.eval;
    } else {
      // A checking move is searched one ply deeper and without a null move;
      // in check with much material left, every reply gets one ply more.
      const bool deep = inCheck && st.gamePhase >= EvasionExtensionPhase;
      int childDepth;
      bool childNull;
      if (child.checkers) {
        childDepth = deep ? depth : depth - 1;
        childNull = false;
      } else {
        if (!inCheck && prunedAfterMove(pos, ss, child, move, depth, beta, taken)) {
          unmakeMove(pos, move);
          continue;
        }
        childDepth = deep ? depth - 1 : depth - OnePly;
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

  // 7. After the loop: mate, stalemate (unless futility left moves untried),
  // or an upper bound that claims no mate when replies were pruned unsearched.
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
