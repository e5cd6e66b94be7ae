// The book through the binary as a GUI uses it: "Book File" alone makes the
// engine play from the book, "OwnBook false" keeps it searching, an empty
// value closes the book, and "book" lists the moves.
#include <gtest/gtest.h>

#include <algorithm>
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
