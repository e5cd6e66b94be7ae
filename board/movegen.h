// Pseudo-legal move generation by kind: captures, quiet moves, evasions,
// quiet checks and quiet moves with a recorded gain. The order of the moves
// and the keys written are fixed: move ordering and the listings rely on them.
// Each generator writes from `list`, ends with an all-zero entry and returns
// a pointer to it. The current record's attack data must be up to date.
#pragma once

#include "board/position.h"

MoveEntry* generateCaptures(const Position& position, MoveEntry* list, Bitboard targets);
MoveEntry* generateQuiets(const Position& position, MoveEntry* list);
MoveEntry* generateEvasions(const Position& position, MoveEntry* list, Bitboard targets);
MoveEntry* generateQuietChecks(const Position& position, MoveEntry* list, Bitboard excluded);
MoveEntry* generateGainingQuiets(const Position& position, MoveEntry* list, int threshold);
// Every pseudo-legal move (evasions when in check), and the legal ones; the
// quiet moves of these two lists carry no ordering score.
int generateAll(const Position& position, MoveEntry* list);
int generateLegal(const Position& position, MoveEntry* list);
void sortMoves(MoveEntry* list);
