// The EPD readers of both runners on an arbitrary file: its lines read as
// the test-suite runner reads them (position, "bm"/"am" moves, "c0" credit
// lists) and as the perft runner reads them ("D<depth> <count>" fields).
// Every move a reader takes must be legal in the line's position.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/notation.h"
#include "epd/suite.h"
#include "platform/line_reader.h"
#include "fuzz_support.h"

namespace {

constexpr int MostPerftDepth = 2;
constexpr int MostLines = 64;

void readAsTestLine(Position& position, const std::vector<std::string>& fields) {
  EpdTestState state;
  state.epdText = fields[0];
  if (!findOperation(state)) return;
  if (!setFen(position, state.epdText.c_str())) return;
  readSolutionMoves(state, position);
  for (size_t i = 1; i + 1 < fields.size(); ++i) readCreditList(state, position, fields[i]);
  for (Move move : state.solutionMoves)
    require(isGeneratedLegal(position, move), "a solution move is legal");
  for (const CreditMove& credit : state.creditMoves)
    require(isGeneratedLegal(position, credit.move), "a credited move is legal");
  // The solving rules over the moves read, as a search would report them.
  int depth = 1;
  for (Move move : state.solutionMoves) noteReport(state, depth++, 0, move, 0);
  for (const CreditMove& credit : state.creditMoves) {
    noteReport(state, depth++, 0, credit.move, 0);
    (void)creditEarned(state);
  }
}

void readAsPerftLine(Position& position, const std::vector<std::string>& fields) {
  if (!setFen(position, fields[0].c_str())) return;
  for (size_t i = 1; i < fields.size() && !fields[i].empty(); ++i) {
    const PerftCheck check = readPerftCheck(fields[i]);
    if (check.depth < 1 || check.depth > MostPerftDepth || check.expected == 0) break;
    (void)perft(position, check.depth);
    require(isConsistent(position), "consistent after the count");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buildTablesOnce();
  static FuzzBoard board;
  InputFile input;
  std::FILE* file = input.open(data, size);
  if (!file) return 0;
  std::string line;
  int lines = 0;
  for (LineRead read; (read = readBoundedLine(file, line)) != LineRead::End && lines < MostLines;
       ++lines) {
    require(read == LineRead::Line, "a short line is read whole");
    require(line.find('\n') == std::string::npos, "a line holds no line feed");
    require(line.find('\0') == std::string::npos, "a line's text ends at its first NUL");
    const std::vector<std::string> fields = cutFields(line);
    require(!fields.empty(), "a line has a first field");
    setStartPosition(board.position, &board.records[0]);
    readAsTestLine(board.position, fields);
    readAsPerftLine(board.position, fields);
  }
  std::fclose(file);
  return 0;
}
