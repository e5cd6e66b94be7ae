// Search output: the UCI and console forms of the reporting callback that
// "go" installs in the search's hooks, the progress lines and the final answer.
#pragma once

#include <cstdint>

#include "board/types.h"

extern int64_t lastInfoTime;  // elapsed ms of the last UCI info line
// The reporting callback of the next search: set by "go" for the mode, and
// by the EPD runner for its own table.
extern void (*reportCallback)(int depth, int score, int kind, const Move* pv);

void reportUci(int depth, int score, int kind, const Move* pv);
void reportConsole(int depth, int score, int kind, const Move* pv);
// One line of the console table after `indent`, from the search totals.
void printConsoleLine(const char* indent, int depth, int score, int kind, const Move* pv);
// The progress hooks: "info depth" and "info currmove" lines in UCI mode.
void reportIterationStart(int depth);
void reportCurrentMove(Move move, int number);
void printAnswer();
