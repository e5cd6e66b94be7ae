// Piece terms and king safety. Not written yet: the routines only start
// their attack unions empty, and the driver takes the attack, check and pin
// data from the board in the meantime.
#include "eval/pieces.h"

#include "board/types.h"
#include "eval/evalinfo.h"

template <int Us> void evaluateKnights(EvalInfo& info) { info.knightAttacks[Us] = 0; }
template <int Us> void evaluateBishops(EvalInfo& info) { info.bishopAttacks[Us] = 0; }
template <int Us> void evaluateRooks(EvalInfo& info) { info.rookAttacks[Us] = 0; }
template <int Us> void evaluateQueens(EvalInfo& info) { info.queenAttacks[Us] = 0; }
template <int Us> void evaluateKingSafety(EvalInfo&) {}

template void evaluateKnights<White>(EvalInfo&);
template void evaluateKnights<Black>(EvalInfo&);
template void evaluateBishops<White>(EvalInfo&);
template void evaluateBishops<Black>(EvalInfo&);
template void evaluateRooks<White>(EvalInfo&);
template void evaluateRooks<Black>(EvalInfo&);
template void evaluateQueens<White>(EvalInfo&);
template void evaluateQueens<Black>(EvalInfo&);
template void evaluateKingSafety<White>(EvalInfo&);
template void evaluateKingSafety<Black>(EvalInfo&);
