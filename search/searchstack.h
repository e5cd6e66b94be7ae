// One entry per ply of a search thread's stack; the root uses entry 1 so that
// the entries one and two plies above any node exist.
#pragma once

#include "board/types.h"

struct SearchStack {
  Move move = 0;        // the move being searched; on return the best move
  Move hashMove = 0;    // the move the picker tries first
  Move killer1 = 0;     // quiet moves that refuted this ply before
  Move killer2 = 0;
  Move mateKiller = 0;  // a move that mated at the next ply
  int32_t reduction = 0;  // reduction of the child being searched
  int32_t threat[2] = {0, 0};  // kingThreat of the node's record at entry
  bool inCheck = false;
};

constexpr int SearchStackSize = 256;

// A quiet move that refuted the node becomes the first killer.
inline void killerUpdate(SearchStack& ss, Move move) {
  if (move != ss.killer1) {
    ss.killer2 = ss.killer1;
    ss.killer1 = move;
  }
}
