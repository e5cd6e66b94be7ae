// The tablebases through the binary, with Debian's library and 3-man files
// (the test script installs both): start-up and re-initialisation messages,
// "probe" in every kind of 3-man ending, and searches that end in the
// tablebases. The WDL and DTM values are the library's own answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// The output of "probe": from the WDL line to the blank line after the moves.
std::vector<std::string> probeBlock(const std::vector<std::string>& lines) {
  std::vector<std::string> block;
  int blanks = 0;
  for (const auto& line : lines) {
    if (block.empty() && !startsWith(line, "WDL probe")) continue;
    if (line.empty() && ++blanks == 2) break;
    block.push_back(line);
  }
  return block;
}

std::vector<std::string> probe(const std::string& fen) {
  return probeBlock(runScript({"position fen " + fen, "probe"}));
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST(Tablebases, StartUpAndReinitialisation) {
  auto lines =
      runScript({"isready", "setoption name GaviotaTbCache value 1000", "isready", "isready",
                 "setoption name GaviotaTbCompression value cp1", "isready",
                 "position fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "probe",
                 "setoption name GaviotaTbPath value ;;/nonexistent;;;/usr/share/gaviotatb/gtb1;;",
                 "isready", "probe"});
  EXPECT_TRUE(containsLine(lines, "GTB DLL"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_TRUE(startsWith(lines[4], "  /") &&
              lines[4].find("libgaviotatb.so.1") != std::string::npos)
      << lines[4];
  // Start-up, then once per isready after a change: the unchanged isready is silent.
  EXPECT_EQ(countLines(lines, "GTB Init OK"), 4);
  // Each initialisation says what it found: the cp4 folder read as cp1 has nothing.
  EXPECT_EQ(countLines(lines, "GTB tables found for up to 3 men"), 3);
  EXPECT_EQ(countLines(lines, "GTB no tables found in /usr/share/gaviotatb/gtb4"), 1);
  EXPECT_EQ(countLines(lines, "readyok"), 5);
  // Scheme cp1 with the cp4 folder finds no file; the cp1 folder, second of
  // two in a path with empty pieces, does.
  EXPECT_EQ(countLines(lines, "WDL probe failed"), 1);
  EXPECT_EQ(countLines(lines, "WDL probe result: White wins"), 1);
}

// A folder longer than the library can take (its start-up report crashed on
// 300 letters) is left out with a message; the other folders still serve.
TEST(Tablebases, OverlongFolderIsLeftOut) {
  const std::string overlong(300, 'a'), longest(256, 'b');
  auto lines = runScript(
      {"setoption name GaviotaTbPath value " + overlong + ";/usr/share/gaviotatb/gtb4;" + longest,
       "isready", "position fen 4k3/8/8/8/8/8/8/3QK3 w - - 0 1", "probe"});
  EXPECT_TRUE(containsLine(
      lines, "GTB folder ignored, longer than 256 characters: " + overlong.substr(0, 40) + "..."));
  EXPECT_EQ(countLines(lines, "GTB folder ignored"), 1);
  EXPECT_TRUE(containsLine(lines, "WDL probe result: White wins"));
  EXPECT_TRUE(containsLine(lines, "readyok"));
}

// A GUI that points the path at an empty folder (PyChess does) learns that
// tablebases are off: the line after "GTB Init OK" names the folders.
TEST(Tablebases, EmptyFolderSaysNoTablesWereFound) {
  const std::string empty = testing::TempDir() + "no-tables";
  std::filesystem::create_directories(empty);
  auto lines =
      runScript({"uci", "setoption name GaviotaTbPath value " + empty + ";;/nonexistent", "isready",
                 "setoption name GaviotaTbPath value /usr/share/gaviotatb/gtb4", "isready"});
  const auto at =
      std::find(lines.begin(), lines.end(), "GTB no tables found in " + empty + ";/nonexistent");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), "GTB Init OK");
  EXPECT_EQ(countLines(lines, "GTB tables found for up to 3 men"), 2)
      << "at start-up and once the folder is back";
}

TEST(Tablebases, ProbeListsEveryMoveWithItsValue) {
  const struct {
    const char* what;
    const char* fen;
    std::vector<std::string> expected;
  } cases[] = {
      {"KRK, the mate in one and its alternatives",
       "5k2/8/5K2/8/8/8/8/R7 w - - 0 1",
       {"WDL probe result: White wins",
        "DTM probe result: +M1",
        "",
        "Ra8#    = +M1",
        "Ra5     = +M3",
        "Ra4     = +M3",
        "Ra3     = +M3",
        "Ra2     = +M3",
        "Rh1     = +M3",
        "Rg1     = +M3",
        "Rf1     = +M3",
        "Re1     = +M3",
        "Rd1     = +M3",
        "Rc1     = +M3",
        "Rb1     = +M3",
        "Ra6     = +M4",
        "Ke6     = +M6",
        "Ra7     = +M7",
        "Kf5     = +M8",
        "Ke5     = +M9",
        "Kg6     = +M11",
        "Kg5     = +M11"}},
      {"KRK, 13 plies; the rook given away draws",
       "8/8/8/8/8/8/1R6/K6k w - - 0 1",
       {"WDL probe result: White wins", "DTM probe result: +M7", "", "Kb1     = +M7",
        "Rd2     = +M8", "Rc2     = +M8", "Ka2     = +M8", "Rf2     = +M9", "Re2     = +M9",
        "Ra2     = +M9", "Rb3     = +M10", "Rb8     = +M11", "Rb7     = +M11", "Rb6     = +M11",
        "Rb5     = +M11", "Rb4     = +M11", "Rb1+    = +M11", "Rh2+    = +0.00",
        "Rg2     = +0.00"}},
      {"KQK, the losing side to move",
       "4k3/8/8/8/8/8/8/3QK3 b - - 0 1",
       {"WDL probe result: White wins", "DTM probe result: -M8", "", "Kf7     = -M8",
        "Ke7     = -M8", "Kf8     = -M7"}},
      {"KPK won, 24 plies with the loser to move",
       "3k4/8/3K4/3P4/8/8/8/8 b - - 0 1",
       {"WDL probe result: White wins", "DTM probe result: -M12", "", "Ke8     = -M12",
        "Kc8     = -M11"}},
      {"KPK drawn",
       "8/3k4/8/3K4/3P4/8/8/8 w - - 0 1",
       {"WDL probe result: Draw", "DTM probe result: +0.00", "", "Ke5     = +0.00",
        "Kc5     = +0.00", "Ke4     = +0.00", "Kc4     = +0.00"}},
      {"KPK, Black's pawn wins",
       "8/8/8/8/8/4k3/4p3/4K3 b - - 0 1",
       {"WDL probe result: Black wins", "DTM probe result: +M9", "", "Kd3     = +M9",
        "Kf3     = +M10", "Kf4     = +0.00", "Ke4     = +0.00", "Kd4     = +0.00"}},
      {"KBK",
       "4k3/8/8/8/8/8/8/2B1K3 b - - 0 1",
       {"WDL probe result: Draw", "DTM probe result: +0.00", "", "Kf8     = +0.00",
        "Kd8     = +0.00", "Kf7     = +0.00", "Ke7     = +0.00", "Kd7     = +0.00"}},
      {"KNK",
       "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",
       {"WDL probe result: Draw", "DTM probe result: +0.00", "", "Nc3     = +0.00",
        "Na3     = +0.00", "Nd2     = +0.00", "Kf2     = +0.00", "Ke2     = +0.00",
        "Kd2     = +0.00", "Kf1     = +0.00", "Kd1     = +0.00"}},
      {"in check",
       "7k/8/5K2/8/8/8/8/7R b - - 0 1",
       {"WDL probe result: White wins", "DTM probe result: -M2", "", "Kg8     = -M2"}},
      {"mated",
       "R4k2/8/5K2/8/8/8/8/8 b - - 0 1",
       {"WDL probe result: White wins", "DTM probe result: -M0", ""}},
      {"stalemated",
       "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1",
       {"WDL probe result: Draw", "DTM probe result: +0.00", ""}},
      // The library answers no position with castling rights; the moves
      // that give them up are answered.
      {"castling rights",
       "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
       {"WDL probe failed", "DTM probe failed", "", "Rh7     = +M11", "Kf2     = +M13",
        "Kd2     = +M13", "Rh6     = +M14", "Rh5     = +M14", "Ke2     = +M14", "O-O     = +M15",
        "Rh8+    = +M15", "Rh4     = +M15", "Rh3     = +M15", "Rh2     = +M15", "Rg1     = +M15",
        "Rf1     = +M15", "Kf1     = +M15", "Kd1     = +M15"}},
  };
  for (const auto& c : cases) EXPECT_EQ(probe(c.fen), c.expected) << c.what;

  auto lines = runScript(
      {"position fen 4k3/pp6/8/8/8/8/8/3QK3 w - - 0 1", "probe", "position startpos", "probe"});
  EXPECT_EQ(countLines(lines, "More than 5 pieces!"), 1)
      << "five men are probed (and fail with 3-man files)";
  EXPECT_TRUE(containsLine(lines, "WDL probe failed"));
}

// Searches of won endings give the tablebase's mate distance and a line that
// ends in mate; "Everywhere" probes inside the tree once captures reach 3 men.
TEST(Tablebases, SearchesEndInTheTablebases) {
  const struct {
    const char* usage;
    const char* fen;
    int mateIn;
  } cases[] = {
      {"Only At Root", "8/8/8/8/8/8/1R6/K6k w - - 0 1", 7},
      {"Everywhere", "8/8/8/8/8/8/1R6/K6k w - - 0 1", 7},
      {"Only At Root", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 8},
      {"Everywhere", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 8},
  };
  for (const auto& c : cases) {
    const std::string position = std::string("position fen ") + c.fen;
    auto lines = runScript({"uci", std::string("setoption name Tablebase Usage value ") + c.usage,
                            position, "go wtime 30000 btime 30000", "wait"});
    const std::string scoreText = "score mate " + std::to_string(c.mateIn) + " pv ";
    std::string pv;
    for (const auto& line : lines)
      if (startsWith(line, "info multipv 1 depth 1 ") && line.find(scoreText) != std::string::npos)
        pv = line.substr(line.find(scoreText) + scoreText.size());
    ASSERT_FALSE(pv.empty()) << c.usage << " " << c.fen;
    EXPECT_EQ(words(pv).size(), size_t(2 * c.mateIn - 1)) << pv;
    lines = runScript({position + " moves " + pv, "probe"});
    EXPECT_TRUE(containsLine(lines, "DTM probe result: -M0")) << "the line ends in mate: " << pv;
  }

  // Four men, no capture at the root: taking the pawn leads into KRK inside the tree.
  auto lines = runScript({"uci", "setoption name Tablebase Usage value Everywhere",
                          "position fen 8/8/4k3/8/8/8/1p6/4K2R w - - 0 1", "go depth 14", "wait"});
  long long hits = 0;
  for (const auto& line : lines) {
    const auto at = line.find(" tbhits ");
    if (startsWith(line, "info multipv") && at != std::string::npos)
      hits = std::atoll(line.c_str() + at + 8);
  }
  EXPECT_GT(hits, 0);
}

// "Tablebase Usage" takes effect at the next search in either direction,
// also for material the evaluation has already seen under the other value.
TEST(Tablebases, UsageChangesReachMaterialAlreadySeen) {
  const std::string position = "position fen 8/8/3k4/8/3n4/8/8/R3K3 w - - 0 1";
  auto hitsAfter = [&](const char* first, const char* second) {
    auto lines = runScript({"uci", std::string("setoption name Tablebase Usage value ") + first,
                            position, "go depth 10", "wait",
                            std::string("setoption name Tablebase Usage value ") + second,
                            "ucinewgame", position, "go depth 10", "wait"});
    long long hits = -1;
    for (const auto& line : lines) {
      const auto at = line.find(" tbhits ");
      if (startsWith(line, "info multipv") && at != std::string::npos)
        hits = std::atoll(line.c_str() + at + 8);
    }
    return hits;
  };
  EXPECT_GT(hitsAfter("Only At Root", "Everywhere"), 0);
  EXPECT_EQ(hitsAfter("Everywhere", "Only At Root"), 0);
  EXPECT_EQ(hitsAfter("Everywhere", "Disable"), 0);
}
