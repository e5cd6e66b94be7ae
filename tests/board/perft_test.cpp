// Perft counts of the shared suites: the board's end-to-end check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "support/board_fixture.h"

namespace {

struct PerftLine {
  std::string fen;
  std::vector<uint64_t> counts;  // index d-1
};

std::vector<PerftLine> readSuite(const std::string& name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/" + name);
  std::vector<PerftLine> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty()) continue;
    PerftLine line;
    std::stringstream fields(text);
    std::string field;
    std::getline(fields, line.fen, ';');
    while (!line.fen.empty() && line.fen.back() == ' ') line.fen.pop_back();
    while (std::getline(fields, field, ';')) {
      unsigned depth;
      unsigned long long count;
      if (std::sscanf(field.c_str(), "D%u %llu", &depth, &count) == 2) line.counts.push_back(count);
    }
    lines.push_back(line);
  }
  return lines;
}

// Sanitizer and debug builds stop at a smaller tree; release runs every listed depth.
uint64_t nodeBudget() {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  return UINT64_MAX;
#else
  return 3000000;
#endif
}

void runSuite(const std::string& name) {
  auto lines = readSuite(name);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    TestBoard board(line.fen.c_str());
    Position& position = board.position;
    for (size_t d = 0; d < line.counts.size(); ++d) {
      if (line.counts[d] > nodeBudget()) break;
      EXPECT_EQ(perft(position, int(d + 1)), line.counts[d]) << line.fen << " depth " << d + 1;
    }
  }
}

}  // namespace

TEST(Perft, StandardSuite) { runSuite("perft.epd"); }
TEST(Perft, Chess960Suite) { runSuite("perft960.epd"); }

// A Chess960 FEN may give each colour its own king and rook files: black
// castles with the king on b8 and the rook on a8, white with e1 and h1.
// Either colour's letters must keep their own files, through FEN output and
// flipping, and both castlings must be generated.
TEST(Perft, CastlingFilesOfEachColour) {
  const std::vector<uint64_t> counts = {12, 163, 2705, 42386, 693726};
  const struct {
    const char* fen;
    const char* written;
  } cases[] = {
      {"rk6/8/8/8/8/8/8/4K2R b Ha - 0 1", "rk6/8/8/8/8/8/8/4K2R b Ha - 0 1"},
      {"4k2r/8/8/8/8/8/8/RK6 w Ah - 0 1", "4k2r/8/8/8/8/8/8/RK6 w Ah - 0 1"},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    char text[256];
    EXPECT_STREQ(writeFen(board.position, text), c.written);
    for (size_t d = 0; d < counts.size(); ++d) {
      if (counts[d] > nodeBudget()) break;
      EXPECT_EQ(perft(board.position, int(d + 1)), counts[d]) << c.fen << " depth " << d + 1;
    }
    flip(board.position);
    EXPECT_STREQ(writeFen(board.position, text),
                 &c == &cases[0] ? cases[1].written : cases[0].written);
  }
}

// X-FEN castling letters, as GUIs send them for Chess960: K and Q are the
// outermost rooks on either side of the king (h1 rather than f1 below).
// Counts from Debian's stockfish; the FEN is written back in Shredder letters.
TEST(Perft, XFenCastlingLetters) {
  const struct {
    const char* fen;
    const char* written;
    std::vector<uint64_t> counts;
  } cases[] = {
      {"nrbbqkrn/pppppppp/8/8/8/8/PPPPPPPP/NRBBQKRN w KQkq - 0 1",
       "nrbbqkrn/pppppppp/8/8/8/8/PPPPPPPP/NRBBQKRN w GBgb - 0 1",
       {19, 361, 7737, 165231}},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq - 2 9",
       "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
       {21, 528, 12189, 326672}},
      {"r2k1r1r/8/8/8/8/8/8/R2K1R1R w KQkq - 0 1",
       "r2k1r1r/8/8/8/8/8/8/R2K1R1R w HAha - 0 1",
       {32, 848, 25813, 746490}},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    char text[256];
    EXPECT_STREQ(writeFen(board.position, text), c.written);
    for (size_t d = 0; d < c.counts.size(); ++d) {
      if (c.counts[d] > nodeBudget()) break;
      EXPECT_EQ(perft(board.position, int(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
  }
}
