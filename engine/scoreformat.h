// Score and time texts shared by the UCI and console output.
#pragma once

#include <cstdint>

char* formatUciScore(int score, char* buffer);      // at least 24 characters
char* formatConsoleScore(int score, char* buffer);  // at least 24 characters
char* formatConsoleTime(int64_t milliseconds, char* buffer);  // at least 24 characters
