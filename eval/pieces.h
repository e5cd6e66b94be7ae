// Piece terms (knights, bishops, rooks, queens) and king safety. Each routine
// works for one colour, adds its terms to info.score (black's subtracted),
// builds its attack union and the king-attack counters, and fills the check
// and pin data of the current record. The driver calls them in a fixed order
// and merges the unions into info.attacked between the groups.
#pragma once

#include "board/types.h"

struct EvalInfo;

template <int Us> void evaluateKnights(EvalInfo& info);
template <int Us> void evaluateBishops(EvalInfo& info);
template <int Us> void evaluateRooks(EvalInfo& info);
template <int Us> void evaluateQueens(EvalInfo& info);
// Also raises kingThreat[Us] on a queen-contact mate threat against Us.
template <int Us> void evaluateKingSafety(EvalInfo& info);

// Single terms of the routines above, from Us's own view, exposed so that
// tests can check their values. They read the evaluation record as it stands
// when the routines call them (pawn attacks, pawn entry, the position).
template <int Us> PackedScore outpostTerm(const EvalInfo& info, Square s, bool knight);
template <int Us> PackedScore trappedBishopTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore cornerBishopTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore rookFileTerm(const EvalInfo& info, Square s);
template <int Us> PackedScore rookTrappedByKingTerm(const EvalInfo& info, Square s, int mobility);
