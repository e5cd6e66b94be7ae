// Make and unmake, the null move, the attack computation (attacks, checkers,
// blockers and pinners; in attackdata.cpp) and draw detection.
#pragma once

#include "board/position.h"

// Make knows nothing of the transposition table: the search prefetches the
// new key's bucket itself, so that move-path counting, which never probes the
// table, does not pay for a prefetch per node (a third of its time, more
// when the table's pages miss the TLB).
void makeMove(Position& position, Move move, PlyState& newRecord);
void unmakeMove(Position& position, Move move);
void makeNullMove(Position& position, PlyState& newRecord);
void unmakeNullMove(Position& position);
void computeAttacks(Position& position);
bool isDrawn(const Position& position);
