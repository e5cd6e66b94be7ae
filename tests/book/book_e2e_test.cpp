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
  auto lines = runScript({"uci", "setoption name Book File value " + smallBook, "position startpos",
                          "go depth 30", "wait"});
  EXPECT_TRUE(containsLine(lines, "Opening book: \"" + smallBook + "\" - 2107 entries [polyglot]"));
  const std::string move = answerOf(lines);
  EXPECT_NE(std::find(bookMoves.begin(), bookMoves.end(), move), bookMoves.end()) << move;
  EXPECT_FALSE(containsLine(lines, "info multipv 1 depth 2 ")) << "a book move needs no search";

  lines = runScript({"uci", "setoption name OwnBook value false",
                     "setoption name Book File value " + smallBook, "position startpos",
                     "go depth 3", "wait"});
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));

  // Out of book, the engine searches.
  lines = runScript({"uci", "setoption name Book File value " + smallBook,
                     "position startpos moves a2a3 h7h6", "go depth 3", "wait"});
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));
}

TEST(BookE2e, BookCommandAndEmptyBookFile) {
  auto lines =
      runScript({"setoption name Book File value " + smallBook, "position startpos moves d2d4",
                 "book", "setoption name Book File value", "book"});
  const std::vector<std::string> expected = {"Book moves:", "     20 Nf6", "     10 d5",
                                             "      3 d6",  "      2 e6",  "      1 f5"};
  auto start = std::find(lines.begin(), lines.end(), "Book moves:");
  ASSERT_NE(start, lines.end());
  EXPECT_EQ(std::vector<std::string>(start, start + 6), expected);
  EXPECT_EQ(countLines(lines, "Book moves:"), 1) << "the empty value closed the book";
  EXPECT_EQ(countLines(lines, "Opening book"), 2)
      << "the default book, then the small book; closing says nothing";
}

// "makebook" of the 800 games: the totals, and the book at the start and
// after 1.e4 against a count of the PGN's first moves and results made
// without the engine (points: 2 per win, 1 per draw; Nc6 lost every game).
TEST(BookE2e, MakeBookAndMergeBook) {
  const std::string pgn = std::string(MORVANE_TEST_DATA) + "/games.pgn";
  const std::string dir = testing::TempDir();
  const std::string book = dir + "all.mbk", merged = dir + "merged.mbk", black = dir + "black.mbk";
  auto lines = runScript(
      {"makebook " + pgn + " " + book, "makebook " + pgn + " " + dir + "first.mbk maxply 0",
       "makebook " + pgn + " " + black + " whiteonly blackonly uniform",
       "setoption name Book File value " + book, "book", "position startpos moves e2e4", "book",
       "mergebook " + book + " " + book + " " + merged,
       "mergebook " + book + " " + black + " " + book});
  EXPECT_TRUE(
      containsLine(lines, "->" + book + " [7951 positions, 8695 entries, 139120 bytes total]"));
  EXPECT_TRUE(
      containsLine(lines, "->" + dir + "first.mbk [1 positions, 9 entries, 144 bytes total]"));
  EXPECT_TRUE(
      containsLine(lines, "->" + black + " [4081 positions, 4435 entries, 70960 bytes total]"));
  const std::vector<std::string> expected = {
      "Book moves:", "    321 e4", "    259 d4", "    110 Nf3", "     17 g3", "      5 f4",
      "      2 b3",  "      1 b4", "      1 c3", "Book moves:", "    128 c5", "     74 e5",
      "     41 e6",  "     24 c6", "     14 d6", "      9 Nf6", "      6 g6", "      1 d5"};
  std::vector<std::string> listed;
  for (const auto& line : lines)
    if (startsWith(line, "Book moves:") || startsWith(line, "    ") || startsWith(line, "     "))
      listed.push_back(line);
  // c4 (103 points) sits between Nf3 and g3.
  std::vector<std::string> withC4 = expected;
  withC4.insert(withC4.begin() + 4, "    103 c4");
  EXPECT_EQ(listed, withC4);
  EXPECT_TRUE(containsLine(lines, "8695 entries skipped... done"));
  EXPECT_TRUE(containsLine(lines, "Error: the output \"" + book + "\" is one of the inputs"));

  std::ifstream a(book, std::ios::binary), b(merged, std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), {}),
      second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first.size(), 139120u) << "the refused merge left its input whole";
  EXPECT_EQ(first, second) << "a book merged with itself is unchanged";
}

namespace {

// The "Book moves:" blocks of a transcript, one string per block.
std::vector<std::string> listings(const std::vector<std::string>& lines) {
  std::vector<std::string> blocks;
  for (const auto& line : lines) {
    if (line == "Book moves:") blocks.emplace_back();
    else if (!blocks.empty() && startsWith(line, "   ")) {
      if (!blocks.back().empty()) blocks.back() += '|';
      blocks.back().append(line, line.find_first_not_of(' '));
    }
  }
  return blocks;
}

}  // namespace

// The filtered books against Debian's polyglot make-book on the same games
// (its -min-game and -only-black, games per move counted from a copy of the
// PGN with every result a draw): the totals and the listings agree.
TEST(BookE2e, FilteredBooksAgreeWithAnIndependentCount) {
  const std::string pgn = std::string(MORVANE_TEST_DATA) + "/games.pgn";
  const std::string dir = testing::TempDir();
  const std::string filtered = dir + "filtered.mbk", black = dir + "blackuniform.mbk";
  const std::vector<std::string> positions = {
      "position startpos", "position startpos moves e2e4", "position startpos moves e2e4 c7c5",
      "position startpos moves d2d4 g8f6 c2c4", "position startpos moves e2e4 c7c5 g1f3 d7d6",
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5"};
  std::vector<std::string> script = {
      "makebook " + pgn + " " + filtered + " maxply 12 mingames 3 minscore 50",
      "makebook " + pgn + " " + black + " blackonly uniform",
      "setoption name Book File value " + filtered};
  for (const auto& p : positions) script.insert(script.end(), {p, "book"});
  script.push_back("setoption name Book File value " + black);
  for (const auto& p : positions) script.insert(script.end(), {p, "book"});
  const auto lines = runScript(script);
  EXPECT_TRUE(
      containsLine(lines, "->" + filtered + " [258 positions, 320 entries, 5120 bytes total]"));
  EXPECT_TRUE(
      containsLine(lines, "->" + black + " [4081 positions, 4435 entries, 70960 bytes total]"));
  EXPECT_TRUE(containsLine(lines, "Opening book: \"" + black + "\" - 4435 entries [native]"))
      << "a book without a white move opens by its name";
  const std::vector<std::string> expected = {
      // maxply 12 mingames 3 minscore 50: d4 (48%) and c5 (47%) fall out.
      "321 e4|110 Nf3|103 c4|17 g3|5 f4", "41 e6|14 d6|9 Nf6|6 g6", "113 Nf3|10 c3", "27 g6|4 e5",
      "25 d4|7 Bb5+", "14 a6",
      // blackonly uniform: white to move has nothing; each black move weighs 1.
      "", "1 e5|1 d5|1 c5|1 Nf6|1 g6|1 e6|1 d6|1 c6", "", "1 e5|1 Nc6|1 g6|1 e6|1 d6|1 c6", "",
      "1 Bc5|1 Nge7|1 Nf6|1 Nd4|1 d6|1 a6"};
  auto blocks = listings(lines);
  // An empty position lists no block at all: put the blanks back in order.
  std::vector<std::string> got;
  size_t next = 0;
  for (const auto& want : expected)
    got.push_back(want.empty() ? "" : (next < blocks.size() ? blocks[next++] : "?"));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(blocks.size(), 9u);
}

// A book move cannot answer a search restricted to other root moves, an
// analysis or a mate search: those search, book or not.
TEST(BookE2e, BookStepsAsideForSearchmovesAnalysisAndMate) {
  const std::vector<std::string> restricted = {"a2a3", "h2h3"};
  auto lines = runScript({"uci", "setoption name Book File value " + smallBook, "position startpos",
                          "go searchmoves a2a3 h2h3 depth 3", "wait"});
  const std::string move = answerOf(lines);
  EXPECT_NE(std::find(restricted.begin(), restricted.end(), move), restricted.end()) << move;
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 "));

  for (const std::string go : {"go infinite", "go mate 3"}) {
    lines = runScript({"uci", "setoption name Book File value " + smallBook, "position startpos", go,
                       "wait 500", "stop"});
    EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 3 ")) << go;
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << go;
  }
}

// A book made here plays like any other: "go" answers from it without a
// search, and once the game leaves it the engine searches.
TEST(BookE2e, NativeBookAnswersGoThenSearchesOutOfBook) {
  const std::string book = testing::TempDir() + "play.mbk";
  auto lines = runScript(
      {"uci", "makebook " + std::string(MORVANE_TEST_DATA) + "/games.pgn " + book,
       "setoption name Book File value " + book, "position startpos", "go wtime 60000 btime 60000",
       "wait", "position startpos moves a2a3 h7h6", "go depth 4", "wait"});
  EXPECT_TRUE(containsLine(lines, "Opening book: \"" + book + "\" - 8695 entries [native]"));
  const std::vector<std::string> firstMoves = {"e2e4", "d2d4", "g1f3", "c2c4", "g2g3",
                                               "f2f4", "b2b3", "b2b4", "c2c3"};
  std::vector<std::string> answers;
  for (const auto& line : lines)
    if (startsWith(line, "bestmove ")) answers.push_back(line.substr(9, line.find(' ', 9) - 9));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NE(std::find(firstMoves.begin(), firstMoves.end(), answers[0]), firstMoves.end())
      << answers[0];
  EXPECT_EQ(countLines(lines, "info multipv 1 depth 2 "), 1)
      << "only the position out of book was searched";
  EXPECT_TRUE(containsLine(lines, "info multipv 1 depth 4 "));
}

// Keys out of order would make every lookup in the merged book miss: the
// merge stops and leaves no output behind.
TEST(BookE2e, MergeBookRefusesAnUnsortedInput) {
  const std::string dir = testing::TempDir();
  const std::string sorted = dir + "sorted.mbk", unsorted = dir + "unsorted.mbk",
                    output = dir + "out.mbk";
  auto write = [](const std::string& path, std::vector<uint64_t> keys) {
    std::ofstream out(path, std::ios::binary);
    for (uint64_t key : keys) {
      char entry[16] = {};
      for (int i = 0; i < 8; ++i) entry[i] = char(key >> (8 * i));
      entry[12] = 1;
      out.write(entry, sizeof entry);
    }
  };
  write(sorted, {1, 2, 3});
  write(unsorted, {5, 9, 7});
  std::remove(output.c_str());
  auto lines = runScript({"mergebook " + sorted + " " + unsorted + " " + output});
  EXPECT_TRUE(containsLine(lines, "\"" + unsorted + "\" is not sorted by key: nothing written"));
  EXPECT_FALSE(std::ifstream(output).good());
}

// Games that start from a set-up position are replayed from their FEN tag,
// so their moves land under the right positions; one without a legal FEN is
// skipped. The summary line counts both.
TEST(BookE2e, MakeBookReplaysSetUpGamesFromTheirFen) {
  const std::string dir = testing::TempDir();
  const std::string pgn = dir + "setup.pgn", book = dir + "setup.mbk";
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  std::ofstream(pgn)
      << "[Event \"a\"]\n[SetUp \"1\"]\n[FEN \"" << fen
      << "\"]\n[Result \"1-0\"]\n\n1. e4 Kd7 1-0\n\n"
      << "[Event \"b\"]\n[FEN \"not a position\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      << "[Event \"c\"]\n[SetUp \"1\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      << "[Event \"d\"]\n[SetUp \"0\"]\n[Result \"1-0\"]\n\n1. d4 d5 1-0\n";
  auto lines = runScript({"makebook " + pgn + " " + book, "setoption name Book File value " + book,
                          "book", "position fen " + fen, "book"});
  EXPECT_TRUE(containsLine(
      lines,
      "\rProcessing... 4 entries from 4 games (1 replayed from their FEN tag, 2 skipped "
      "without a legal FEN)"));
  const std::vector<std::string> expected = {"Book moves:", "      2 d4",
                                             "Book moves:", "      2 e4"};
  std::vector<std::string> listed;
  for (const auto& line : lines)
    if (startsWith(line, "Book moves:") || startsWith(line, "      ")) listed.push_back(line);
  EXPECT_EQ(listed, expected);
}

// The default book: the build makes it beside the engines, where a run from
// the build folder finds it, says where, and plays from it at once. The
// test copies of the engines have none beside them.
TEST(BookE2e, DefaultBookBesideTheEngine) {
  const std::string built = MORVANE_BUILT_BINARY;
  const std::string folder = built.substr(0, built.rfind('/') + 1);
  auto lines = runScript({"uci", "position startpos", "go wtime 60000 btime 60000", "wait"}, built);
  EXPECT_TRUE(
      containsLine(lines, "Opening book: \"" + folder + "book.mbk\" - 8695 entries [native]"));
  const std::vector<std::string> firstMoves = {"e2e4", "d2d4", "g1f3", "c2c4", "g2g3",
                                               "f2f4", "b2b3", "b2b4", "c2c3"};
  EXPECT_NE(std::find(firstMoves.begin(), firstMoves.end(), answerOf(lines)), firstMoves.end())
      << answerOf(lines);
  EXPECT_FALSE(containsLine(lines, "info multipv 1 depth 1 ")) << "a book move needs no search";

  lines = runScript({"quit"});
  EXPECT_TRUE(containsLine(lines, "Opening book \"book.mbk\" not found"));
}
