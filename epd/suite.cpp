// Reading EPD suites and perft files, and the solving rules of a test run.
#include "epd/suite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "board/position.h"
#include "search/request.h"

std::FILE* openTestFile(const char* name) {
  static const char* const forms[] = {"%s", "%s.epd", "tests/epd/%s", "tests/epd/%s.epd"};
  for (const char* form : forms) {
    char path[256];
    // A name cut short could open some other file: such a form is not tried.
    const int length = std::snprintf(path, sizeof path, form, name);
    if (length < 0 || length >= int(sizeof path)) continue;
    if (std::FILE* file = std::fopen(path, "r")) return file;
  }
  return nullptr;
}

std::vector<std::string> cutFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ';') ++i;
    const size_t end = line.find(';', i);
    if (end == std::string::npos) {
      fields.push_back(line.substr(i));
      return fields;
    }
    fields.push_back(line.substr(i, end - i));
    i = end + 1;
  }
}

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // Only spaces are trimmed, not other blanks: "  e4 " gives "e4".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while ((i = text.find_first_not_of(' ', i)) != std::string::npos) {
    // find gives npos for the last word, and min turns that into the text's end so substr takes
    // the rest.
    const size_t end = std::min(text.find(' ', i), text.size());
    out.push_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

// Decimal digits with an optional sign, clamped; 0 for none.
long long integerOf(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > 1000000000LL) return 1000000000LL;
  if (value < -1000000000LL) return -1000000000LL;
  return value;
}

}  // namespace

bool findOperation(EpdTestState& state) {
  state.avoidMode = false;
  size_t at = state.epdText.find("bm");
  if (at == std::string::npos) {
    at = state.epdText.find("am");
    if (at == std::string::npos) return false;
    state.avoidMode = true;
  }
  state.operationAt = at;
  return true;
}

void readSolutionMoves(EpdTestState& state, const Position& position) {
  state.solutionMoves.clear();
  const size_t start = state.operationAt + 2;
  if (start >= state.epdText.size()) return;
  // Every word after the code is tried as a move, so any word that is not a legal move in the
  // position is dropped without notice.
  for (const std::string& word : words(state.epdText.substr(start)))
    if (Move move = parseLegalMove(position, word.c_str())) state.solutionMoves.push_back(move);
}

void readCreditList(EpdTestState& state, const Position& position, const std::string& field) {
  // Fields keep the space that followed the ';' they were cut at, so the field must start with
  // that space.
  if (field.compare(0, 5, " c0 \"") != 0) return;
  const size_t close = field.rfind('"');
  // The opening quote stands at index 4, so when rfind finds no later quote it returns 4 and the
  // list runs to the field's end. Example: ` c0 "e4=10, d4=5"` gives the list `e4=10, d4=5`.
  const std::string list = close > 4 ? field.substr(5, close - 5) : field.substr(5);
  size_t i = 0;
  // The <= also reads the item after the last comma; after it i becomes size + 1 and the loop
  // ends.
  while (i <= list.size()) {
    const size_t end = std::min(list.find(',', i), list.size());
    const std::string item = list.substr(i, end - i);
    i = end + 1;
    const size_t equals = item.find('=');
    // An item without '=' and a move not legal in the position are both skipped; points are
    // clamped to plus or minus 1e9 by integerOf before narrowing to int.
    if (equals == std::string::npos) continue;
    const Move move = parseLegalMove(position, trimmed(item.substr(0, equals)).c_str());
    if (move)
      state.creditMoves.push_back(
          CreditMove{move, int(integerOf(trimmed(item.substr(equals + 1))))});
  }
}

bool reportSolves(const EpdTestState& state, Move first) {
  const bool listed = std::find(state.solutionMoves.begin(), state.solutionMoves.end(), first) !=
                      state.solutionMoves.end();
  // In avoid mode with an empty list any move solves; in best-move mode with an empty list none
  // does.
  return state.avoidMode ? !listed : listed;
}

bool noteReport(EpdTestState& state, int depth, int kind, Move first, int64_t elapsed) {
  state.lastPvMove = first;
  if (!reportSolves(state, first)) {
    // A report that does not solve breaks the run, so the count starts again at the next solving
    // report.
    state.foundDepth = 0;
    state.foundTime = 0;
    return false;
  }
  if (state.foundDepth == 0) {
    state.foundDepth = depth;
    state.foundTime = elapsed + 1;
  }
  // Example: solving without a break from depth 12 on, a depth-15 report that is not
  // ReportUpperBound returns true, while the depth-14 report does not, since 14 - 12 = 2.
  return state.stopWhenSolved && depth >= 14 && depth - state.foundDepth >= 3 &&
         kind != ReportUpperBound;
}

int creditEarned(const EpdTestState& state) {
  // Only the first pair naming the move counts; a later pair for the same move is never read.
  for (const CreditMove& c : state.creditMoves)
    if (c.move == state.lastPvMove) return c.points;
  return 0;
}

PerftCheck readPerftCheck(const std::string& field) {
  PerftCheck check;
  const std::vector<std::string> w = words(field);
  // The first character of w[0] is skipped as the "D"; a missing count leaves expected at 0.
  // Example: "D3 8902" gives depth 3 and expected 8902.
  if (w.size() < 1 || w[0].size() < 2) return check;
  check.depth = int(integerOf(w[0].substr(1)));
  if (w.size() >= 2) check.expected = std::strtoull(w[1].c_str(), nullptr, 10);
  return check;
}
