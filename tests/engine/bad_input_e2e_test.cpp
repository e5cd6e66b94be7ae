// Bad input through the binary, grouped by the reader it reaches. Each row is
// refused with its message (or silently) and leaves the engine whole: it then
// answers "isready" and plays a legal move from the position the row leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/notation.h"
#include "support/board_fixture.h"
#include "support/engine_process.h"

namespace {

const std::string StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Row {
  std::string input;     // sent as it is, line feed included
  std::string
      expected;  // a line that starts with this comes before "readyok"; empty: nothing at all does
  std::string fen = StartFen;  // where the row leaves the game
};

// Runs the row, then "isready" and a short search, and checks the answer
// and that the engine ends cleanly at the end of input.
void expectRefusedAndAlive(const Row& row) {
  const std::string label = row.input.substr(0, 80);
  EngineProcess engine;
  engine.send("uci");
  engine.readUntil("uciok");
  engine.sendRaw(row.input);
  engine.send("isready");
  const auto before = engine.readUntil("readyok");
  ASSERT_TRUE(engine.found()) << label;
  std::vector<std::string> between;  // search reports aside
  for (auto line = before.begin(); line + 1 < before.end(); ++line)
    if (!startsWith(*line, "info ")) between.push_back(*line);
  if (row.expected.empty()) {
    EXPECT_TRUE(between.empty()) << label << ": " << between.front().substr(0, 200);
  } else {
    EXPECT_TRUE(containsLine(between, row.expected)) << label;
  }
  engine.send("go depth 3");
  const auto answer = engine.readUntil("bestmove ");
  ASSERT_TRUE(engine.found()) << label;
  engine.closeInput();
  engine.readAll();
  EXPECT_EQ(engine.waitExit(), 0) << label;
  const std::string& last = answer.back();
  const std::string move = last.substr(9, last.find(' ', 9) - 9);
  TestBoard board(row.fen.c_str());
  EXPECT_NE(parseLegalMove(board.position, move.c_str()), 0u) << label << ": " << last;
}

void expectTable(const std::vector<Row>& rows) {
  for (const auto& row : rows) expectRefusedAndAlive(row);
}

// A string literal with its NUL bytes kept.
template <size_t N>
std::string withNul(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// A game of `cycles` knight round trips (four plies each) from the start.
std::string knightShuffle(int cycles) {
  std::string moves;
  for (int i = 0; i < cycles; ++i) moves += " g1f3 g8f6 f3g1 f6g8";
  return moves;
}

}  // namespace

TEST(BadInput, LineReader) {
  const std::string huge(100 * 1024, 'x');
  expectTable({
      {huge + "\n", "invalid move or command: " + huge},
      {std::string(100 * 1024, ' ') + "position startpos moves e2e4\n", "",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {std::string(2 * 1024 * 1024, 'e') + "\n", "line longer than 1048575 bytes ignored"},
      {"position startpos moves e2e4\r\n", "",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {withNul("position startpos moves e2e4\0 d7d5\n"), "",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {withNul("\0\0\0isready\n"), ""},
      {"\xff\xfe\x80 \xc3\xa9\n", "invalid move or command: \xff\xfe\x80"},
      {"go\x01 depth 2\n", "invalid move or command: go\x01"},
      {"\r\n\r\n\n", ""},
      {"#####\n", ""},
      {"position\tstartpos\n", "invalid move or command: position\tstartpos"},
  });
}

TEST(BadInput, FenFields) {
  expectTable({
      // placement
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBXR w KQkq - 0 1\n", "illegal FEN"},
      {"position fen rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1\n", "illegal FEN"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w KQkq - 0 1\n", "illegal FEN"},
      {"position fen Pnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n", "illegal FEN"},
      {"position fen 9/8/8/8/8/8/8/8 w - - 0 1\n", "illegal FEN"},
      {"position fen 4k3/8/8/8/8/8/4R3/4K3 w - - 0 1\n",
       "illegal FEN"},  // the side not to move is in check
      {"position fen " + std::string(300, '8') + " w - - 0 1\n", "illegal FEN"},
      {"position fen\n", "illegal FEN"},
      {"position foo\n", "illegal FEN"},
      // side to move
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1\n", "illegal FEN"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n", "illegal FEN"},
      // castling, en passant and the clocks are read as far as they make sense
      {"position fen 4k3/8/8/8/8/8/8/4K3 w KQkqX - 0 1\n", "", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1\n", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1\n", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -5 1\n", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - abc def\n", ""},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99999999999 "
       "99999999999\n",
       ""},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 and more words\n", "",
       "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
  });
}

TEST(BadInput, MoveLists) {
  const std::string afterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  expectTable({
      {"position startpos moves e2e5\n", "illegal move e2e5"},
      {"position startpos moves e2e4 e7e5 xyz g1f3\n", "illegal move xyz", afterE4E5},
      {"position startpos moves e7e8q\n", "illegal move e7e8q"},
      {"position startpos moves e2e4 e7e5 e1g1\n", "illegal move e1g1", afterE4E5},
      {"position startpos moves O-O\n", "illegal move O-O"},
      {"position startpos moves e2\n", "illegal move e2"},
      // the coordinate reader takes a move's first squares and ignores what trails them
      {"position startpos moves e2e4e7e5\n", "",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
      {"position startpos moves " + std::string(5000, 'a') + "\n",
       "illegal move " + std::string(5000, 'a')},
      {"position startpos moves\n", ""},
      {"position\n", ""},
  });
}

TEST(BadInput, LongGames) {
  // 1,200 plies in one line, then a last move: the whole line is played, so
  // the game ends after 1.e4 with black to move.
  const std::string line = "position startpos moves" + knightShuffle(300) + " e2e4\n";
  ASSERT_GT(line.size(), 6000u);
  expectTable({{line, "", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"}});

  // A long real game, with captures and pawn moves among the shuffles.
  std::string moves = "position startpos moves e2e4 e7e5";
  for (int i = 0; i < 280; ++i) moves += " g1f3 b8c6 f3g1 c6b8";
  moves += " d2d4 e5d4";
  for (int i = 0; i < 20; ++i) moves += " g1f3 b8c6 f3g1 c6b8";
  expectTable({{moves + "\n", "", "rnbqkbnr/pppp1ppp/8/8/3pP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 3"}});
}

TEST(BadInput, OptionValues) {
  expectTable({
      {"setoption name Hash value -1\n", "Hash table:    524288 entries"},
      {"setoption name Hash value abc\n", "Hash table:    524288 entries"},
      {"setoption name Threads value 0\n", ""},
      {"setoption name Threads value 100000\n", ""},
      {"setoption name MultiPV value -3\n", ""},
      {"setoption name MultiPV value 100000\n", ""},
      {"setoption name Minimum Split Depth value -5\n", ""},
      {"setoption name Minimum Split Depth value 99999\n", ""},
      {"setoption name UCI_Chess960 value maybe\n", ""},
      {"setoption name NoSuchOption value 3\n", ""},
      {"setoption\n", ""},
      {"setoption name\n", ""},
      {"setoption name Hash\n", ""},
      {"setoption name Book File value /nonexistent/dir/book.bin\n",
       "Opening book \"/nonexistent/dir/book.bin\" not found"},
  });
}

TEST(BadInput, GoNumbers) {
  // Broken limits leave a legal answer: at once for a clock read as empty,
  // after the next command for a huge limit.
  expectTable({
      {"go wtime -100 btime -100\nwait\n", "bestmove "},
      {"go wtime abc btime def\nwait\n", "bestmove "},
      {"go nodes -1\nwait\n", "bestmove "},
      {"go depth\nwait\n", "bestmove "},
      {"go searchmoves xyz e2e4\nwait\n", "bestmove "},
      {"go movestogo -5 wtime 1000 btime 1000\nwait\n", "bestmove "},
      {"go winc -99999 binc -99999 wtime 100 btime 100\nwait\n", "bestmove "},
      {"go depth 99999\n", ""},
      {"go movetime 99999999999999999999999\n", ""},
      {"go wtime 2147483647 btime 2147483647 movestogo 1\n", ""},
      {"go nodes 99999999999999\n", ""},
  });
}

TEST(BadInput, CommandsDuringASearch) {
  // Each of these ends a running search first (its answer comes before the
  // command's own output).
  const std::string afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
  expectTable({
      {"go infinite\nposition startpos moves e2e4\n", "bestmove ", afterE4},
      {"go infinite\nsetoption name Hash value 16\n", "bestmove "},
      {"go infinite\nsetoption name Threads value 3\n", "bestmove "},
      {"go infinite\nucinewgame\nperft 3\n", "8902 nodes in "},
      {"go infinite\ngo infinite\nstop\nstop\n", "bestmove "},
      {"go ponder wtime 1000 btime 1000\nponderhit\nponderhit\nstop\n", "bestmove "},
      {"go infinite\neval\nflip\nflip\n", "bestmove "},
  });
}

TEST(BadInput, EndOfInputDuringASearch) {
  // The end of input is a "quit": the search stops, its answer is printed and the engine exits.
  for (const std::string go :
       {"go infinite", "go ponder wtime 100000 btime 100000", "go depth 60"}) {
    EngineProcess engine;
    engine.send("uci");
    engine.readUntil("uciok");
    engine.send(go);
    std::string first;
    engine.readLine(first, 200);
    engine.closeInput();
    const auto lines = engine.readAll(10000);
    EXPECT_TRUE(containsLine(lines, "bestmove ")) << go;
    EXPECT_EQ(engine.waitExit(), 0) << go;
  }
}
