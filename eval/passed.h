// Passed-pawn terms that depend on the pieces and the attack sets: remote
// passers, the path to promotion, obstruction and rook-file corrections.
#pragma once

struct EvalInfo;

// Adds Us's passed-pawn terms to info.score (black's subtracted). Runs after
// the king safety, when the current record's attacks are complete.
template <int Us> void evaluatePassedPawns(EvalInfo& info);
