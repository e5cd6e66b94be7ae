// Passed-pawn terms that depend on the pieces and the attack sets: remote
// passers, the path to promotion, obstruction and rook-file corrections.
#pragma once

#include "board/types.h"
#include "eval/terms.h"

struct EvalInfo;
struct Position;
struct PlyState;

// Both colours' passed-pawn terms. Run after the king safety, when the
// current record's attacks are complete.
ColourTerms passedPawnTerms(const EvalInfo& info);

// One passer's terms, for the most advanced Us pawn on file f, from Us's own
// view; and the path term alone, for the passer on s. Exposed for tests.
template <int Us> PackedScore passerTerm(const EvalInfo& info, int file);
template <int Us>
PackedScore passerPathTerm(const Position& position, const PlyState& st, Square s);
