// Colour symmetry of the evaluation over every position of a collection of
// real games: evaluate, mirror the colours, evaluate again; and the term
// table of "eval" against the evaluation it takes apart.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "eval/diagnostics.h"
#include "eval/evaluate.h"
#include "eval_support.h"

namespace {

// The movetext words of one game at a time: tags, comments, move numbers,
// glyphs and results are skipped; the callback gets each move.
template <class OnMove, class OnGame>
void replayGames(const std::string& path, OnMove onMove, OnGame onGame) {
  std::ifstream in(path);
  std::string line;
  bool inGame = false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      if (inGame) onGame();
      inGame = false;
      continue;
    }
    inGame = true;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      const size_t dot = w.find_last_of('.');
      if (dot != std::string::npos) w = w.substr(dot + 1);
      if (w.empty() || w[0] == '$' || w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*")
        continue;
      onMove(w);
    }
  }
  if (inGame) onGame();
}

}  // namespace

TEST(Evaluate, EveryPositionOfTheGamesScoresAlikeMirrored) {
  EvalTables t;
  static GameRecord record;
  resetGame(record);
  int positions = 0, asymmetries = 0, unread = 0, games = 0, tabled = 0, tableMismatches = 0;
  auto check = [&] {
    Position& p = record.position;
    if ((p.state->evalFlags & EvalDrawn) == EvalDrawn) return;
    char fen[256];
    writeFen(p, fen);
    const uint64_t recognized = t.info.recognizerHits;
    const int v = evaluate(t.info, p, -FullWindow, FullWindow);
    const bool byRecognizer = t.info.recognizerHits != recognized;
    flip(p);
    const int mirrored = evaluate(t.info, p, -FullWindow, FullWindow);
    flip(p);
    ++positions;
    if (v != mirrored && ++asymmetries <= 10)
      ADD_FAILURE() << fen << ": " << v << " mirrored " << mirrored;
    // The term table of "eval" adds up to the evaluation, which it shows
    // without the fifty-move damping; a recognizer's or a mate's value has no table.
    if (byRecognizer || (p.state->evalFlags & (EvalFinal | EvalMateFound)) || p.state->rule50 > 50)
      return;
    EvalTable table;
    computeEvalTable(t.info, p, table);
    const int scale = table.finalScore > 0 ? table.whiteScale : table.blackScale;
    const int fromTable = table.finalScore * scale / 128;
    const int white = p.sideToMove == White ? v : -v;
    ++tabled;
    if (fromTable != white && ++tableMismatches <= 10)
      ADD_FAILURE() << fen << ": table " << fromTable << " eval " << white;
  };
  bool broken = false;
  check();
  replayGames(
      std::string(MORVANE_TEST_DATA) + "/games.pgn",
      [&](const std::string& word) {
        if (broken) return;
        const Move m = parseLegalMove(record.position, word.c_str());
        if (!m) {
          broken = true;
          ++unread;
          return;
        }
        applyGameMove(record, m);
        check();
      },
      [&] {
        ++games;
        broken = false;
        resetGame(record);
        check();
      });
  EXPECT_EQ(unread, 0) << "every move of every game reads";
  EXPECT_EQ(games, 800);
  EXPECT_GE(positions, 100000);
  EXPECT_EQ(asymmetries, 0) << "of " << positions << " positions";
  EXPECT_EQ(tableMismatches, 0) << "of " << tabled << " term tables";
  EXPECT_GE(tabled, 90000);
}
