// The book through the binary as a GUI uses it: "Book File" alone makes the
// engine play from the book, "OwnBook false" keeps it searching, an empty
// value closes the book, and "book" lists the moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

const std::string smallBook = std::string(MORVANE_TEST_DATA) + "/small.bin";

std::string answerOf(const std::vector<std::string>& lines) {
  for (const auto& line : lines)
    if (startsWith(line, "bestmove ")) return line.substr(9, line.find(' ', 9) - 9);
  return "";
}

}  // namespace

TEST(BookE2e, BookFilePlaysItsMovesUnlessOwnBookIsOff) {
  const std::vector<std::string> bookMoves = {"e2e4", "d2d4", "g1f3", "c2c4", "g2g3", "b2b3"};
  auto lines = runScript({"uci", "setoption name Book File value " + smallBook, "position startpos", "go depth 30", "wait"});
  EXPECT_TRUE(containsLine(lines, "Opening book: \"" + smallBook + "\" - 2107 entries [polyglot]"));
  const std::string move = answerOf(lines);
  EXPECT_NE(std::find(bookMoves.begin(), bookMoves.end(), move), bookMoves.end()) << move;
  EXPECT_FALSE(containsLine(lines, "info multipv 1 depth 2 ")) << "a book move needs no search";

  lines = runScript({"uci", "setoption name OwnBook value false", "setoption name Book File value " + smallBook,
                     "position startpos", "go depth 3", "wait"});
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));

  // Out of book, the engine searches.
  lines = runScript({"uci", "setoption name Book File value " + smallBook, "position startpos moves a2a3 h7h6",
                     "go depth 3", "wait"});
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));
}

TEST(BookE2e, BookCommandAndEmptyBookFile) {
  auto lines = runScript({"setoption name Book File value " + smallBook, "position startpos moves d2d4", "book",
                          "setoption name Book File value", "book"});
  const std::vector<std::string> expected = {"Book moves:", "     20 Nf6", "     10 d5", "      3 d6", "      2 e6",
                                             "      1 f5"};
  auto start = std::find(lines.begin(), lines.end(), "Book moves:");
  ASSERT_NE(start, lines.end());
  EXPECT_EQ(std::vector<std::string>(start, start + 6), expected);
  EXPECT_EQ(countLines(lines, "Book moves:"), 1) << "the empty value closed the book";
  EXPECT_EQ(countLines(lines, "Opening book"), 2) << "the default book, then the small book; closing says nothing";
}

// "makebook" of the 800 games: the totals, and the book at the start and
// after 1.e4 against a count of the PGN's first moves and results made
// without the engine (points: 2 per win, 1 per draw; Nc6 lost every game).
TEST(BookE2e, MakeBookAndMergeBook) {
  const std::string pgn = std::string(MORVANE_TEST_DATA) + "/games.pgn";
  const std::string dir = testing::TempDir();
  const std::string book = dir + "all.mbk", merged = dir + "merged.mbk", black = dir + "black.mbk";
  auto lines = runScript({"makebook " + pgn + " " + book, "makebook " + pgn + " " + dir + "first.mbk maxply 0",
                          "makebook " + pgn + " " + black + " whiteonly blackonly uniform",
                          "setoption name Book File value " + book, "book", "position startpos moves e2e4", "book",
                          "mergebook " + book + " " + book + " " + merged, "mergebook " + book + " " + black + " " + book});
  EXPECT_TRUE(containsLine(lines, "->" + book + " [7951 positions, 8695 entries, 139120 bytes total]"));
  EXPECT_TRUE(containsLine(lines, "->" + dir + "first.mbk [1 positions, 9 entries, 144 bytes total]"));
  EXPECT_TRUE(containsLine(lines, "->" + black + " [4081 positions, 4435 entries, 70960 bytes total]"));
  const std::vector<std::string> expected = {
      "Book moves:", "    321 e4", "    259 d4", "    110 Nf3", "     17 g3", "      5 f4", "      2 b3",
      "      1 b4",  "      1 c3", "Book moves:", "    128 c5", "     74 e5", "     41 e6", "     24 c6",
      "     14 d6",  "      9 Nf6", "      6 g6", "      1 d5"};
  std::vector<std::string> listed;
  for (const auto& line : lines)
    if (startsWith(line, "Book moves:") || startsWith(line, "    ") || startsWith(line, "     ")) listed.push_back(line);
  // c4 (103 points) sits between Nf3 and g3.
  std::vector<std::string> withC4 = expected;
  withC4.insert(withC4.begin() + 4, "    103 c4");
  EXPECT_EQ(listed, withC4);
  EXPECT_TRUE(containsLine(lines, "8695 entries skipped... done"));
  EXPECT_TRUE(containsLine(lines, "Error: the output \"" + book + "\" is one of the inputs"));

  std::ifstream a(book, std::ios::binary), b(merged, std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), {}), second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first.size(), 139120u) << "the refused merge left its input whole";
  EXPECT_EQ(first, second) << "a book merged with itself is unchanged";
}
