// Placeholder until the evaluation lands: the start-up hook.
#pragma once

// Allocates the game position's evaluation record and installs the
// evaluation as the setup evaluator of positions.
void initEvaluation();
