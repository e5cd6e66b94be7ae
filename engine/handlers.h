// Handlers of the command table, grouped by the files that implement them.
#pragma once

struct TokenCursor;

void handleQuit(TokenCursor& cursor);  // engine/engine.cpp
void handleGo(TokenCursor& cursor);
void handleStop(TokenCursor& cursor);
void handlePonderHit(TokenCursor& cursor);
void handleWait(TokenCursor& cursor);
void handleUci(TokenCursor& cursor);  // engine/uci.cpp
void handleIsReady(TokenCursor& cursor);
void handleUciNewGame(TokenCursor& cursor);
void handlePosition(TokenCursor& cursor);
void handleSetOption(TokenCursor& cursor);
void handleSetBoard(TokenCursor& cursor);
void handlePerft(TokenCursor& cursor);  // engine/board_commands.cpp
void handleDivide(TokenCursor& cursor);
void handleFlip(TokenCursor& cursor);
void handleSee(TokenCursor& cursor);  // engine/see_command.cpp
void handleEval(TokenCursor& cursor);  // engine/eval_commands.cpp
void handlePsq(TokenCursor& cursor);
void handleBench(TokenCursor& cursor);  // engine/bench_command.cpp
void handleNothing(TokenCursor& cursor);  // engine/commands.cpp: debug, register
void handleParallel(TokenCursor& cursor);  // engine/parallel_command.cpp, diagnostic build only

// Applies tablebase settings changed since the library was last initialised.
void applyPendingTablebaseSettings();
