// "bench": the bench positions searched in-process to a fixed depth with one
// thread, a fixed hash size, no book and no tablebases, a new game before
// each. Its node total is the build's fingerprint, the one testing
// frameworks read from "morvane bench"; the positions are those of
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
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 2 3",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqr1k1/pp3pbp/2pp1np1/4n3/2PNP3/2N1BP2/PP1QB1PP/R4RK1 w - - 4 12",
    "r2q1rk1/1b1nbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 2 12",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/2PP4/P1N1PN2/1PQ2PPP/2R1KB1R w K - 1 13",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2PP1NP1/PP1N1PBP/R1BQ1RK1 b - - 0 11",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN5/PPP1QPPP/R4RK1 w - - 0 12",
    "3r1rk1/p1q2ppp/1pn1p3/2p1P3/2P5/P1QB1N2/5PPP/R4RK1 w - - 0 18",
    "r1bq1rk1/4bppp/p1n2n2/1pppp3/4P3/2PP1N2/PPB2PPP/R1BQRNK1 w - - 0 11",
    "6k1/5pp1/4p2p/2Pb4/1P1P4/4qP1P/4Q1PK/3R4 b - - 0 38",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "4k2r/1pb2ppp/1p2p3/1R1p4/3P4/2r1PN2/P4PPP/1R4K1 b - - 3 22",
    "3q2k1/pb3p1p/4pbp1/2r5/PpN2N2/1P2P2P/5PP1/Q2R2K1 b - - 4 26",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/8/5kp1/P7/8/1K1N4 w - - 0 1",
    "8/8/8/5k2/8/8/4PK2/8 w - - 0 1",
    "8/8/3k4/8/8/2K5/2P5/8 w - - 0 1",
    "8/4k3/8/8/3K4/8/2R5/r7 w - - 0 1",
    "6k1/6p1/6Pp/ppp5/3pn2P/1P3K2/1PP2P2/3N4 b - - 0 1",
    "3b4/5kp1/1p1p1p1p/pP1PpP1P/P1P1P3/3KN3/8/8 w - - 0 1",
    "2K5/p7/7P/5pR1/8/5k2/r7/8 w - - 0 1",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "7k/3p2pp/4q3/8/4Q3/5Kp1/P6b/8 w - - 0 1",
    "8/2p5/8/2kPKp1p/2p4P/2P5/3P4/8 w - - 0 1",
    "8/1p3pp1/7p/5P1P/2k3P1/8/2K2P2/8 w - - 0 1",
    "8/pp2r1k1/2p1p3/3pP2p/1P1P1P1P/P5KR/8/8 w - - 0 1",
    "5k2/7R/4P2p/5K2/p1r2P1p/8/8/8 b - - 0 1",
    "6k1/6p1/P6p/r1N5/5p2/7P/1b3PP1/4R1K1 w - - 0 1",
    "1r3k2/4q3/2Pp3b/3Bp3/2Q2p2/1p1P2P1/1P2KP2/3N4 w - - 0 1",
    "nrbbqkrn/pppppppp/8/8/8/8/PPPPPPPP/NRBBQKRN w GBgb - 0 1",
    "nrk1rqbb/1pp1pppp/p7/3P1n2/P7/1N5P/1P1PPPP1/1RKNRQBB b EBeb - 0 6",
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
};

// What the bench sets for its searches, put back exactly when it ends.
const struct {
  const char* option;
  int value;
} benchSettings[] = {
    {"Threads", 1}, {"Hash", BenchHashMegabytes}, {"Tablebase Usage", 0}, {"OwnBook", 0}, {"MultiPV", 1},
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
