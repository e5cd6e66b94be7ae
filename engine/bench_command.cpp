// "bench": the bench positions searched in-process to a fixed depth with one
// thread, a fixed hash size, no book and no tablebases, a new game before
// each. Its node total is the build's fingerprint, the one testing
// frameworks read from "morvane bench"; the positions are compiled in from
// tests/data/bench.epd, which the separate bench driver reads.
#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/position.h"
#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/handlers.h"
#include "engine/options.h"
#include "engine/settings.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

constexpr int BenchDepth = 10;
constexpr int BenchHashMegabytes = 16;

const char* const benchPositions[] = {
#include "bench_positions.inc"
};

// What the bench sets for its searches, put back exactly when it ends.
const struct {
  const char* option;
  int value;
} benchSettings[] = {
    {"Threads", 1}, {"Hash", BenchHashMegabytes}, {"Tablebase Usage", 0}, {"OwnBook", 0},
    {"MultiPV", 1},
};
constexpr int BenchSettingCount = int(sizeof benchSettings / sizeof benchSettings[0]);

// Runs one line as if it had been typed.
void runCommand(const char* format, const char* argument = "") {
  char text[512];
  std::snprintf(text, sizeof text, format, argument);
  dispatchCommand(text);
}

}  // namespace

void handleBench(TokenCursor& cursor) {
  int depth = BenchDepth;
  if (!cursor.atEnd()) {
    const int given = readInteger(cursor.next());
    if (given < 1 || given > 30) {
      std::printf("bench depth must be 1 to 30\n");
      return;
    }
    depth = given;
  }
  char savedFen[256];
  writeFen(game.position, savedFen);
  int saved[BenchSettingCount];
  for (int i = 0; i < BenchSettingCount; ++i) {
    const EngineOption& option = *findOption(benchSettings[i].option);
    saved[i] = option.read();
    option.write(benchSettings[i].value);
  }

  char go[32];
  std::snprintf(go, sizeof go, "go depth %d", depth);
  uint64_t nodes = 0;
  const int64_t start = currentTimeMs();
  for (const char* fen : benchPositions) {
    runCommand("ucinewgame");
    runCommand("position fen %s", fen);
    runCommand(go);
    runCommand("wait");
    nodes += searchContext.totalNodes;
  }
  const int64_t elapsed = currentTimeMs() - start;

  for (int i = 0; i < BenchSettingCount; ++i) findOption(benchSettings[i].option)->write(saved[i]);
  resetForNewGame();
  if (!setFen(game.position, savedFen)) resetGame(game);

  std::printf("\n%llu nodes %llu nps\n", (unsigned long long)nodes,
              (unsigned long long)(elapsed > 0 ? nodes * 1000 / uint64_t(elapsed) : nodes * 1000));
  // Testing frameworks run "morvane bench" and read the total: nothing follows it.
  if (runningArguments) quitRequested = true;
}
