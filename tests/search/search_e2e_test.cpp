// The search end to end through the binary: mates, draws, tactics, deep
// forcing lines, determinism and the bench signature.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

struct SearchResult {
  std::string bestmove;
  std::string score;  // "cp 12" or "mate 2" from the last PV line
};

SearchResult search(const std::string& position, int depth, const std::string& limit = "depth") {
  auto lines = runScript({"uci", "setoption name Threads value 1", "ucinewgame", position,
                          "go " + limit + " " + std::to_string(depth), "wait"});
  SearchResult result;
  for (const auto& line : lines) {
    if (startsWith(line, "bestmove ")) {
      std::istringstream words(line.substr(9));
      words >> result.bestmove;
    }
    const size_t at = line.find(" score ");
    if (startsWith(line, "info multipv 1 ") && at != std::string::npos) {
      std::istringstream words(line.substr(at + 7));
      std::string kind, value;
      words >> kind >> value;
      result.score = kind + " " + value;
    }
  }
  return result;
}

// Total of the console answers' node counts over the bench positions.
unsigned long long benchNodes(const std::string& binary, int depth) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/bench.epd");
  std::vector<std::string> script = {"setoption name Threads value 1",
                                     "setoption name Hash value 16",
                                     "setoption name Tablebase Usage value Disable",
                                     "setoption name OwnBook value false"};
  for (std::string fen; std::getline(in, fen);) {
    if (fen.empty()) continue;
    script.push_back("ucinewgame");
    script.push_back("position fen " + fen);
    script.push_back("go depth " + std::to_string(depth));
    script.push_back("wait");
  }
  unsigned long long total = 0;
  int answers = 0;
  for (const auto& line : runScript(script, binary)) {
    int time;
    unsigned long long nodes;
    if (std::sscanf(line.c_str(), "time: %d nodes: %llu", &time, &nodes) == 2) {
      total += nodes;
      ++answers;
    }
  }
  EXPECT_EQ(answers, 40);
  return total;
}

}  // namespace

TEST(Search, MatesDrawsAndTraps) {
  const struct {
    const char* name;
    std::string position;
    int depth;
    std::string bestmove;  // empty: any
    std::string score;
    std::string notMove;
  } cases[] = {
      {"mate in 1", "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 4, "d1d8", "mate 1", ""},
      {"mate in 2",
       "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 6, "d5f6",
       "mate 2", ""},
      {"mate in 3", "position fen 1k5r/pP3ppp/3p2b1/1BN1n3/1Q2P3/P1B5/KP3P1P/7q w - - 1 1", 8,
       "c5a6", "mate 3", ""},
      {"mated in 1", "position fen k7/8/8/8/8/1r6/r7/7K w - - 0 1", 4, "h1g1", "mate -1", ""},
      // Qc7 would stalemate the lone king; Qc8 mates.
      {"stalemate avoided", "position fen k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 5, "c1c8", "mate 1",
       "c1c7"},
      // White is lost but can repeat the position of two moves ago.
      {"repetition taken by the side behind",
       "position fen 3r3k/8/8/8/1q6/8/P7/6K1 w - - 0 1 moves g1h1 h8g8 h1g1 g8h8", 6, "g1h1",
       "cp 0", ""},
  };
  for (const auto& c : cases) {
    const SearchResult r = search(c.position, c.depth);
    if (!c.bestmove.empty()) {
      EXPECT_EQ(r.bestmove, c.bestmove) << c.name;
    }
    EXPECT_EQ(r.score, c.score) << c.name;
    EXPECT_NE(r.bestmove, c.notMove) << c.name;
  }
}

// Won endings the endgame knowledge scores: the search converts them. A node
// limit rather than a time limit, so that the slower builds search as far
// (each finds its mate within 2 million nodes; about a second in release).
TEST(Search, WonEndingsReachPromotionOrMate) {
  const struct {
    const char* fen;
    const char* goal;  // the winning move, or empty when a mate score is enough
  } cases[] = {
      {"8/4P1k1/8/8/8/8/8/K7 w - - 0 1", "e7e8q"},  // KPK: only the promotion wins
      {"8/8/8/3k4/8/8/8/Q3K3 w - - 0 1", ""},        // KQK
      {"8/8/8/8/8/2k5/8/R3K3 w - - 0 1", ""},        // KRK
  };
  for (const auto& c : cases) {
    const SearchResult r = search(std::string("position fen ") + c.fen, 2500000, "nodes");
    if (*c.goal) {
      EXPECT_EQ(r.bestmove, c.goal) << c.fen;
    } else {
      EXPECT_TRUE(startsWith(r.score, "mate ")) << c.fen << " scored " << r.score;
    }
  }
}

TEST(Search, TacticsWithOneClearBestMove) {
  const struct {
    const char* fen;
    const char* bestmove;
  } cases[] = {
      {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6"},
      {"5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1", "e3g3"},
      {"r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1", "h6h7"},
      {"5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", "c6c4"},
      {"7k/p7/1R5K/6r1/6p1/6P1/8/8 w - - 0 1", "b6b7"},
      {"rnbqkb1r/pppp1ppp/8/4P3/6n1/7P/PPPNPPP1/R1BQKBNR b KQkq - 0 1", "g4e3"},
      {"r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1", "e7f7"},
      {"3q1rk1/p4pp1/2pb3p/3p4/6Pr/1PNQ4/P1PB1PP1/4RRK1 b - - 0 1", "d6h2"},
      {"2br2k1/2q3rn/p2NppQ1/2p1P3/Pp5R/4P3/1P3PPP/3R2K1 w - - 0 1", "h4h7"},
      {"r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1", "f3c6"},
      {"4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - - 0 1", "g4f3"},
      {"5rk1/pp4p1/2n1p2p/2Npq3/2p5/6P1/P3P1BP/R4Q1K w - - 0 1", "f1f8"},
      {"r2rb1k1/pp1q1p1p/2n1p1p1/2bp4/5P2/PP1BPR1Q/1BPN2PP/R5K1 w - - 0 1", "h3h7"},
      {"1R6/1brk2p1/4p2p/p1P1Pp2/P7/6P1/1P4P1/2R3K1 w - - 0 1", "b8b7"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search(std::string("position fen ") + c.fen, 10).bestmove, c.bestmove) << c.fen;
}

TEST(Search, DeepForcingLinesStayInsideTheStacks) {
  // Checks back and forth, and a game of 600 shuffling plies before the root.
  std::string shuffle = "position startpos moves";
  for (int i = 0; i < 150; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
  const std::string positions[] = {
      "position fen 6k1/5p2/6pQ/8/8/8/5PPP/q5K1 b - - 0 1",
      "position fen 7k/8/6Q1/8/8/8/8/q6K w - - 0 1",
      "position fen 1q4k1/3Q1pp1/8/8/8/8/5PPP/6K1 w - - 0 1",
      "position fen r1b1k2r/pp1n1ppp/2pBpq2/8/2BPP3/2N2Q2/PP3PPP/R3K2R w KQkq - 0 1",
      shuffle,
  };
  for (const auto& position : positions) {
    const SearchResult r = search(position, 1500000, "nodes");
    EXPECT_GE(r.bestmove.size(), 4u) << position.substr(0, 60);
  }
}

TEST(Search, BenchSignatureIsStable) {
  // The node count of the bench is the search's signature: the same on every
  // run and both builds, and recorded in the repository.
  std::ifstream recorded(std::string(MORVANE_TEST_DATA) + "/bench_signature.txt");
  unsigned long long expected = 0;
  int depth = 0;
  recorded >> depth >> expected;
  ASSERT_GT(depth, 0);
  const unsigned long long generic = benchNodes(MORVANE_BINARY, depth);
  EXPECT_EQ(benchNodes(MORVANE_BINARY, depth), generic) << "two runs, two signatures";
  EXPECT_EQ(generic, expected) << "bench signature changed: update tests/data/bench_signature.txt";
  EXPECT_EQ(benchNodes(MORVANE_SSE4_BINARY, depth), generic)
      << "the builds differ only in bit counting";
}

namespace {

// The "N nodes M nps" line that ends a bench, as N (0 when it is missing).
unsigned long long benchTotal(const std::vector<std::string>& lines) {
  unsigned long long nodes = 0, nps = 0, found = 0;
  for (const auto& line : lines)
    if (std::sscanf(line.c_str(), "%llu nodes %llu nps", &nodes, &nps) == 2) found = nodes;
  return found;
}

}  // namespace

TEST(Search, BenchCommandGivesTheSignatureAndExits) {
  // Testing frameworks run "morvane bench" and read the last line's node count.
  std::ifstream recorded(std::string(MORVANE_TEST_DATA) + "/bench_signature.txt");
  unsigned long long expected = 0;
  int depth = 0;
  recorded >> depth >> expected;
  EngineProcess engine(MORVANE_BINARY, {"bench"});
  const auto lines = engine.readAll(600000);
  EXPECT_EQ(engine.waitExit(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(benchTotal({lines.back()}), expected) << lines.back();
}

TEST(Search, BenchAtTheConsoleRestoresWhatItChanged) {
  // Typed at the prompt, a short bench leaves the position and the options as
  // they were, and the engine goes on answering.
  const auto lines = runScript({"setoption name Threads value 2", "setoption name Hash value 8",
                                "position fen 8/8/8/8/8/8/6k1/4K2R w K - 0 1", "bench 2", "perft 1",
                                "bench 0", "go depth 3", "wait"});
  EXPECT_GT(benchTotal(lines), 0u);
  EXPECT_TRUE(containsLine(lines, "12 nodes")) << "the position before the bench is back";
  EXPECT_TRUE(containsLine(lines, "bench depth must be 1 to 30"));
  EXPECT_EQ(countLines(lines, "Hash table:    524288 entries"), 2)
      << "8 MB before and after the bench";
  EXPECT_TRUE(containsLine(lines, "bestmove "));
}
