// Where the move loop of a deep node draws its moves: from the node's own
// picker, or, in a thread's share of a split point, from the owner's picker
// under the split point's lock. Each node kind writes its loop once over
// these; what a move's result does to the node is the node kind's own.
#pragma once

#include <cstdint>

#include "search/node.h"
#include "search/parallel_stats.h"
#include "search/picker.h"
#include "search/splitpoint.h"

// The node's own moves, numbered as drawn (a node with an excluded move
// skips it without counting it), and its best so far.
struct PickerMoves {
  MovePicker& picker;
  int count;  // the futility mode starts at 1, so that its first move counts as the second
  Move excluded;
  int best;
  Move bestMove = 0;
  // An extension the node earned for its first move (a singular hash move, a
  // check with few replies), kept until a searched move takes it. A split
  // point comes after the first move and never holds one.
  int heldExt = 0;

  bool take(const SearchThread&, Move& move, int& number, int& stage) {
    do {
      move = next(picker);
    } while (move && move == excluded);
    if (!move) return false;
    number = ++count;
    stage = picker.stage;
    return true;
  }
  int withHeldExtension(int ext) {
    if (heldExt > ext) ext = heldExt;
    heldExt = 0;
    return ext;
  }
  void raiseBest(int value) {
    if (value > best) best = value;
  }
  void searched(const SearchThread&) const {}
  // Nobody else can end a loop nobody shares.
  bool endedElsewhere(const SearchThread&) const { return false; }
};

// A thread's share of a split point: the shared move number and the
// picker's stage come with each move.
struct SplitMoves {
  SplitPoint& sp;
  uint64_t nodesBefore = 0;  // for the diagnostic build's count of each move

  bool take(SearchThread& t, Move& move, int& number, int& stage) {
    nodesBefore = nodesNow(t);
    return !stopped(t) && takeSplitMove(t, sp, move, number, stage);
  }
  int withHeldExtension(int ext) const { return ext; }
  // A skipped reversal in check, worth the draw.
  void raiseBest(int value) { raiseSplitBest(sp, value); }
  void searched(const SearchThread& t) const {
    countSplitMove(t, sp.owner, nodesBefore, stopped(t));
  }
  // Another thread refuted the node, or the share was told to stop.
  bool endedElsewhere(const SearchThread& t) const {
    return sp.cutoff.load(std::memory_order_relaxed) || stopped(t);
  }
};
