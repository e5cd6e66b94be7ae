// EPD files as the test runners read them: whole lines of any length, fields
// cut at ';', the moves to find ("bm") or avoid ("am"), partial-credit lists
// ("c0"), perft checks ("D5 4865609"), and the rules that decide when a
// reported line solves a position and when the search may stop early.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/types.h"

struct Position;

// The name as given, then with ".epd", then both under "tests/epd/"; null
// when none opens.
std::FILE* openTestFile(const char* name);
// The fields of a line cut at ';' (runs of ';' count as one, as the command
// words do): every field in order, the last one being the rest of the line
// after the final ';'.
std::vector<std::string> cutFields(const std::string& line);

struct CreditMove {
  Move move = 0;
  int points = 0;
};

struct EpdTestState {
  bool avoidMode = false;
  bool stopWhenSolved = true;  // for the whole run
  std::vector<Move> solutionMoves;
  std::vector<CreditMove> creditMoves;
  int foundDepth = 0;      // depth where the current unbroken run of solving reports began
  int64_t foundTime = 0;   // elapsed ms at that report plus 1; 0 when not solved
  Move lastPvMove = 0;
  std::string epdText;     // the position and its operation
  size_t operationAt = 0;  // where "bm" or "am" stands in epdText
};

// Reads the "bm" operation of `epdText` (or "am", which sets avoid mode)
// into the state; false when the text has neither.
bool findOperation(EpdTestState& state);
// The words after the operation code that are legal moves in `position`.
void readSolutionMoves(EpdTestState& state, const Position& position);
// A field of the form ` c0 "move=points, ..."`: its legal moves with their
// points join the credit list. Other fields are ignored.
void readCreditList(EpdTestState& state, const Position& position, const std::string& field);

// Whether a line whose first move is `first` solves the position.
bool reportSolves(const EpdTestState& state, Move first);
// Records a reported line; true when the search may stop: the solution has
// been shown for three iterations from depth 14 on, and this report is no
// fail low.
bool noteReport(EpdTestState& state, int depth, int kind, Move first, int64_t elapsed);
// The points of the first credit pair naming the last reported move, or 0.
int creditEarned(const EpdTestState& state);

// One "D<depth> <count>" field of a perft file.
struct PerftCheck {
  int depth = 0;
  uint64_t expected = 0;
};
PerftCheck readPerftCheck(const std::string& field);
