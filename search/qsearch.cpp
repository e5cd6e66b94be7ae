// Quiescence search: captures (and near its root checks and promising quiet
// moves) until the position is quiet, in an open-window and a zero-window
// form, each with an in-check twin.
#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/see.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/picker.h"
#include "search/tt.h"

namespace {

constexpr uint32_t HashMoveKey = 0x40000000;

// Quiet checks in the first quiescence plies (the open window starts at
// qdepth 1, the zero window at 0) while the stand-pat value plus the margin,
// a scale shifted by the plies left and a base, reaches the bound.
constexpr int QuietCheckMinQdepthPV = -2, QuietCheckMinQdepth = -1;
constexpr int QuietCheckScale = 30, QuietCheckShiftPV = 5, QuietCheckShift = 4;
constexpr int QuietCheckBase = 256;
// Quiet moves with a recorded gain, in the open window's first two plies,
// while the stand-pat value lies within this margin of alpha.
constexpr int GainingQuietsMargin = 384;

// Evasions of a static value below the bound by more than this margin take
// it plus the margin as their best so far, and drop the capture targets
// that cannot close the gap.
constexpr int EvasionMarginPV = 25, EvasionMargin = 26;
// Zero-window quiet evasions whose gain cannot lift the static value this
// far above beta are skipped.
constexpr int EvasionGainMargin = 64;

// Takes the entry with the largest value among list[from..] and moves it to `from`.
MoveEntry* selectBest(MoveEntry* list, int from, int count) {
  int best = from;
  for (int i = from + 1; i < count; ++i)
    if (entryValue(list[i]) > entryValue(list[best])) best = i;
  std::swap(list[from], list[best]);
  return &list[from];
}

void promoteHashMove(MoveEntry* list, int count, Move hashMove) {
  if (!hashMove) return;
  for (int i = 0; i < count; ++i)
    if (list[i].move == hashMove) list[i].score += HashMoveKey;
}

void storeKiller(SearchStack* ss, Move move) {
  if (!isCaptureOrPromotion(move)) killerUpdate(*ss, move);
}

// Evasion keys of the quiescence search: the hash move first, then by victim
// and mover (a quiet king move keys 16, above every other quiet evasion).
int generateKeyedEvasions(const Position& p, MoveEntry* list, Bitboard targets, Move hashMove) {
  int count = int(generateEvasions(p, list, targets) - list);
  for (int i = 0; i < count; ++i)
    list[i].score = list[i].move == hashMove ? HashMoveKey : captureKeyOf(list[i].move);
  return count;
}

// The end of an open-window node: exact when a move raised alpha.
int finishOpenWindow(const PlyState& st, SearchStack* ss, int ply, int best, Move bestMove) {
  if (bestMove) storeExact(st.key, 1, best, ply, bestMove);
  else storeUpper(st.key, 1, best, ply);
  ss->move = bestMove;
  return best;
}

// The value of the child just made and evaluated, from the node's view: final,
// or searched by the routine for its check state, one quiescence ply on.
int openChildScore(SearchThread& t, SearchStack* ss, const PlyState& child, int qdepth, int alpha,
                   int beta) {
  if (isTerminal(child)) return -child.eval;
  if (child.checkers) return -qsearchPVEvasions(t, ss + 1, qdepth, -beta, -alpha);
  return -qsearchPV(t, ss + 1, qdepth, -beta, -alpha);
}

int zeroChildScore(SearchThread& t, SearchStack* ss, const PlyState& child, int qdepth, int beta) {
  if (isTerminal(child)) return -child.eval;
  if (child.checkers) return -qsearchEvasions(t, ss + 1, qdepth, 1 - beta);
  return -qsearch(t, ss + 1, qdepth, 1 - beta);
}

// Node entry of the quiescence routines: the node count and time check, the
// mate-distance bounds, the deepest ply and the table. True when the node
// returns `value` (0 after a stop); otherwise `hashMove` is the table's move.
// The zero-window routines and the open-window evasions clear the node's move
// at entry; the evasion routines count on a mate one ply later at the
// earliest, and the open-window one raises `alpha` to being mated here.
bool openWindowEntryDecides(SearchThread& t, SearchStack* ss, bool evasions, int& alpha, int beta,
                            Move& hashMove, int& value) {
  const Position& pos = t.position;
  const PlyState& st = *pos.state;
  assertOpenWindowNode(pos, alpha, beta);
  value = 0;
  if (!enterNode(t)) return true;
  if (evasions) ss->move = 0;
  const int ply = pos.ply;
  if (mateDistanceDecidesOpen(ply, alpha, beta, value)) return true;
  if (ply >= MaxSearchPly) {
    value = horizonValue(st);
    return true;
  }
  if (evasions && alpha < ply - MateScore) alpha = ply - MateScore;
  return probeQuiescencePV(st.key, alpha, beta, ply, hashMove, value);
}

bool zeroWindowEntryDecides(SearchThread& t, SearchStack* ss, bool evasions, int beta,
                            Move& hashMove, int& value) {
  const Position& pos = t.position;
  const PlyState& st = *pos.state;
  assertZeroWindowNode(pos, beta);
  value = 0;
  if (!enterNode(t)) return true;
  ss->move = 0;
  const int ply = pos.ply;
  if (mateDistanceDecidesZero(ply, beta, evasions ? MateScore - ply - 1 : MateScore - ply, value))
    return true;
  if (ply >= MaxSearchPly) {
    value = horizonValue(st);
    return true;
  }
  if (!probeQuiescence(st.key, beta, ply, hashMove, value)) return false;
  ss->move = hashMove;
  return true;
}

}  // namespace

int qsearchPV(SearchThread& t, SearchStack* ss, int qdepth, int alpha, int beta) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int ply = pos.ply;
  Move hashMove;
  int value;
  if (openWindowEntryDecides(t, ss, false, alpha, beta, hashMove, value)) return value;

  const int standPat = st.eval + st.tempo;
  if (standPat >= beta) return standPat;
  int best = standPat;
  int a = alpha > standPat ? alpha : standPat;
  const Bitboard targets = trimTargets(pos, standPat, standPat, a, best);

  MoveEntry list[MaxMoves];
  MoveEntry deferred[MaxMoves];
  int deferredCount = 0;
  int count = int(generateCaptures(pos, list, targets) - list);
  promoteHashMove(list, count, hashMove);
  Move bestMove = 0;

  // Searches one move; false when the node is done (a stop or a fail high).
  // Quiet moves that fail high become killers; a quiet move with a recorded
  // gain is searched only when its static value already reaches alpha.
  enum MoveKind { Capture, Check, Gaining };
  auto searchMove = [&](Move move, MoveKind kind) {
    ss->move = move;
    PlyState& child = makeAndEvaluate(t, move, a - ShallowLazyWindow, beta + ShallowLazyWindow);
    if (kind == Gaining && !isTerminal(child) && -child.eval < a) {
      unmakeMove(pos, move);
      return true;
    }
    const int score = openChildScore(t, ss, child, qdepth - 1, a, beta);
    unmakeMove(pos, move);
    if (stopped(t)) {
      best = 0;
      return false;
    }
    if (score > best) {
      best = score;
      if (score > a) {
        if (score >= beta) {
          if (kind != Capture) storeKiller(ss, move);
          storeLower(st.key, 1, score, ply, move);
              return false;
        }
        a = score;
        bestMove = move;
      }
    }
    return true;
  };

  for (int i = 0; i < count; ++i) {
    Move move = selectBest(list, i, count)->move;
    if (!isLegalNotInCheck(pos, move)) continue;
    if (move != hashMove && !isDiscoveryCandidate(pos, move) &&
        pieceType(movePiece(move)) != KingType && !seeGood(pos, move)) {
      deferred[deferredCount++] = {move, 0};
      continue;
    }
    if (!searchMove(move, Capture)) return best;
  }
  if (qdepth > 0)
    for (int i = 0; i < deferredCount; ++i)
      if (!searchMove(deferred[i].move, Capture)) return best;

  if (qdepth >= QuietCheckMinQdepthPV &&
      standPat + (QuietCheckScale << (qdepth + QuietCheckShiftPV)) + QuietCheckBase >= a) {
    MoveEntry* end = generateQuietChecks(pos, list, targets);
    for (MoveEntry* e = list; e < end; ++e) {
      const Move move = e->move;
      if (!isLegalNotInCheck(pos, move)) continue;
      if (!isDiscoveryCandidate(pos, move) && !seeGood(pos, move)) continue;
      if (!searchMove(move, Check)) return best;
    }
  }

  if (qdepth >= 0 && standPat + GainingQuietsMargin >= a) {
    MoveEntry* end = generateGainingQuiets(pos, list, a - standPat);
    sortMoves(list);
    for (MoveEntry* e = list; e < end; ++e) {
      const Move move = e->move;
      if (!isLegalNotInCheck(pos, move) || givesCheck(pos, move)) continue;
      if (!searchMove(move, Gaining)) return best;
    }
  }

  return finishOpenWindow(st, ss, ply, best, bestMove);
}

int qsearch(SearchThread& t, SearchStack* ss, int qdepth, int beta) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int ply = pos.ply;
  Move hashMove;
  int value;
  if (zeroWindowEntryDecides(t, ss, false, beta, hashMove, value)) return value;
  const int standPat = st.eval + st.tempo;
  if (standPat >= beta) return standPat;
  int best = standPat;

  auto searchCapture = [&](Move move) -> int {
    ss->move = move;
    const PlyState& child =
        makeAndEvaluate(t, move, beta - ShallowLazyWindow, beta + ShallowLazyWindow);
    const int score = zeroChildScore(t, ss, child, qdepth - 1, beta);
    unmakeMove(pos, move);
    return score;
  };

  if (hashMove && !isQuiet(hashMove)) {
    if (isPseudoLegal(pos, hashMove) && isLegalNotInCheck(pos, hashMove)) {
      int score = searchCapture(hashMove);
      if (stopped(t)) return 0;
      if (score > best) {
        best = score;
        if (score >= beta) {
          storeLower(st.key, 1, score, ply, hashMove);
          return score;
        }
      }
    } else {
      hashMove = 0;
    }
  }

  const Bitboard targets = trimTargets(pos, standPat, standPat, beta, best);
  MoveEntry list[MaxMoves];
  int count = int(generateCaptures(pos, list, targets) - list);
  for (int i = 0; i < count; ++i) {
    Move move = selectBest(list, i, count)->move;
    if (move == hashMove || !isLegalNotInCheck(pos, move)) continue;
    if (pieceType(movePiece(move)) != KingType && !isDiscoveryCandidate(pos, move) &&
        !seeGood(pos, move))
      continue;
    int score = searchCapture(move);
    if (stopped(t)) return 0;
    if (score > best) {
      best = score;
      if (score >= beta) {
        storeLower(st.key, 1, score, ply, move);
        return score;
      }
    }
  }

  if (qdepth >= QuietCheckMinQdepth &&
      standPat + (QuietCheckScale << (qdepth + QuietCheckShift)) + QuietCheckBase >= beta) {
    const Move previous = ss[-2].move;
    const bool avoidReversal = pos.drawScore[pos.opponent] < beta && st.rule50 >= ReversalPlies;
    MoveEntry* end = generateQuietChecks(pos, list, targets);
    for (MoveEntry* e = list; e < end; ++e) {
      const Move move = e->move;
      if (move == hashMove || !isLegalNotInCheck(pos, move)) continue;
      if (avoidReversal && isQuiet(move) && reverses(move, previous)) continue;
      if (!isDiscoveryCandidate(pos, move) && !seeGood(pos, move)) continue;
      const int score = searchCapture(move);
      if (stopped(t)) return 0;
      // A check that fails low leaves the fail-soft value to the captures.
      if (score >= beta) {
        storeKiller(ss, move);
        storeLower(st.key, 1, score, ply, move);
        return score;
      }
    }
  }
  storeUpper(st.key, 1, best, ply);
  return best;
}

int qsearchPVEvasions(SearchThread& t, SearchStack* ss, int qdepth, int alpha, int beta) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int ply = pos.ply;
  int a = alpha;
  Move hashMove;
  int value;
  if (openWindowEntryDecides(t, ss, true, a, beta, hashMove, value)) return value;
  int best = ply - MateScore;

  const int e = st.eval;
  Bitboard targets = ~0ull;
  if (e + EvasionMarginPV < a) {
    best = e + EvasionMarginPV;
    targets = trimTargets(pos, e, e, a, best);
  }
  MoveEntry list[MaxMoves];
  const int count = generateKeyedEvasions(pos, list, targets, hashMove);
  const int childDepth = count == 1 ? qdepth : qdepth - 1;
  Move bestMove = 0;
  for (int i = 0; i < count; ++i) {
    const Move move = selectBest(list, i, count)->move;
    ss->move = move;
    const PlyState& child =
        makeAndEvaluate(t, move, a - ShallowLazyWindow, beta + ShallowLazyWindow);
    const int score = openChildScore(t, ss, child, childDepth, a, beta);
    unmakeMove(pos, move);
    if (stopped(t)) return 0;
    if (score > best) {
      best = score;
      if (score > a) {
        if (score >= beta) {
          storeLower(st.key, 1, score, ply, move);
          return score;
        }
        a = score;
        bestMove = move;
      }
    }
  }
  return finishOpenWindow(st, ss, ply, best, bestMove);
}

int qsearchEvasions(SearchThread& t, SearchStack* ss, int qdepth, int beta) {
  Position& pos = t.position;
  const PlyState& st = *pos.state;
  const int ply = pos.ply;
  Move hashMove;
  int value;
  if (zeroWindowEntryDecides(t, ss, true, beta, hashMove, value)) return value;
  int best = ply - MateScore;
  const int e = st.eval;
  Bitboard targets = ~0ull;
  if (e + EvasionMargin < beta) {
    best = e + EvasionMargin;
    targets = trimTargets(pos, e, e, beta, best);
  }
  MoveEntry list[MaxMoves];
  const int count = generateKeyedEvasions(pos, list, targets, hashMove);
  const int childDepth = count == 1 ? qdepth : qdepth - 1;
  const Move previous = ss[-2].move;
  const int opponentDraw = pos.drawScore[pos.opponent];
  const bool hasPiece = pos.pieceCount[pos.sideToMove] > 0;
  int pruned = 0;
  for (int i = 0; i < count; ++i) {
    const Move move = selectBest(list, i, count)->move;
    ss->move = move;
    if (isQuiet(move) && move != hashMove && beta > -MateBound) {
      if (opponentDraw < beta && st.rule50 >= ReversalPlies && reverses(move, previous)) {
        if (opponentDraw > best) best = opponentDraw;
        continue;
      }
      if (pieceType(movePiece(move)) != KingType && !seeGood(pos, move)) {
        ++pruned;
        continue;
      }
      if (hasPiece && gainOf(move) + e < beta + EvasionGainMargin) {
        ++pruned;
        continue;
      }
    }
    const PlyState& child =
        makeAndEvaluate(t, move, beta - ShallowLazyWindow, beta + ShallowLazyWindow);
    const int score = zeroChildScore(t, ss, child, childDepth, beta);
    unmakeMove(pos, move);
    if (stopped(t)) return 0;
    if (score > best) {
      best = score;
      if (score >= beta) {
        storeLower(st.key, 1, score, ply, move);
        return score;
      }
    }
  }
  if (pruned) best = beta - 1;
  storeUpper(st.key, 1, best, ply);
  return best;
}
