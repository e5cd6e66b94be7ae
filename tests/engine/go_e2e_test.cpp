// "go" and the engine thread end to end: command scripts against the binary,
// with the command loop answering while a search runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string bestmoveOf(const std::vector<std::string>& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (startsWith(*it, "bestmove")) return *it;
  return "";
}

// Starts the engine in UCI mode and waits until it is ready.
void handshake(EngineProcess& engine) {
  engine.send("uci");
  engine.readUntil("uciok");
  engine.send("isready");
  engine.readUntil("readyok");
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(Go, CommandScripts) {
  const struct {
    const char* name;
    std::vector<std::string> script;
    int bestmoves;
    std::string answer;  // prefix of the last bestmove line, if checked
  } cases[] = {
      {"go while a search runs", {"uci", "go infinite", "go depth 2", "wait"}, 2, "bestmove "},
      {"stop with no search", {"uci", "stop", "?", "isready"}, 0, ""},
      {"ponderhit with no ponder search", {"uci", "ponderhit", "isready"}, 0, ""},
      {"mated root",
       {"uci", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", "wait"},
       1,
       "bestmove null"},
      {"mated root, no stop",
       {"uci", "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000", "wait"},
       1,
       "bestmove null"},
      {"stalemated root",
       {"uci", "position fen 7k/5Q2/5K2/8/8/8/8/8 b - - 0 1", "go depth 3", "wait"},
       1,
       "bestmove null"},
      {"searchmoves end at depth",
       {"uci", "go searchmoves a2a3 h2h3 depth 3", "wait"},
       1,
       "bestmove "},
      {"bare go answers after stop", {"uci", "go", "stop"}, 1, "bestmove "},
      {"depth 0 searches as a bare go", {"uci", "go depth 0", "stop"}, 1, "bestmove "},
  };
  for (const auto& c : cases) {
    auto lines = runScript(c.script);
    EXPECT_EQ(countLines(lines, "bestmove"), c.bestmoves) << c.name;
    if (!c.answer.empty()) {
      EXPECT_TRUE(startsWith(bestmoveOf(lines), c.answer)) << c.name << ": " << bestmoveOf(lines);
    }
    if (std::string(c.name) == "stop with no search") {
      EXPECT_TRUE(containsLine(lines, "readyok"));
    }
    if (std::string(c.name) == "searchmoves end at depth") {
      const std::string best = bestmoveOf(lines);
      EXPECT_TRUE(startsWith(best, "bestmove a2a3") || startsWith(best, "bestmove h2h3")) << best;
      EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));
      EXPECT_FALSE(containsLine(lines, "info multipv 1 depth 4 "));
    }
  }
}

// A word of "searchmoves" that is no legal move ends the list and is
// dropped; the keyword after it still counts, as does one after an unknown
// word.
TEST(Go, KeywordsAfterWordsThatAreNoMoves) {
  const struct {
    const char* go;
    const char* moves;  // the answers allowed, "" for any
  } cases[] = {
      {"go searchmoves zz depth 3", ""},
      {"go searchmoves e2e4 zz d2d4 depth 3", "e2e4"},
      {"go searchmoves a2a3 h2h3 depth 3", "a2a3 h2h3"},
      {"go foo depth 3", ""},
      {"go foo 2 depth 3", ""},
  };
  for (const auto& c : cases) {
    auto lines = runScript({"uci", c.go, "wait"});
    EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 ")) << c.go;
    EXPECT_FALSE(containsLine(lines, "info multipv 1 depth 4 ")) << c.go;
    const std::string best = bestmoveOf(lines);
    ASSERT_TRUE(startsWith(best, "bestmove ")) << c.go;
    if (*c.moves) {
      EXPECT_NE(std::string(c.moves).find(best.substr(9, 4)), std::string::npos)
          << c.go << ": " << best;
    }
  }
}

TEST(Go, CommandsDuringASearch) {
  const struct {
    const char* name;
    std::vector<std::string> script;
    std::string expected;  // a line the output must hold
    int bestmoves;
  } cases[] = {
      // A ponderhit that overtakes the start of the ponder search must not
      // lose the search, nor leave a stale stop for the next one.
      {"ponderhit at once",
       {"uci", "go ponder wtime 1000 btime 1000#ponderhit", "wait", "go depth 6", "wait"},
       "info multipv 1 depth 6 ",
       2},
      // An infinite search that has finished its iterations holds its answer; wait returns.
      {"wait on a held answer",
       {"uci", "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go infinite", "wait", "stop"},
       "bestmove d1d8",
       1},
      // Commands that change the game or the tables stop the search first.
      {"hash during a search",
       {"uci", "go infinite", "setoption name Hash value 256", "go depth 4", "wait"},
       "Hash table:  16777216 entries of 16 bytes =  256 MB total",
       2},
      {"perft during a search", {"go infinite", "perft 4"}, "197281 nodes in ", 1},
      {"position during a search",
       {"uci", "go infinite", "position startpos moves e2e4", "go depth 3", "wait"},
       "bestmove ",
       2},
  };
  for (const auto& c : cases) {
    auto lines = runScript(c.script);
    EXPECT_TRUE(containsLine(lines, c.expected)) << c.name;
    EXPECT_EQ(countLines(lines, "bestmove"), c.bestmoves) << c.name;
  }
}

// "debug" and "register" change nothing, and a word that is no command nor
// move gets its message: none of them ends an infinite or a ponder search.
TEST(Go, WordsThatAreNoCommandsLeaveTheSearchRunning) {
  for (const char* go : {"go infinite", "go ponder wtime 1000 btime 1000"}) {
    EngineProcess engine;
    handshake(engine);
    engine.send(go);
    for (const char* word :
         {"debug on", "debug off", "register later", "register name x code y", "xyzzy", "   "})
      engine.send(word);
    engine.send("isready");
    auto lines = engine.readUntil("readyok");
    EXPECT_TRUE(engine.found()) << go;
    EXPECT_EQ(countLines(lines, "bestmove"), 0) << go;
    EXPECT_EQ(countLines(lines, "invalid move or command: "), 2) << go;
    EXPECT_TRUE(containsLine(lines, "invalid move or command: xyzzy")) << go;
    engine.send("stop");
    lines = engine.readUntil("bestmove");
    EXPECT_TRUE(engine.found()) << go;
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(), 0);
  }
}

// A search stopped before its first iteration is done still finishes that
// iteration (well under a millisecond) and answers with its best move. After
// these plies the first move generated, Nxe4, loses the knight to the rook:
// a GUI that starts an analysis with "go infinite" and "stop" at once used to
// get it, as did the smallest limits.
TEST(Go, AStopBeforeTheFirstIterationIsDoneAnswersWithItsMove) {
  const std::string position =
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 "
      "d7d6 c2c3 e8g8 h2h3";
  const std::string depthOne = bestmoveOf(runScript({"uci", position, "go depth 1", "wait"}));
  ASSERT_TRUE(startsWith(depthOne, "bestmove ")) << depthOne;
  ASSERT_FALSE(startsWith(depthOne, "bestmove f6e4"));
  for (const char* go :
       {"go nodes 1", "go movetime 1", "go wtime 5 btime 5", "go ponder wtime 5 btime 5"}) {
    auto lines = runScript({"uci", position, go, "stop"});
    EXPECT_EQ(bestmoveOf(lines).substr(0, 13), depthOne.substr(0, 13)) << go;
  }
  EngineProcess engine;
  handshake(engine);
  engine.send(position);
  engine.send("go infinite");
  engine.send("stop");
  const auto sent = Clock::now();
  auto lines = engine.readUntil("bestmove");
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
  ASSERT_TRUE(engine.found());
  EXPECT_EQ(lines.back().substr(0, 13), depthOne.substr(0, 13));
  EXPECT_LT(waited, 2000) << "the stop is honoured once the first iteration is done";
  engine.send("quit");
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Go, InfoLinesHaveTheirFormat) {
  auto lines = runScript({"uci", "position startpos", "go depth 4", "wait"});
  int pvLines = 0;
  for (const auto& line : lines) {
    if (!startsWith(line, "info multipv")) continue;
    ++pvLines;
    int multipv, depth, seldepth, time, nps, hashfull;
    unsigned long long nodes, tbhits;
    char scoreKind[8];
    int score;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "info multipv %d depth %d seldepth %d nodes %llu time %d nps %d hashfull "
                          "%d tbhits %llu score %7s %d",
                          &multipv, &depth, &seldepth, &nodes, &time, &nps, &hashfull, &tbhits,
                          scoreKind, &score),
              10)
        << line;
    EXPECT_EQ(multipv, 1);
    EXPECT_NE(line.find(" pv "), std::string::npos) << line;
    EXPECT_EQ(line.back(), ' ') << "each PV move is followed by a blank";
  }
  EXPECT_GE(pvLines, 3);
}

TEST(Go, InfiniteAnswersOnlyAfterStop) {
  // King and queen against king reaches the depth cap within a second.
  EngineProcess engine;
  handshake(engine);
  engine.send("position fen 8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
  engine.send("go infinite");
  sleepMs(2000);
  engine.send("isready");
  auto lines = engine.readUntil("readyok");
  EXPECT_TRUE(engine.found()) << "the command loop answers during a search";
  EXPECT_FALSE(containsLine(lines, "bestmove"));
  engine.send("stop");
  lines = engine.readUntil("bestmove", 5000);
  EXPECT_TRUE(engine.found());
}

TEST(Go, WaitWithATimeReturnsWithoutStopping) {
  EngineProcess engine;
  handshake(engine);
  engine.send("go infinite");
  const auto start = Clock::now();
  engine.send("wait 200");
  engine.send("isready");
  auto lines = engine.readUntil("readyok");
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(waited, 190);
  EXPECT_FALSE(containsLine(lines, "bestmove"));
  engine.send("quit");
  lines = engine.readAll();
  EXPECT_EQ(countLines(lines, "bestmove"), 1)
      << "quit stops the search and prints its answer first";
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(Go, PonderWaitsForPonderhit) {
  EngineProcess engine;
  handshake(engine);
  engine.send("setoption name Ponder value true");
  engine.send("position startpos moves e2e4");
  engine.send("go ponder wtime 2000 btime 2000");
  sleepMs(1000);
  engine.send("isready");
  auto lines = engine.readUntil("readyok");
  EXPECT_FALSE(containsLine(lines, "bestmove")) << "a ponder search never answers on its own";
  engine.send("ponderhit");
  lines = engine.readUntil("bestmove", 3000);
  EXPECT_TRUE(engine.found()) << "after ponderhit the clock rules end the search";
}

TEST(Go, TinyClocksAnswerAtOnce) {
  for (const char* go :
       {"go wtime 1 btime 1", "go wtime 0 btime 0", "go wtime -500 btime -500 winc 0"}) {
    EngineProcess engine;
    handshake(engine);
    const auto start = Clock::now();
    engine.send(go);
    auto lines = engine.readUntil("bestmove", 3000);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    ASSERT_TRUE(engine.found()) << go;
    EXPECT_LT(elapsed, 1000) << go;
    EXPECT_NE(bestmoveOf(lines), "bestmove null") << go;
  }
}

// Exact with one thread; helpers add what they search between the main
// thread's checks.
TEST(Go, NodeLimitIsExact) {
  auto lines = runScript({"setoption name Threads value 1", "position startpos", "go nodes 1000",
                          "wait", "go nodes 20000", "wait"});
  EXPECT_TRUE(containsLine(lines, "time: "));
  std::vector<unsigned long long> counts;
  for (const auto& line : lines) {
    int time;
    unsigned long long nodes;
    if (std::sscanf(line.c_str(), "time: %d nodes: %llu", &time, &nodes) == 2)
      counts.push_back(nodes);
  }
  EXPECT_EQ(counts, (std::vector<unsigned long long>{1000, 20000}));
}

TEST(Go, ConsoleAnswerBlock) {
  auto lines = runScript({"position startpos", "go depth 3", "wait"});
  EXPECT_TRUE(containsLine(lines, "bestmove "));
  EXPECT_TRUE(containsLine(lines, "time: "));
  EXPECT_TRUE(containsLine(lines, "phash: "));
  EXPECT_TRUE(containsLine(lines, " 3/")) << "the console table shows depth/seldepth";
}

// Two threads share the work: the console statistics count the splits. A
// change of "Threads" or "Minimum Split Depth" during a search ends it first.
TEST(Go, ParallelSearchCountsSplitsAndStopsForThreadChanges) {
  auto lines =
      runScript({"setoption name Threads value 2", "position startpos", "go depth 12", "wait"});
  long long splits = 0;
  for (const auto& line : lines) std::sscanf(line.c_str(), "splits: %lld", &splits);
  EXPECT_GT(splits, 0);

  for (const char* change :
       {"setoption name Threads value 1", "setoption name Minimum Split Depth value 4"}) {
    EngineProcess engine;
    handshake(engine);
    engine.send("setoption name Threads value 4");
    engine.send("position startpos");
    engine.send("go infinite");
    sleepMs(500);
    engine.send(change);
    engine.readUntil("bestmove", 5000);
    EXPECT_TRUE(engine.found()) << change;
    engine.send("isready");
    engine.readUntil("readyok", 5000);
    EXPECT_TRUE(engine.found()) << change;
  }
}

// "go mate N" answers once an iteration finds a mate in N moves (2N - 1
// plies) for the side to move; alone it searches no deeper than that, beside
// a depth or a clock it ends them early. The mates in 3 and 4 have more than
// three men, so that the tablebases cannot decide them.
TEST(Go, MateLimit) {
  const char* const mateIn3 = "1k6/8/2K5/8/8/8/P7/7R w - - 0 1";
  const char* const mateIn4 = "2k5/8/8/3K4/8/8/P7/7R w - - 0 1";
  const struct {
    const char* fen;
    const char* go;
    const char* answer;  // the mating move, or "" when several mate as fast
    const char* score;   // in the last info line, or "" when unchecked
    int lastIteration;   // no info line of a deeper one
    bool reachesLast;    // and one of that iteration (with no mate to stop it)
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 1", "d1d8", "", 1, false},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "go mate 2", "d5f6", "",
       3, false},
      {mateIn3, "go mate 3", "", "score mate 3 ", 5, false},
      {mateIn4, "go mate 4", "", "score mate 4 ", 7, false},
      {mateIn4, "go mate 4 depth 30", "", "score mate 4 ", 7, false},
      {mateIn3, "go mate 3 wtime 600000 btime 600000", "", "score mate 3 ", 5, false},
      // Without a mate as short, the search stops at the depth that would have shown one.
      {mateIn4, "go mate 3", "", "", 5, true},
      {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "go mate 3", "", "", 5,
       true},
  };
  for (const auto& c : cases) {
    const auto lines = runScript({"uci", std::string("position fen ") + c.fen, c.go, "wait"});
    const std::string best = bestmoveOf(lines);
    ASSERT_TRUE(startsWith(best, "bestmove ")) << c.go;
    if (*c.answer) {
      EXPECT_TRUE(startsWith(best, std::string("bestmove ") + c.answer)) << c.go << ": " << best;
    }
    std::string lastInfo;
    for (const auto& line : lines)
      if (startsWith(line, "info multipv")) lastInfo = line;
    if (*c.score) {
      EXPECT_NE(lastInfo.find(c.score), std::string::npos) << c.go << ": " << lastInfo;
    }
    const auto iteration = [](int depth) {
      return "info multipv 1 depth " + std::to_string(depth) + " ";
    };
    EXPECT_FALSE(containsLine(lines, iteration(c.lastIteration + 1))) << c.go;
    if (c.reachesLast) {
      EXPECT_TRUE(containsLine(lines, iteration(c.lastIteration))) << c.go;
    }
  }
}
