// The console's evaluation tables: one row of terms, and the whole term table
// of the game position.
#pragma once

#include "board/types.h"

struct EvalInfo;

// "%12s |%6s |%6s %6s %6s |%6s %6s %6s": the name, the tapered total, then
// white's and black's tapered value with its middlegame and endgame halves.
void printTermRow(int phase, const char* name, PackedScore white, PackedScore black);
void printEvalTable(EvalInfo& info);
