// Passed-pawn terms. Not written yet: they add nothing.
#include "eval/passed.h"

#include "board/types.h"
#include "eval/evalinfo.h"

template <int Us> void evaluatePassedPawns(EvalInfo&) {}

template void evaluatePassedPawns<White>(EvalInfo&);
template void evaluatePassedPawns<Black>(EvalInfo&);
