// "epdtest": a fixed-time search per position of a suite, on the main thread,
// watching the reported lines for the solution; "epdperft": move-path counts
// checked against a file. Neither reads a command until it ends.
#include "engine/epd_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/notation.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/report.h"
#include "engine/scoreformat.h"
#include "engine/timeman.h"
#include "epd/suite.h"
#include "eval/evalinfo.h"
#include "platform/line_reader.h"
#include "platform/platform.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tablebase/tablebase.h"

namespace {

EpdTestState testState;

// The file under any of its names, or null once that is said.
std::FILE* openSuite(const char* name) {
  std::FILE* file = openTestFile(name);
  if (!file) std::printf("file \"%s\" not found\n", name);
  return file;
}

struct TestTotals {
  int tried = 0, solved = 0;
  int64_t elapsed = 0, rated = 0;
  int creditEarned = 0, creditPossible = 0;
};

void reportEpd(int depth, int score, int kind, const Move* pv) {
  gatherThreadTotals();
  if (!pv) return;
  const bool solves = reportSolves(testState, pv[0]);
  if (solves) platform::consoleHighlight(true);
  printConsoleLine("  ", depth, score, kind, pv);
  if (solves) platform::consoleHighlight(false);
  // The threads' own flags too: the search would otherwise see the stop only
  // at its next time check, reporting deeper lines until then.
  if (noteReport(testState, depth, kind, pv[0], searchContext.elapsed)) raiseStop();
}

void printSolutionMoves() {
  std::printf(testState.avoidMode ? "     Avoid move(s): " : "     Searching for: ");
  for (Move move : testState.solutionMoves) {
    char san[16];
    std::printf("%s ", moveToSan(game.position, move, san));
  }
  std::printf("\n\n");
}

// A clean start for each position: no book move, empty tables, and no stop
// left over from the last position's search.
void prepareSearch() {
  stopRaised.store(false);
  clearSearchStop();
  clearThreadEvalTables();
  searchesSinceReset = 9999;
  clearHashTable();
  flushTablebaseCache();
  initOrderingTables(game.position.state->gamePhase);
}

void printResult(TestTotals& totals, int moveTime) {
  char found[24], total[24], rated[24];
  std::printf("\n");
  totals.elapsed += currentTimeMs() - searchContext.startTime;
  if (testState.foundTime) {
    ++totals.solved;
    totals.rated += testState.foundTime;
    std::printf(" Found in %5s", formatConsoleTime(testState.foundTime, found));
  } else {
    totals.rated += moveTime;
    std::printf(" Not found :(");
  }
  std::printf(", Total time: %5s, Rated time: %5s, %d of %d matching\n",
              formatConsoleTime(totals.elapsed, total), formatConsoleTime(totals.rated, rated),
              totals.solved, totals.tried);
  if (!testState.creditMoves.empty()) {
    const int credit = creditEarned(testState);
    totals.creditPossible += 10;
    totals.creditEarned += credit;
    std::printf(" Partial credit: %2d (total %d of %d)\n", credit, totals.creditEarned,
                totals.creditPossible);
  }
  std::printf("\n");
}

// One line of the suite; false when it holds no test (no "bm" or "am", or
// no readable position).
bool runTestLine(const std::string& line, TestTotals& totals, int moveTime) {
  const std::vector<std::string> fields = cutFields(line);
  const bool stopWhenSolved = testState.stopWhenSolved;
  testState = EpdTestState{};
  testState.stopWhenSolved = stopWhenSolved;
  testState.epdText = fields[0];
  if (!findOperation(testState)) return false;
  game.gamePly = 0;
  if (!setFen(game.position, testState.epdText.c_str())) return false;
  ++totals.tried;
  readSolutionMoves(testState, game.position);
  std::printf("%3d)", totals.tried);
  for (size_t i = 1; i + 1 < fields.size(); ++i) {
    std::printf("%s;", fields[i].c_str());
    readCreditList(testState, game.position, fields[i]);
  }
  std::printf("\n");
  std::printf("     FEN: %s\n", testState.epdText.c_str());
  printSolutionMoves();
  prepareSearch();
  runSearchOnThisThread();
  printResult(totals, moveTime);
  return true;
}

}  // namespace

void handleEpdTest(TokenCursor& cursor) {
  const char* name = cursor.next();
  if (!*name) return;
  int moveTime = readInteger(cursor.next());
  if (moveTime == 0) moveTime = 10000;
  testState.stopWhenSolved = *cursor.next() != '!';
  searchLimits = SearchLimits{};
  searchLimits.moveTime = moveTime;
  searchLimits.fixedLimit = 1;
  engineControl.rootMovesGiven = false;
  reportCallback = reportEpd;
  std::FILE* file = openSuite(name);
  if (!file) return;
  TestTotals totals;
  std::string line;
  int lineNumber = 0;
  for (LineRead read; (read = readBoundedLine(file, line)) != LineRead::End;) {
    ++lineNumber;
    if (read == LineRead::TooLong) {
      std::printf("line %d is longer than %zu characters: skipped\n", lineNumber, MaxLineLength);
      continue;
    }
    if (!line.empty()) runTestLine(line, totals, moveTime);
  }
  resetForNewGame();
  std::fclose(file);
}

namespace {

struct PerftTotals {
  int run = 0, passed = 0, failed = 0;
  uint64_t nodes = 0;
  int64_t milliseconds = 0;
};

void runPerftLine(const std::string& line, int maxDepth, PerftTotals& totals) {
  const std::vector<std::string> fields = cutFields(line);
  game.gamePly = 0;
  if (!setFen(game.position, fields[0].c_str())) {
    std::printf("illegal FEN\n");
    return;
  }
  std::printf("FEN: %s\n", fields[0].c_str());
  for (size_t i = 1; i < fields.size() && !fields[i].empty(); ++i) {
    const PerftCheck check = readPerftCheck(fields[i]);
    if (check.depth < 1 || check.depth > maxDepth || check.expected == 0) break;
    const int64_t start = currentTimeMs();
    const uint64_t count = perft(game.position, check.depth);
    const int t = int(currentTimeMs() - start);
    const bool pass = count == check.expected;
    std::printf("%s - Depth: %d Nodes: %llu, Expected: %llu (%d ms, %d knps )\n",
                pass ? "PASSED" : "FAILED", check.depth, (unsigned long long)count,
                (unsigned long long)check.expected, t, int(count / uint64_t(t + 1)));
    ++totals.run;
    ++(pass ? totals.passed : totals.failed);
    totals.nodes += count;
    totals.milliseconds += t;
  }
  std::printf("%s\n", std::string(64, '-').c_str());
}

}  // namespace

void handleEpdPerft(TokenCursor& cursor) {
  const char* name = cursor.next();
  if (!*name) return;
  int maxDepth = readInteger(cursor.next());
  if (maxDepth == 0) maxDepth = 4;
  // Each ply of a count takes a key-history slot of the game position: a
  // deeper check is skipped as one beyond the maximum is.
  if (maxDepth > HistoryReserve) maxDepth = HistoryReserve;
  std::FILE* file = openSuite(name);
  if (!file) return;
  PerftTotals totals;
  std::string line;
  int lineNumber = 0;
  for (LineRead read; (read = readBoundedLine(file, line)) != LineRead::End;) {
    std::printf("#%d ", ++lineNumber);
    if (read == LineRead::TooLong)
      std::printf("line is longer than %zu characters: skipped\n", MaxLineLength);
    else runPerftLine(line, maxDepth, totals);
  }
  std::fclose(file);
  std::printf("**** Summary ****\n");
  std::printf("Passed: %d/%d, Failed %d/%d, Total time: %d\n", totals.passed, totals.run,
              totals.failed, totals.run, int(totals.milliseconds));
  std::printf("Total nodes: %llu, Avg speed: %d knps\n\n", (unsigned long long)totals.nodes,
              int(totals.nodes / uint64_t(totals.milliseconds + 1)));
  resetForNewGame();
}
