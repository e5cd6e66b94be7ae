// "epdperft" and "epdtest" through the binary on small files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// Creates any missing parent folders, writes the text and returns the path so a call can be used
// inline.
std::string writeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

// Returns up to count lines starting at the first one that begins with first, clipped at the end
// of the output, or an empty vector when none does.
std::vector<std::string> linesFrom(const std::vector<std::string>& lines, const std::string& first,
                                   size_t count) {
  auto at = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return startsWith(l, first); });
  if (at == lines.end()) return {};
  return std::vector<std::string>(at, at + std::min<size_t>(count, lines.end() - at));
}

// The text of a perft verdict without its timing.
std::string verdict(const std::string& line) { return line.substr(0, line.find(" (")); }

// The start position with its node counts for depths 1 to 5.
const std::string StartLine =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 20 ;D2 400 ;D3 8902 ;D4 197281 "
    ";D5 4865609\n";

}  // namespace

TEST(EpdPerft, VerdictsSkipsAndSummary) {
  const std::string dir = testing::TempDir() + "epdperft/";
  // Five records: the start position, an empty line (#2), a correct en passant position, a
  // position whose D2 count is wrong (136 found, 99 listed) followed by a zero count, and an
  // unreadable line (#5).
  writeFile(
      dir + "checks.epd",
      StartLine + "\n" +
          "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1 ;D1 9 ;D2 50 ;D3 379 ;D4 2369 ;D5 17879 ;D6 111840\n"
          "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1 ;D1 6 ;D2 99 ;D3 0 ;D4 7\n"
          "not a position ;D1 1\n");
  // The first command names the file without ".epd" and the second sets the maximum depth to 6.
  // The bare "epdperft" and the missing file add no verdicts, and the trailing empty line shows
  // the board.
  auto lines = runScript({"epdperft " + dir + "checks", "epdperft " + dir + "checks.epd 6",
                          "epdperft", "epdperft " + dir + "missing", ""});
  std::vector<std::string> verdicts;
  for (const auto& l : lines)
    if (startsWith(l, "PASSED") || startsWith(l, "FAILED")) verdicts.push_back(verdict(l));
  const std::vector<std::string> firstRun = {"PASSED - Depth: 1 Nodes: 20, Expected: 20",
                                             "PASSED - Depth: 2 Nodes: 400, Expected: 400",
                                             "PASSED - Depth: 3 Nodes: 8902, Expected: 8902",
                                             "PASSED - Depth: 4 Nodes: 197281, Expected: 197281",
                                             "PASSED - Depth: 1 Nodes: 9, Expected: 9",
                                             "PASSED - Depth: 2 Nodes: 50, Expected: 50",
                                             "PASSED - Depth: 3 Nodes: 379, Expected: 379",
                                             "PASSED - Depth: 4 Nodes: 2369, Expected: 2369",
                                             "PASSED - Depth: 1 Nodes: 6, Expected: 6",
                                             "FAILED - Depth: 2 Nodes: 136, Expected: 99"};
  // Without a maximum the first run stops at depth 4, giving 4 + 4 + 2 verdicts. The third line's
  // checks go on past its D2 failure and end only at its D3 0.
  ASSERT_GE(verdicts.size(), firstRun.size() + 13);
  EXPECT_EQ(std::vector<std::string>(verdicts.begin(), verdicts.begin() + 10), firstRun);
  // With a maximum of 6 every check of the start position and all six of
  // the second line run.
  EXPECT_EQ(verdicts[14], "PASSED - Depth: 5 Nodes: 4865609, Expected: 4865609");
  // The second run starts at index 10: start position D1 to D5 at 10 to 14, the second line's six
  // at 15 to 20 and the third line's two at 21 and 22, 23 in all.
  EXPECT_EQ(verdicts[20], "PASSED - Depth: 6 Nodes: 111840, Expected: 111840");
  EXPECT_EQ(verdicts.size(), 23u) << "a count of 0 ends its line's checks";

  EXPECT_TRUE(
      containsLine(lines, "#1 FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 "));
  EXPECT_EQ(countLines(lines, "#2 illegal FEN"), 2) << "the empty line";
  EXPECT_EQ(countLines(lines, "#5 illegal FEN"), 2);
  EXPECT_EQ(countLines(lines, std::string(64, '-')), 6);
  // Per-run totals match the verdicts: 9 of 10 and 12 of 13 passed, the one failure each time
  // being the D2 count of 99.
  EXPECT_TRUE(containsLine(lines, "Passed: 9/10, Failed 1/10, Total time: "));
  EXPECT_TRUE(containsLine(lines, "Passed: 12/13, Failed 1/13, Total time: "));
  EXPECT_EQ(countLines(lines, "Total nodes: "), 2);
  EXPECT_EQ(countLines(lines, "**** Summary ****"), 2);
  EXPECT_TRUE(containsLine(lines, "file \"" + dir + "missing\" not found"));
  EXPECT_TRUE(containsLine(lines, "FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"))
      << "the game is reset to the start";
}

// Three positions of the STS sample at a short time: every printed line of
// a position, and the running totals.
TEST(EpdTest, SuiteLinesTotalsAndCredit) {
  const std::string dir = testing::TempDir() + "epdtest/";
  std::FILE* in = std::fopen((std::string(MORVANE_TEST_DATA) + "/sts-sample.epd").c_str(), "r");
  ASSERT_NE(in, nullptr);
  std::string sample;
  char buffer[2048];
  // Only the first three lines of the sample are taken; each fgets reads one line of up to 2047
  // characters.
  for (int i = 0; i < 3 && std::fgets(buffer, sizeof buffer, in); ++i) sample += buffer;
  std::fclose(in);
  // An avoid position, a line without an operation and one whose position is unreadable.
  sample += "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - am e4 Kxe8; id \"avoid\";\n"
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - id \"no operation\";\n"
            "rnbqkbnr/pppppppp w KQkq - bm e4; id \"broken\";\n";
  writeFile(dir + "sts.epd", sample);
  // The file is named without ".epd", and each position gets 300, the same unit as the 20000 that
  // the next test calls 20 seconds.
  auto lines = runScript({"epdtest " + dir + "sts 300"});
  // Position 1 prints its id and c0 fields, the FEN up to its operation, the moves searched for
  // each followed by a blank, and an empty line.
  EXPECT_EQ(linesFrom(lines, "  1)", 4),
            (std::vector<std::string>{
                "  1) id \"STS(v1.0) Undermine.086\"; c0 \"h5=10, O-O=3, Qb6=1, Rc8=1, Rc8=3\";",
                "     FEN: r3k2r/ppq2p1p/2n1p1p1/3pP3/5PP1/2P1Q3/PP2N2P/3R1RK1 b k - bm h5",
                "     Searching for: h5 ", ""}));
  EXPECT_EQ(linesFrom(lines, "  4)", 3),
            (std::vector<std::string>{
                "  4) id \"avoid\";",
                "     FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - am e4 Kxe8",
                "     Avoid move(s): e4 "}));
  // The "no operation" and "broken" lines get no number, so the avoid position stays number 4.
  EXPECT_FALSE(containsLine(lines, "  5)")) << "lines without a test do not count";
  int results = 0, credits = 0;
  // Each result line carries the running totals: the Nth result says " of N matching".
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (startsWith(l, " Found in ") || startsWith(l, " Not found :(")) {
      ++results;
      EXPECT_NE(l.find(", Total time: "), std::string::npos) << l;
      EXPECT_NE(l.find(", Rated time: "), std::string::npos) << l;
      const std::string count = std::to_string(results);
      EXPECT_NE(l.find(" of " + count + " matching"), std::string::npos) << l;
      if (results <= 3) {
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(startsWith(lines[i + 1], " Partial credit: ")) << lines[i + 1];
        // The credit maximum grows by 10 with each STS position, reading "of 10)", then "of 20)",
        // then "of 30)".
        EXPECT_NE(lines[i + 1].find("of " + std::to_string(10 * results) + ")"), std::string::npos)
            << lines[i + 1];
        ++credits;
      }
    }
  }
  EXPECT_EQ(results, 4);
  EXPECT_EQ(credits, 3) << "the avoid position has no credit list";
  // The console table of a position: two leading blanks, then the usual form.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return startsWith(l, "   2/ "); }));
}

// A solution shown from the first iteration ends the search at depth 14,
// long before its 20 seconds; "!" searches the full time; a file is found
// without ".epd", and under tests/epd/ of the current folder.
TEST(EpdTest, EarlyStopAndFullTime) {
  const std::string dir = testing::TempDir() + "epdearly/";
  // This file is found by the bare name "mate" through tests/epd/ under the current folder, which
  // the chdir below sets.
  writeFile(dir + "tests/epd/mate.epd",
            "6k1/5ppp/8/8/8/8/q4PPP/1R4K1 w - - bm Rb8#; id \"mate\";\n");
  writeFile(
      dir + "start.epd",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf3 e4 d4 c4; id \"start\";\n");
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // The working folder is changed for the two searches and restored from saved right after them.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const auto start = std::chrono::steady_clock::now();
  auto early = runScript({"epdtest mate 20000"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto full = runScript({"epdtest start 1500 !"});
  ASSERT_EQ(chdir(saved), 0);

  EXPECT_TRUE(containsLine(early, "  1) id \"mate\";"));
  // The mate in one is reported found at a time beginning 00:00.
  EXPECT_TRUE(containsLine(early, " Found in 00:00"));
  std::string lastReport;
  for (const auto& l : early)
    if (l.size() > 5 && l[4] == '/') lastReport = l;
  EXPECT_TRUE(startsWith(lastReport, "  14/")) << lastReport;
  // Well under the 20 seconds the search was given, so the early stop ended it.
  EXPECT_LT(seconds, 15.0);

  long long searched = -1;
  // Each line of the form "time: N" overwrites searched, so the last one counts; -1 stays if none
  // appears.
  for (const auto& l : full) std::sscanf(l.c_str(), "time: %lld", &searched);
  EXPECT_GE(searched, 1400) << "with \"!\" the search runs its full time";

  auto missing = runScript({"epdtest nowhere/at/all 100"});
  EXPECT_TRUE(containsLine(missing, "file \"nowhere/at/all\" not found"));
}
