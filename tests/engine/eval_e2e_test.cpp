// "eval" and "psq" through the binary: the exact table formats on the start
// position, a middlegame against a fixture checked by hand, and the scaled
// line of a drawish ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// The console output from the line starting with `first` on.
std::vector<std::string> outputFrom(const std::vector<std::string>& script,
                                    const std::string& first) {
  const auto lines = runScript(script);
  const auto start = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& l) { return startsWith(l, first); });
  return std::vector<std::string>(start, lines.end());
}

}  // namespace

TEST(EvalCommand, StartPositionTables) {
  const std::vector<std::string> expected = {
      "eval = +0.00",
      "             | Score | White     Mg     Eg | Black     Mg     Eg",
      "-------------+-------+---------------------+--------------------",
      "    material | +0.00 |+34.18 +34.18 +44.50 |-34.18 -34.18 -44.50",
      "        pawn | +0.00 | -0.38  -0.38  -0.69 | +0.38  +0.38  +0.69",
      "    castling | +0.00 | +0.08  +0.08  +0.00 | -0.08  -0.08  +0.00",
      "      knight | +0.00 | -0.52  -0.52  -0.01 | +0.52  +0.52  +0.01",
      "      bishop | +0.00 | -0.32  -0.32  -0.15 | +0.32  +0.32  +0.15",
      "        rook | +0.00 | -0.30  -0.30  +0.06 | +0.30  +0.30  -0.06",
      "       queen | +0.00 | -0.01  -0.01  -0.04 | +0.01  +0.01  +0.04",
      "        king | +0.00 | -0.10  -0.10  -0.27 | +0.10  +0.10  +0.27",
      "passed pawns | +0.00 | +0.00  +0.00  +0.00 | +0.00  +0.00  +0.00",
      " development | +0.00 | +0.15  +0.15  +0.00 | -0.15  -0.15  +0.00",
      "-------------+-------+---------------------+--------------------",
      "       total | +0.00 |+32.77 +32.77 +43.37 |-32.77 -32.77 -43.37",
      " final score | +0.00 | (Mg: 100% , Eg:   0%)",
      "",
      "             | Score | White     Mg     Eg | Black     Mg     Eg",
      "-------------+-------+---------------------+--------------------",
      "        pawn | +0.00 | -0.72  -0.72  -0.78 | +0.72  +0.72  +0.78",
      "        king | +0.00 | +0.00  +0.00  -0.27 | +0.00  +0.00  +0.27",
      "      knight | +0.00 | -0.83  -0.83  -0.33 | +0.83  +0.83  +0.33",
      "      bishop | +0.00 | -0.21  -0.21  -0.03 | +0.21  +0.21  +0.03",
      "        rook | +0.00 | -0.11  -0.11  +0.00 | +0.11  +0.11  +0.00",
      "       queen | +0.00 | -0.06  -0.06  -0.06 | +0.06  +0.06  +0.06",
      "-------------+-------+---------------------+--------------------",
      "       total | +0.00 | -1.97  -1.97  -1.50 | +1.97  +1.97  +1.50",
      "",
  };
  EXPECT_EQ(outputFrom({"eval", "psq"}, "eval = "), expected);
}

TEST(EvalCommand, MiddlegameMatchesItsFixture) {
  // Checked by hand: the material row (eight pawns, two knights, bishops and
  // rooks and a queen each), the passed-pawn row (none), and the development
  // row: white -10 for Nb1 and Bc1 plus space (6 + 2) x 64 / 8 = 64, black
  // -3 for Bc8 plus the same space, so +0.21 against -0.23. The total, with
  // black's castling rights, is the evaluation itself.
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/eval_middlegame.txt");
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(
      outputFrom({"position fen r1bqk2r/1pppbppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 4 6",
                  "eval"},
                 "eval = "),
      expected);
}

TEST(EvalCommand, DrawishMaterialPrintsTheScaledScore) {
  const auto lines =
      outputFrom({"position fen 8/4kb2/4p3/8/8/4P3/3BK3/8 w - - 0 1", "eval"}, "eval = ");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return startsWith(l, "scaled score |") && l.find("(WS:  40% , BS:  40%)") != std::string::npos;
  }));
  EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return startsWith(l, "Eval assymetry"); }));
}

TEST(EvalCommand, DecidedEndingsSayEndgameKnowledge) {
  // A won KPK, a lone king against the queen, a drawn KQKP: no term table.
  for (const char* fen : {"3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", "8/8/8/4k3/8/8/8/1Q2K3 b - - 0 1",
                          "7K/8/8/8/8/7Q/p7/1k6 w - - 0 1"}) {
    const auto lines = outputFrom({std::string("position fen ") + fen, "eval"}, "eval = ");
    ASSERT_GE(lines.size(), 2u) << fen;
    EXPECT_EQ(lines[1], "evaluated by endgame knowledge") << fen;
  }
}
