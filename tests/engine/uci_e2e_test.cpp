// The UCI handshake, "position", "setboard" and "setoption", end to end
// through the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/game.h"
#include "engine/commands.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "search/threads.h"
#include "support/engine_process.h"

namespace {

// The FEN the board display shows after the script (console mode).
std::string fenAfter(const std::vector<std::string>& script,
                     std::vector<std::string>* output = nullptr) {
  std::vector<std::string> input = script;
  // The appended empty line makes the console print the board, and its "FEN: " line is what this
  // helper reads.
  input.push_back("");
  auto lines = runScript(input);
  if (output) *output = lines;
  std::string fen;
  // Only the last "FEN: " line counts, and substr(5) drops exactly that five-character prefix;
  // with no such line the result is empty.
  for (const auto& line : lines)
    if (startsWith(line, "FEN: ")) fen = line.substr(5);
  return fen;
}

const std::string StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

}  // namespace

TEST(Uci, IdentityAndOptionList) {
  auto lines = runScript({"uci", "quit"});
  // Output before the identity line is skipped, so the comparison starts there.
  auto first = std::find(lines.begin(), lines.end(), "id name Morvane 1.01 64-bit");
  ASSERT_NE(first, lines.end());
  // The Threads default follows the processor count capped at the option's maximum of 16, so 32
  // processors still give 16.
  int threads = std::min(platform::processorCount(), 16);
  const std::vector<std::string> expected = {
      "id name Morvane 1.01 64-bit",
      "id author Osgrave",
      "option name Hash type spin default 64 min 16 max 8192",
      "option name Ponder type check default false",
      "option name OwnBook type check default true",
      "option name Book File type string default book.mbk",
      "option name UCI_Chess960 type check default false",
      "option name MultiPV type spin default 1 min 1 max 100",
      "option name Threads type spin default " + std::to_string(threads) + " min 1 max 16",
      "option name Minimum Split Depth type spin default 6 min 4 max 10",
      // The test script installs the tablebase library.
      "option name GaviotaTbPath type string default /usr/share/gaviotatb/gtb4",
      "option name GaviotaTbCache type spin default 32 min 4 max 256",
      "option name GaviotaTbCompression type combo default cp4 var uncompressed var cp1 var cp2 "
      "var cp3 var cp4",
      "option name Tablebase Usage type combo default Only At Root var Disable var Only At Root "
      "var Everywhere",
      "option name Clear Hash type button",
      "uciok",
  };
  // The copy stops at the end of the output when it is shorter than expected, so a truncated list
  // fails the comparison instead of reading past the end.
  std::vector<std::string> got(first,
                               first + std::min<size_t>(expected.size(), lines.end() - first));
  EXPECT_EQ(got, expected);

  // The SSE4 build names itself with a " SSE4" suffix.
  auto sse = runScript({"uci"}, MORVANE_SSE4_BINARY);
  EXPECT_TRUE(containsLine(sse, "id name Morvane 1.01 64-bit SSE4"));
}

TEST(Uci, IsReadyAnswersAndEmptyLinesAreSilent) {
  // The uppercase "ISREADY" is answered too, giving two "readyok" lines.
  auto lines = runScript({"uci", "", "isready", "ISREADY"});
  EXPECT_EQ(countLines(lines, "readyok"), 2);
  EXPECT_FALSE(containsLine(lines, "FEN: ")) << "an empty line does nothing in UCI mode";
}

TEST(Uci, PositionCommands) {
  // An illegal move ends the move list but keeps the moves before it: black is to move after e2e4,
  // and d7d5 is never played. Moves may be given in SAN. The uppercase "MOVES" leaves the moves
  // unplayed. A failed "position fen" keeps the previous position and a bare "position" changes
  // nothing, while a failed "setboard" leaves the start position.
  const struct {
    std::vector<std::string> script;
    std::string fen;
    std::string message;  // expected output line, if any
  } cases[] = {
      {{"position startpos"}, StartFen, ""},
      {{"position startpos moves"}, StartFen, ""},
      {{"position startpos moves e2e4 e7e5 g1f3"},
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
       ""},
      {{"position startpos moves e2e4 e2e4 d7d5"},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
       "illegal move e2e4"},
      {{"position startpos MOVES e2e4"}, StartFen, ""},
      {{"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2"}, "8/8/8/8/8/8/K7/7k b - - 1 1", ""},
      {{"position fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves Ka2 Kh2"},
       "8/8/8/8/8/8/K6k/8 w - - 2 2",
       ""},
      {{"position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves e1g1"},
       "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1",
       ""},
      // The word after "position" is never part of the FEN.
      {{"position 8/8/8/8/8/8/8/K6k w - - 0 1"}, StartFen, "illegal FEN"},
      {{"position STARTPOS"}, StartFen, "illegal FEN"},
      {{"position fen 8/8/8/8/8/8/8/K6k w - - 0 1", "position fen nonsense"},
       "8/8/8/8/8/8/8/K6k w - - 0 1",
       "illegal FEN"},
      {{"position fen 8/8/8/8/8/8/8/K6k w - - 0 1", "position"}, "8/8/8/8/8/8/8/K6k w - - 0 1", ""},
      {{"setboard 8/8/8/8/8/8/8/K6k w - - 5 9"}, "8/8/8/8/8/8/8/K6k w - - 5 9", ""},
      {{"position startpos moves e2e4", "setboard bad"}, StartFen, "illegal FEN"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> output;
    // A failure is labelled with the script's last command, the one under test.
    EXPECT_EQ(fenAfter(c.script, &output), c.fen) << c.script.back();
    if (!c.message.empty()) {
      EXPECT_TRUE(containsLine(output, c.message)) << c.script.back();
    }
  }
}

TEST(Uci, HashOptionResizesAndReportsOnlyChanges) {
  // Six commands give only three lines after the start-up one, since only a size change prints.
  // 128 MB is 8388608 entries of 16 bytes (8388608 × 16 = 134217728 bytes). The uppercase command
  // still applies, and "Clear Hash" prints no size line.
  auto lines = runScript({"setoption name Hash value 128", "SETOPTION NAME hash VALUE 100",
                          "setoption name Hash value 64", "setoption name Hash value 5",
                          "setoption name hash value x", "setoption name Clear Hash"});
  std::vector<std::string> hashLines;
  for (const auto& line : lines)
    if (startsWith(line, "Hash table:")) hashLines.push_back(line);
  const std::vector<std::string> expected = {
      "Hash table:   4194304 entries of 16 bytes =   64 MB total",  // start-up
      "Hash table:   8388608 entries of 16 bytes =  128 MB total",
      "Hash table:   4194304 entries of 16 bytes =   64 MB total",  // 100 rounds down; 64 then
                                                                    // changes nothing
      "Hash table:    524288 entries of 16 bytes =    8 MB total",  // 5 clamps up to 8; "x" reads
                                                                    // 0, also 8
  };
  EXPECT_EQ(hashLines, expected);
}

// The bench searches with its own settings and puts the user's back.
TEST(Uci, BenchPutsBackTheSettingsItChanges) {
  // Hash goes from 64 at start-up to 128 from the option, 16 during the bench, then back to 128.
  // MultiPV 2 is checked by the search after the bench.
  auto lines = runScript({"uci", "setoption name Hash value 128", "setoption name MultiPV value 2",
                          "setoption name Tablebase Usage value Disable", "bench 2",
                          "position startpos", "go depth 3", "wait"});
  std::vector<std::string> hashLines;
  int secondLines = 0;
  for (const auto& line : lines) {
    if (startsWith(line, "Hash table:")) hashLines.push_back(line);
    // Second-line reports at depth 3 appear only if MultiPV is 2 again.
    if (startsWith(line, "info multipv 2 depth 3 ")) ++secondLines;
  }
  const std::vector<std::string> expected = {
      "Hash table:   4194304 entries of 16 bytes =   64 MB total",
      "Hash table:   8388608 entries of 16 bytes =  128 MB total",
      "Hash table:   1048576 entries of 16 bytes =   16 MB total",  // the bench's
      "Hash table:   8388608 entries of 16 bytes =  128 MB total",
  };
  EXPECT_EQ(hashLines, expected);
  EXPECT_GE(secondLines, 1) << "MultiPV 2 again after the bench";
}
