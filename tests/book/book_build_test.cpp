// Book building: the PGN reader on the forms real files use, the counting
// and halving of the build table, and the write filters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/notation.h"
#include "book/build.h"
#include "book/pgn.h"
#include "support/board_fixture.h"

namespace {

// Named after the running test: ctest runs the tests of one file side by
// side, and a shared name lets one test read what another is writing.
std::string writeTemp(const char* suffix, const std::string& text) {
  const std::string path = testing::TempDir() +
                           testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return path;
}

struct ReadGame {
  int result;
  std::string moves;  // coordinate notation, blank-separated
};

std::vector<ReadGame> readAll(const std::string& pgn) {
  PgnReader reader;
  EXPECT_TRUE(openPgn(reader, writeTemp(".pgn", pgn).c_str()));
  std::vector<ReadGame> games;
  int result = 99;
  while (readGame(reader, result)) {
    TestBoard board;
    ReadGame game{result, ""};
    Move move;
    while (nextMove(reader, board.position, move)) {
      char text[8];
      game.moves +=
          std::string(game.moves.empty() ? "" : " ") + moveToCoordinates(move, false, text);
      board.make(move);
    }
    games.push_back(game);
  }
  closePgn(reader);
  return games;
}

TEST(PgnReader, FormsOfRealFiles) {
  std::string longLine = "[Result \"1-0\"]\n\n";
  for (int i = 0; i < 300; ++i)
    longLine += "{a long comment to make this one line run well past 4096 bytes} ";
  longLine += "1. e4 e5 2. Nf3 1-0\n";
  const std::string pgn =
      // Variations (nested), comments of both kinds, glyphs, an escape line.
      "[Event \"a\"]\n[Result \"0-1\"]\n\n1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) e5 $1 {a "
      "(bracket} 2. Nf3 ; to (the end\n"
      "% escape line Qxf7\n2... Nc6 3. Bb5 a6 0-1\n"
      // No Result tag: the marker at the end decides; castling with zeros.
      "[Event \"b\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 1/2-1/2\n"
      // A move-shaped word that is no legal move ends the game.
      "[Result \"1-0\"]\n\n1. e4 e5 2. Ke3 Nc6 1-0\n" +
      longLine + "[White \"no result\"]\n\n1. d4 0-1\n";
  const auto games = readAll(pgn);
  ASSERT_EQ(games.size(), 5u);
  EXPECT_EQ(games[0].moves, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6");
  EXPECT_EQ(games[0].result, -1);
  EXPECT_EQ(games[1].moves, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6");
  EXPECT_EQ(games[1].result, 0);
  EXPECT_EQ(games[2].moves, "e2e4 e7e5");
  EXPECT_EQ(games[3].moves, "e2e4 e7e5 g1f3");
  EXPECT_EQ(games[3].result, 1);
  // The tag line that ended the previous movetext is this game's first.
  EXPECT_EQ(games[4].moves, "d2d4");
  EXPECT_EQ(games[4].result, -1);
}

// A NUL byte ends its line's text; the line feed behind it still ends the
// line, and a line of a NUL alone is an empty one.
TEST(PgnReader, NulBytes) {
  using namespace std::string_literals;
  const auto games = readAll("[Result \"1-0\"]\n\n\0\n1. e4 e5\0 junk\n2. Nf3 Nc6 1-0\n"s);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].moves, "e2e4 e7e5 g1f3 b8c6");
}

// The weights' arithmetic: three games with two wins and a loss score 4 points
// (66.7%); a draw-only move scores 50%; all lost is never written.
TEST(BookBuild, FiltersAndWeights) {
  BookBuildTable table;
  for (int points : {2, 2, 0}) addBookEntry(table, 7, 100, 1, points);
  for (int i = 0; i < 4; ++i) addBookEntry(table, 7, 200, 1, 1);
  addBookEntry(table, 5, 300, 1, 0);
  const struct {
    int minScore;
    bool uniform;
    std::vector<uint32_t> written;  // moves, then weights
  } cases[] = {
      {0, false, {100, 200, 4, 4}}, {50, true, {100, 200, 1, 1}}, {51, false, {100, 4}},
      {66, false, {100, 4}},        {67, false, {}},
  };
  for (const auto& c : cases) {
    const std::string path = testing::TempDir() + "filter.mbk";
    BookFilter filter;
    filter.minScore = c.minScore;
    filter.uniform = c.uniform;
    const BookWriteResult r = writeBook(table, path.c_str(), filter);
    ASSERT_TRUE(r.created);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint32_t> moves, weights;
    uint8_t e[16];
    while (std::fread(e, 1, 16, f) == 16) {
      EXPECT_EQ(e[0], 7) << "the all-lost position is never written";
      moves.push_back(e[8] | e[9] << 8);
      weights.push_back(e[12] | e[13] << 8);
    }
    std::fclose(f);
    moves.insert(moves.end(), weights.begin(), weights.end());
    EXPECT_EQ(moves, c.written) << c.minScore;
    EXPECT_EQ(r.positions, c.written.empty() ? 0 : 1);
  }
}

// Counts stay within 16 bits: a move won 32,768 times halves its position
// before its points could wrap.
TEST(BookBuild, HalvingKeepsCountsInSixteenBits) {
  BookBuildTable table;
  addBookEntry(table, 1, 10, 1, 1);
  for (int i = 0; i < 40000; ++i) addBookEntry(table, 1, 20, 1, 2);
  const auto& moves = table.positions.at(1);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].move, 10u) << "first-appearance order";
  for (const auto& m : moves) {
    EXPECT_LE(m.games, 32768u);
    EXPECT_LE(m.points, 65535u);
  }
  EXPECT_GT(moves[1].games, 16000u);
}

}  // namespace
