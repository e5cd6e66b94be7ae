// Steps every search routine shares: node entry, making a move with its
// lazy evaluation, and the small tests on moves and records.
#pragma once

#include <cassert>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

// ---- constants the node routines share -------------------------------------

// How far the window handed to the lazy evaluation reaches beyond the node's
// bounds (the evaluation may exit early only beyond it): wider in the deep
// searches than in the shallow and quiescence ones.
constexpr int DeepLazyWindow = 768;
constexpr int ShallowLazyWindow = 384;

// Failed quiet moves lose history when the node's bound (beta; alpha in a PV
// node) lies below the static value plus this margin.
constexpr int HistoryDecayMargin = 128;
// A pass that leaves the node this far below beta answers a reduced parent
// at once: the parent re-searches the move at full depth anyway.
constexpr int NullFailLowMargin = 128;

// Past this ply the deep searches hand over to the shallow (zero window) or
// the quiescence search (PV), which end lines at MaxSearchPly.
constexpr int DeepPlyLimit = 200;
// PV and all nodes probe the tablebases from five plies on, cut nodes always.
constexpr int TablebaseProbeMinDepth = 5 * OnePly;
// The singular test of the hash move: from eight plies, the other moves
// searched at most six plies shallower.
constexpr int SingularMinDepth = 8 * OnePly;
constexpr int SingularMaxReduction = 6 * OnePly;

// Undoing the own last move repeats the position only when both plies since
// were reversible: the skip of such a reversal needs this rule-50 count.
constexpr int ReversalPlies = 2;
// rankMask indices of the seventh rank of each side, where pawns are about to promote.
constexpr int WhiteSeventhRank = 6, BlackSeventhRank = 1;

// Node entry: the stop flag, cutoffs at the split points above, the node
// count and, on the main thread, the periodic time check. False: stop now.
bool enterNode(SearchThread& t);

inline bool stopped(const SearchThread& t) { return t.stop.load(std::memory_order_relaxed); }

// Entry invariants of the assert build: an open window lies inside the full
// one, a zero window's beta leaves room below it, and the ply fits the stacks.
inline void assertOpenWindowNode(const Position& p, int alpha, int beta) {
  assert(-Infinity <= alpha && alpha < beta && beta <= Infinity);
  assert(p.ply >= 0 && p.ply <= MaxSearchPly);
  (void)p, (void)alpha, (void)beta;
}
inline void assertZeroWindowNode(const Position& p, int beta) {
  assert(-Infinity < beta && beta <= Infinity);
  assert(p.ply >= 0 && p.ply <= MaxSearchPly);
  (void)p, (void)beta;
}

// Mate-distance pruning. No node at ply p can score below p - MateScore
// (mated here) nor above MateScore - p; a window beyond either decides the
// node. An open window returns its own bound.
inline bool mateDistanceDecidesOpen(int ply, int alpha, int beta, int& value) {
  if (MateScore - ply < alpha) {
    value = alpha;
    return true;
  }
  if (ply - MateScore >= beta) {
    value = beta;
    return true;
  }
  return false;
}
// A zero window fails low (beta - 1) once beta lies above `ceiling`, the best
// score the routine allows for: MateScore - ply in general, one less for the
// zero-window evasions of the quiescence search, which count on the mate
// being given by the reply at the next ply at the earliest.
inline bool mateDistanceDecidesZero(int ply, int beta, int ceiling, int& value) {
  if (ceiling < beta) {
    value = beta - 1;
    return true;
  }
  if (ply - MateScore >= beta) {
    value = beta;
    return true;
  }
  return false;
}

// A record whose value is final: a draw found by make, a mate found by the
// evaluation, or a recognizer verdict.
inline bool isTerminal(const PlyState& st) { return st.evalFlags & EvalDrawn; }

// Makes the move, asks for the table bucket of the new key (the evaluation
// hides its latency) and evaluates the new position with the window
// (alpha, beta) of the side that moved.
inline PlyState& makeAndEvaluate(SearchThread& t, Move move, int alpha, int beta) {
  PlyState& child = t.records[t.position.ply + 1];
  makeMove(t.position, move, child);
  prefetch(child.key);
  evaluate(t.eval, t.position, alpha, beta);
  return child;
}

// The null move of the searches, with the prefetch of its bucket.
inline PlyState& makeSearchNullMove(SearchThread& t) {
  PlyState& child = t.records[t.position.ply + 1];
  makeNullMove(t.position, child);
  prefetch(child.key);
  return child;
}

// At the horizon a new king threat against the side to move (after a capture,
// or higher than at the parent) earns one more ply, once per line, when the
// static value holds `bound`.
inline bool extendForNewThreat(PlyState& st, const SearchStack* ss, int us, int bound) {
  const int threat = st.kingThreat[us];
  if (!threat || (isQuiet(st.move) && threat <= ss[-1].threat[us]) || st.eval < bound + st.tempo ||
      st.threatExtended)
    return false;
  st.threatExtended = 1;
  return true;
}

// The value of a node at the deepest ply, where no move is searched.
inline int horizonValue(const PlyState& st) { return st.eval + (st.checkers ? 0 : st.tempo); }

// Node preparation of the deep and shallow searches: the entry's moves and
// reduction cleared, the threat levels copied, the killers two plies on cleared.
inline void prepareNode(const PlyState& st, SearchStack* ss) {
  ss->move = ss->hashMove = 0;
  ss->reduction = 0;
  ss->threat[0] = st.kingThreat[0];
  ss->threat[1] = st.kingThreat[1];
  ss[2].killer1 = ss[2].killer2 = ss[2].mateKiller = 0;
}

// The move exactly reverses `previous` (same piece, squares swapped).
inline bool reverses(Move move, Move previous) {
  return previous && movePiece(move) == movePiece(previous) && moveFrom(move) == moveTo(previous) &&
         moveTo(move) == moveFrom(previous);
}

inline bool isDiscoveryCandidate(const Position& p, Move move) {
  return p.state->blockers[p.sideToMove] & (1ull << moveFrom(move));
}

// Capture targets with the delta steps applied: when the side has a piece,
// opponent pawns (but those about to promote), minors and rooks leave the
// targets once `value` plus the class margin stays below `bound`, and `best`
// is raised to `bonusBase` plus the class bonus when the side attacks one of
// the dropped pieces. The queen always stays a target.
Bitboard trimTargets(const Position& p, int value, int bonusBase, int bound, int& best);

struct DeltaRow {
  int pawnMargin, pawnBonus, minorMargin, minorBonus, rookMargin, rookBonus;
};
constexpr int DeltaRows = 33;  // by game phase / 4, from 0 to 128
extern DeltaRow deltaTable[DeltaRows];
