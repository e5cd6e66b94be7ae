// Learning of the move-ordering tables: the history and gain tables rebuilt
// from the piece-square values for a new game, and the history updates of
// the search (the evaluation learns the gains). The tables themselves live
// with the generators that read them.
#pragma once

#include "board/ordertables.h"

// Rebuilds the history and gain tables from the piece-square tables blended
// at `phase` (0..128); runs at start-up and at the first search of a game.
void initOrderingTables(int phase);
// History of a quiet move that refuted a node (good) or failed to (bad);
// depth in half-plies. Values stay within 0..65280 for any depth.
void historyGood(Move move, int depth);
void historyBad(Move move, int depth);
