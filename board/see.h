// Static exchange verdict: does a move lose material on its destination if
// both sides keep recapturing there with their cheapest pieces?
#pragma once

#include "board/position.h"

// True when the move does not lose material by the exchange on its
// destination. Reads `blockers` and `pinner` of the current record, which
// must be up to date. Castling is always good: the king lands on a safe square
// and nothing is exchanged on the rook's origin.
bool seeGood(const Position& position, Move move);
