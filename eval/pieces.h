// Piece terms (knights, bishops, rooks, queens) and king safety, each group
// run for white, then black. Besides their terms the groups build the attack
// unions, the king-attack counters, and the check and pin data of the current
// record; the term walk merges the unions into info.attacked between them.
#pragma once

#include "board/types.h"
#include "eval/terms.h"

struct EvalInfo;

ColourTerms knightTerms(EvalInfo& info);
ColourTerms bishopTerms(EvalInfo& info);
ColourTerms rookTerms(EvalInfo& info);
ColourTerms queenTerms(EvalInfo& info);
// Also raises kingThreat[c] on a queen-contact mate threat against c.
ColourTerms kingSafetyTerms(EvalInfo& info);

// Single terms of the routines above, from Us's own view, exposed so that
// tests can check their values. They read the evaluation record as it stands
// when the routines call them (pawn attacks, pawn entry, the position).
template <int Us> PackedScore outpostTerm(const EvalInfo& info, Square s, bool knight);
template <int Us> PackedScore trappedBishopTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore cornerBishopTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore rookFileTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore rookTrappedByKingTerm(const EvalInfo& info, Square s, int mobility);
