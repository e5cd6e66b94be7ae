// The tablebase binding in process: the loader's failures, how a path is
// cut into folders and what the availability test finds, and probes from
// several threads at once against a single-threaded pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/position.h"
#include "engine/commands.h"
#include "tablebase/tablebase.h"

namespace {

// dispatchCommand gets a writable local copy rather than the literal; snprintf cuts any text
// beyond 255 characters.
void command(const char* text) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  dispatchCommand(buffer);
}

std::string commandOutput(const char* text) {
  testing::internal::CaptureStdout();
  command(text);
  return testing::internal::GetCapturedStdout();
}

// Defaults pair the folder of compression scheme 4 with scheme 4; callers pass other paths or
// schemes to test mismatches.
TablebaseSettings debianFiles(const char* path = "/usr/share/gaviotatb/gtb4", int compression = 4) {
  TablebaseSettings s;
  s.path = path;
  s.compression = compression;
  return s;
}

}  // namespace

// A library name that cannot be loaded must leave tablebasesLoaded false, make "probe" say support
// is missing and drop every tablebase option from the uci listing, which then ends with Clear Hash
// and uciok.
TEST(TablebaseSetup, MissingLibraryOrEntryPointLeavesTablebasesOff) {
  testing::internal::CaptureStdout();
  setupTablebases(debianFiles(), "libgaviotatb-missing.so.1");
  EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("GTB dll not found ("));
  EXPECT_FALSE(tablebasesLoaded);
  EXPECT_EQ(commandOutput("probe"), "Tablebase support not available!\n");
  const std::string options = commandOutput("uci");
  EXPECT_EQ(options.find("Gaviota"), std::string::npos);
  EXPECT_EQ(options.find("Tablebase Usage"), std::string::npos);
  EXPECT_NE(options.find("option name Clear Hash type button\nuciok\n"), std::string::npos);

  // A library without the entry points: the first one is named.
  testing::internal::CaptureStdout();
  // This library loads but lacks the tablebase entry points, so the report gives its path and then
  // the first missing name, tb_init.
  setupTablebases(debianFiles(), "libz.so.1");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.starts_with("GTB DLL\n  /")) << out;
  EXPECT_TRUE(out.ends_with("\nEntry point tb_init not found!\n\n")) << out;
  EXPECT_FALSE(tablebasesLoaded);
  // With setup failed, probeWdl must answer false; result is never read.
  int result;
  Position position;
  PlyState record;
  ASSERT_TRUE(setStartPosition(position, &record));
  ASSERT_TRUE(setFen(position, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1"));
  EXPECT_FALSE(probeWdl(position, result));
}

TEST(TablebaseSetup, PathsAreCutIntoFoldersAndTheFilesCounted) {
  testing::internal::CaptureStdout();
  setupTablebases(debianFiles());
  const std::string start = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(tablebasesLoaded) << start;
  EXPECT_TRUE(start.ends_with("GTB Init OK\nGTB tables found for up to 3 men\n\n")) << start;
  const struct {
    const char* path;
    int compression;
    int folders;
    int maxPieces;
    const char* found;  // the line after "GTB Init OK"
  } cases[] = {
      {"/usr/share/gaviotatb/gtb4", 4, 1, 3, "GTB tables found for up to 3 men"},
      {"/nonexistent;;/usr/share/gaviotatb/gtb4", 4, 2, 3, "GTB tables found for up to 3 men"},
      {";;;/usr/share/gaviotatb/gtb2;", 2, 1, 3, "GTB tables found for up to 3 men"},
      {"/nonexistent", 4, 1, 1, "GTB no tables found in /nonexistent"},
      {"", 4, 0, 1, "GTB no tables found: no folder given"},
      {";;", 4, 0, 1, "GTB no tables found: no folder given"},
      // The scheme must match the files.
      {";/usr/share/gaviotatb/gtb4;;/tmp", 1, 2, 1,
       "GTB no tables found in /usr/share/gaviotatb/gtb4;/tmp"},
  };
  // Each case shuts the tables down and initialises them again without unloading the library, so
  // the folder count and tbMaxPieces reflect only that path. Empty pieces between semicolons are
  // not counted, and a tbMaxPieces of 1 goes with no tables found.
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    shutdownTablebases();
    initialiseTablebases(debianFiles(c.path, c.compression));
    // The library says it is initialised whatever it found; the next line tells.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("GTB Init OK\n") + c.found + "\n\n")
        << c.path;
    EXPECT_EQ(tablebaseFolderCount(), c.folders) << c.path;
    EXPECT_EQ(tbMaxPieces, c.maxPieces) << c.path;
  }
  // After unloading, tablebasesLoaded is false, so later tests load the library again through
  // setupTablebases.
  unloadTablebases();
  EXPECT_FALSE(tablebasesLoaded);
}

namespace {

// The values start at -1, so an answer left unset by a probe shows up in the comparisons; record
// holds the position's state.
struct Sample {
  Position position;
  PlyState record;
  int wdl = -1, dtm = -1, plies = -1;
};

// Kings and one more man on random squares, either side to move; setFen
// refuses the illegal ones.
std::string randomEnding(std::mt19937& random) {
  // A random index from 0 to 9 picks the third man, white in upper case and black in lower case.
  static const char extra[] = "QRBNPqrbnp";
  for (;;) {
    char board[64];
    for (char& c : board) c = 0;
    const int squares[3] = {int(random() % 64), int(random() % 64), int(random() % 64)};
    // Squares that coincide are drawn again rather than overwritten.
    if (squares[0] == squares[1] || squares[0] == squares[2] || squares[1] == squares[2]) continue;
    const char piece = extra[random() % 10];
    // Indices below 8 or from 56 up are the first and last ranks, where the FEN loop below would
    // place a pawn, so those draws are retried.
    if ((piece == 'P' || piece == 'p') && (squares[2] < 8 || squares[2] >= 56)) continue;
    board[squares[0]] = 'K';
    board[squares[1]] = 'k';
    board[squares[2]] = piece;
    std::string fen;
    // Ranks are written from index 7 down, and each run of empty squares becomes a digit: a rank
    // with only a king on its fifth file gives "4K3".
    for (int rank = 7; rank >= 0; --rank) {
      int empty = 0;
      for (int file = 0; file < 8; ++file) {
        const char c = board[rank * 8 + file];
        if (!c) {
          ++empty;
          continue;
        }
        if (empty) fen += char('0' + empty);
        empty = 0;
        fen += c;
      }
      if (empty) fen += char('0' + empty);
      if (rank) fen += '/';
    }
    // There are no castling or en passant rights; positions that setFen refuses, such as touching
    // kings, are redrawn by the caller.
    return fen + (random() % 2 ? " w" : " b") + " - - 0 1";
  }
}

}  // namespace

// The library gives wrong answers, reported as success, when probed from
// several threads at once; the probes serialise themselves.
TEST(TablebaseProbes, ConcurrentProbesAgreeWithOneThread) {
  // Setup output is captured only to keep it out of the log.
  testing::internal::CaptureStdout();
  setupTablebases(debianFiles());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(tbMaxPieces, 3);
  std::vector<Sample> samples(6000);
  // A fixed seed gives the same 6000 positions on every run.
  std::mt19937 random(20261216);
  int answered = 0;
  for (Sample& s : samples) {
    setStartPosition(s.position, &s.record);
    while (!setFen(s.position, randomEnding(random).c_str())) {
    }
    if (probeWdl(s.position, s.wdl) && probeDtm(s.position, s.dtm, s.plies)) ++answered;
    // The test expects the WDL and DTM probes to leave equal values in their result variables.
    EXPECT_EQ(s.wdl, s.dtm);
  }
  EXPECT_EQ(answered, int(samples.size()))
      << "every legal 3-man position without castling has an answer";

  // Four threads make three passes each, starting at offsets of 1531 times t modulo 6000 (thread 3
  // starts at sample 4593), so they probe different positions at the same time. Any failed probe
  // or any answer that differs from the single-threaded one is counted.
  std::atomic<int> differences{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&samples, &differences, t] {
      for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < samples.size(); ++i) {
          const Sample& s = samples[(i + 1531 * t) % samples.size()];
          int wdl = -1, dtm = -1, plies = -1;
          if (!probeWdl(s.position, wdl) || !probeDtm(s.position, dtm, plies) || wdl != s.wdl ||
              dtm != s.dtm || plies != s.plies)
            ++differences;
        }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(differences.load(), 0);
  unloadTablebases();
}
