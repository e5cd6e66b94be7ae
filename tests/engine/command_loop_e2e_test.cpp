// The command loop, end to end through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/notation.h"
#include "engine/commands.h"
#include "support/board_fixture.h"
#include "support/engine_process.h"

namespace {

// Runs one engine process with the given lines as its input, then closes that input so the engine
// sees end of input and exits; it returns every output line and expects exit code 0.
std::vector<std::string> runSession(const std::vector<std::string>& input,
                                    const std::string& binary = MORVANE_BINARY,
                                    const std::vector<std::string>& arguments = {}) {
  EngineProcess engine(binary, arguments);
  for (const auto& line : input) engine.send(line);
  engine.closeInput();
  auto lines = engine.readAll();
  EXPECT_EQ(engine.waitExit(), 0);
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& prefix) {
  return containsLine(lines, prefix);
}
int count(const std::vector<std::string>& lines, const std::string& prefix) {
  return countLines(lines, prefix);
}

}  // namespace

TEST(CommandLoop, BannerBoardAndInvalidWords) {
  // The "perft 1" after "quit" must never run: no "20 nodes" line shows the loop stops reading at
  // quit.
  auto lines = runSession({"", "xyzzy", "   ", "quit", "perft 1"});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Morvane Chess v1.01 64-bit");
  EXPECT_TRUE(contains(lines, "FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
  EXPECT_TRUE(contains(lines, "Hashkey: "));
  EXPECT_TRUE(contains(lines, "Pawnkey: "));
  EXPECT_TRUE(contains(lines, "Mtrlkey: "));
  // Output goes to a pipe here, so no line may hold an escape byte.
  for (const auto& line : lines)
    EXPECT_EQ(line.find('\033'), std::string::npos) << "no console codes into a pipe";
  EXPECT_TRUE(contains(lines, "invalid move or command: xyzzy"));
  EXPECT_EQ(count(lines, "invalid move or command: "), 2) << "a blank line is an empty word";
  EXPECT_FALSE(contains(lines, "20 nodes")) << "nothing runs after quit";
}

TEST(CommandLoop, SseBuildNamesItself) {
  auto lines = runSession({"quit"}, MORVANE_SSE4_BINARY);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Morvane Chess v1.01 64-bit SSE4");
}

TEST(CommandLoop, MovesFlipAndSeparators) {
  // After "e2e4" black is to move, so "E2E4" is refused; "##PERFT 1##" counts black's 20 replies
  // once, and "flip" mirrors the position to black pawn on e5 with white to move.
  auto lines = runSession({"e2e4", "E2E4", "", "##PERFT 1##", "flip", ""});
  EXPECT_TRUE(contains(lines, "invalid move or command: E2E4")) << "black cannot play e2e4";
  EXPECT_TRUE(contains(lines, "FEN: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"));
  EXPECT_EQ(count(lines, "20 nodes in "), 1) << "one command between runs of #";
  EXPECT_TRUE(contains(lines, "FEN: rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
}

TEST(CommandLoop, PerftAndDivide) {
  // From the start position, perft 4 gives 197281, and divide 2 gives 20 lines of "move = 20" plus
  // one total of 400; perft 0 and perft x add no second "400" line.
  auto lines = runSession({"perft 4", "divide 2", "perft 0", "perft x"});
  EXPECT_TRUE(contains(lines, "197281 nodes in "));
  EXPECT_EQ(count(lines, "400 nodes in "), 1);
  // The size check keeps compare from starting before the line's first byte on lines shorter than
  // five characters.
  int moveLines = int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.size() > 5 && l.compare(l.size() - 5, 5, " = 20") == 0;
  }));
  EXPECT_EQ(moveLines, 20);
  EXPECT_TRUE(contains(lines, "Nf3 = 20"));
}

TEST(CommandLoop, CommandLineRunsFirstAndCanQuit) {
  // The arguments form one line in which "#" separates commands, so "quit" ends the run before
  // standard input, which this test never closes, is read.
  EngineProcess engine(MORVANE_BINARY, {"perft", "2", "#", "quit"});
  auto lines = engine.readAll();
  EXPECT_TRUE(contains(lines, "400 nodes in "));
  EXPECT_EQ(engine.waitExit(), 0) << "ends without reading standard input";
}

TEST(CommandLoop, EndOfInputQuits) {
  EngineProcess engine;
  engine.closeInput();
  engine.readAll();
  EXPECT_EQ(engine.waitExit(), 0);
}

TEST(CommandLoop, HostileInputIsRefusedAndTheEngineGoesOn) {
  // Each line is refused with its message (or silently), leaves the start
  // position as it was, and the engine then answers "isready" and plays.
  const std::string queens =
      "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ";
  const struct {
    std::string line;
    std::string message;  // empty: nothing at all
  } cases[] = {
      {"perft 0", ""},
      {"perft -5", ""},
      {"perft 100000", "depth 100000 is beyond the 128 plies the position records hold"},
      {"divide 129", "depth 129 is beyond the 128 plies the position records hold"},
      {"position fen 4k3/8/8/8/8/8/QQQQQQQQ/QQQQQQQK w - - 0 1", "illegal FEN"},
      {"position fen " + queens + " w - - 0 1", "illegal FEN"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
       "illegal FEN"},  // seven ranks
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRN w KQkq - 0 1", "illegal FEN"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
       "illegal FEN"},  // nine
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
       "illegal FEN"},  // short last rank
  };
  TestBoard start;
  for (const auto& c : cases) {
    // "uci" comes first so that "uciok" marks where the case's own output starts; "readyok" marks
    // where it ends.
    auto lines = runSession({"uci", c.line, "isready", "go depth 3", "wait"});
    const auto ready = std::find(lines.begin(), lines.end(), "readyok");
    ASSERT_NE(ready, lines.end()) << c.line;
    // Only the lines between "uciok" and "readyok" are the refusal's output; search reports come
    // after "readyok".
    const std::vector<std::string> between(std::find(lines.begin(), lines.end(), "uciok") + 1,
                                           ready);
    if (c.message.empty()) {
      // The message is only streamed when the check fails, and then between is not empty, so
      // front() has a line to return.
      EXPECT_TRUE(between.empty()) << c.line << ": " << between.front();
    } else {
      EXPECT_EQ(between, std::vector<std::string>{c.message}) << c.line;
    }
    const auto answer = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      return startsWith(l, "bestmove ");
    });
    ASSERT_NE(answer, lines.end()) << c.line;
    // "bestmove " is 9 characters, so the move runs from offset 9 to the next space; with no
    // ponder move, find gives npos and substr takes the rest of the line.
    const std::string move = answer->substr(9, answer->find(' ', 9) - 9);
    // Every case is meant to leave the start position untouched, so the answer is checked against
    // it.
    EXPECT_NE(parseLegalMove(start.position, move.c_str()), 0u) << c.line << ": " << *answer;
  }
}

// --help and --version answer before the start-up and exit; any other text
// on the command line, one word or several, runs as the first input line.
TEST(CommandLoop, HelpVersionAndCommandLineText) {
  const struct {
    const char* binary;
    std::vector<std::string> arguments;
    std::vector<std::string> expected;  // lines the output holds, as prefixes
    // The banner and hash table lines appear only when the engine starts up, which "--help" and
    // "--version" skip.
    bool startsUp;                      // prints the banner and the hash table
  } cases[] = {
      {MORVANE_BINARY, {"--version"}, {"Morvane Chess v1.01 64-bit", "by Osgrave"}, false},
      {MORVANE_SSE4_BINARY, {"--version"}, {"Morvane Chess v1.01 64-bit SSE4"}, false},
      {MORVANE_BINARY,
       {"--help"},
       {"Usage: morvane [COMMAND...]", "       morvane --help | --version",
        "  morvane COMMAND...  runs the words as one input line, then reads standard",
        "The opening book \"book.mbk\" is looked for in the current folder, then beside"},
       false},
      {MORVANE_BINARY, {"-h"}, {"Usage: morvane [COMMAND...]"}, false},
      {MORVANE_BINARY, {"perft 2 # quit"}, {"400 nodes in "}, true},
      {MORVANE_BINARY, {"--verbose", "#", "quit"}, {"invalid move or command: --verbose"}, true},
  };
  for (const auto& c : cases) {
    EngineProcess engine(c.binary, c.arguments);
    const auto lines = engine.readAll();
    // None of these runs sends or closes input, so a clean exit shows the engine never waited on
    // standard input.
    EXPECT_EQ(engine.waitExit(), 0) << c.arguments[0] << ": ends without reading standard input";
    for (const auto& line : c.expected)
      EXPECT_TRUE(contains(lines, line)) << c.arguments[0] << ": " << line;
    EXPECT_EQ(contains(lines, "Hash table: "), c.startsUp) << c.arguments[0];
  }
  // The usage names the folders the book is looked for in: the program's,
  // then the data folder of an install beside it.
  EngineProcess engine(MORVANE_BINARY, {"--help"});
  const auto lines = engine.readAll();
  const std::string binary = MORVANE_BINARY;
  // The folder keeps its trailing slash, for example "/a/build/" from "/a/build/morvane".
  const std::string folder = binary.substr(0, binary.rfind('/') + 1);
  // Searching back from size minus 2 skips that trailing slash, so "/a/build/" gives "/a/".
  const std::string parent = folder.substr(0, folder.rfind('/', folder.size() - 2) + 1);
  const auto listed = std::find(lines.begin(), lines.end(), "  " + folder);
  ASSERT_NE(listed, lines.end()) << folder;
  ASSERT_NE(listed + 1, lines.end());
  // The line right after the program's folder must be the install's data folder under the parent.
  EXPECT_EQ(listed[1], "  " + parent + "share/games/morvane/");
}
