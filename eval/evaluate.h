// The static evaluation: `evaluate` scores the current position from the
// side to move's view and leaves its by-products (attack, check and pin data,
// phase, tempo, flags, the white-view estimate) in the current record.
#pragma once

#include "eval/evalinfo.h"

struct Position;

// A window this wide disables the lazy exit.
constexpr int FullWindow = Infinity;

// alpha and beta are the window of the node that made the last move, from
// the view of the side that just moved, widened by the caller.
int evaluate(EvalInfo& info, Position& position, int alpha, int beta);

// The evaluation record of the game position, used by position setup and
// game moves; only the evaluation writes it.
extern EvalInfo gameEvalInfo;
// Whether positions set up from now on are Chess960 ones (corner bishops).
void setSetupChess960(bool on);

// The gain table rebuilt for a new game from the piece-square tables blended
// at `phase`; between searches, when no search thread reads it. From then on
// only the evaluation writes it, learning from each full evaluation.
void initGainTable(int phase);

// Allocates the tables of gameEvalInfo and installs the evaluation as the
// setup evaluator of positions.
void initEvaluation();
