// Search output: the replaceable reporting callback with its UCI and console
// forms, the "info currmove" line and the final answer.
#pragma once

#include <cstdint>

#include "board/types.h"

constexpr int ReportPeriodic = 0, ReportLowerBound = 1, ReportUpperBound = 2, ReportExact = 4;

using ReportCallback = void (*)(int depth, int score, int kind, const Move* pv);
extern ReportCallback reportCallback;
extern int currentPvIndex;     // 1-based number of the principal variation reported
extern int64_t lastInfoTime;   // elapsed ms of the last UCI info line

void reportUci(int depth, int score, int kind, const Move* pv);
void reportConsole(int depth, int score, int kind, const Move* pv);
void printCurrentMove(Move move, int number);
void printAnswer();
