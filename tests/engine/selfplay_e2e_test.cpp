// Complete games between two engine processes under a real clock, refereed
// by the engine's own board code: every answer must be a legal move, every
// principal-variation move legal in its line, and every move inside its clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/bitops.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "support/engine_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// One engine process per side; pondering is set while a "go ponder" from that engine is still
// running, and ponderMove is the opponent reply that search assumed.
struct Player {
  std::unique_ptr<EngineProcess> engine;
  bool ponder = false;
  bool pondering = false;  // a "go ponder" is running
  std::string ponderMove;
};

// Results of one game: the counters add up problems, and result stays empty while the game goes
// on, so any non-empty text ends the loop in playGame.
struct GameStats {
  int plies = 0;
  int illegal = 0;
  int timeLosses = 0;
  int hangs = 0;
  std::string result;
};

// Checks that the moves of a PV line are legal one after the other.
bool pvIsLegal(const GameRecord& game, const std::string& line) {
  // A line with no " pv " part has nothing to check and counts as legal.
  const size_t at = line.find(" pv ");
  if (at == std::string::npos) return true;
  // The PV is played on a copy of the referee's position, in heap scratch, so the game itself is
  // not changed; records[0] holds the copy's state and each move made takes the next record.
  struct Scratch {
    Position position;
    PlyState records[260];
  };
  auto scratch = std::make_unique<Scratch>();
  Position& p = scratch->position;
  copyPosition(p, game.position, &scratch->records[0]);
  std::istringstream words(line.substr(at + 4));
  int made = 0;
  // At most 255 moves are played, so ++made never goes past the 260 records; words after that are
  // not checked.
  for (std::string word; words >> word && made < 255;) {
    Move move = parseLegalMove(p, word.c_str());
    if (!move) return false;
    makeMove(p, move, scratch->records[++made]);
    computeAttacks(p);
  }
  return true;
}

// The engine always gets the whole game from the start position: opening then game moves, e.g.
// {"e2e4"} and {"c7c5"} give "position startpos moves e2e4 c7c5".
std::string startPosition(const std::vector<std::string>& opening,
                          const std::vector<std::string>& moves) {
  std::string text = "position startpos moves";
  for (const auto& m : opening) text += " " + m;
  for (const auto& m : moves) text += " " + m;
  return text;
}

// Each side gets its own engine with one thread, a 16 MB hash and its own Ponder setting. The
// referee record replays the opening and then every answer, and both engines get 1000 ms clocks
// with a 100 ms increment.
GameStats playGame(const std::vector<std::string>& opening, bool whitePonders, bool blackPonders) {
  GameStats stats;
  Player players[2];
  for (int side = 0; side < 2; ++side) {
    players[side].engine = std::make_unique<EngineProcess>();
    players[side].ponder = side == White ? whitePonders : blackPonders;
    EngineProcess& e = *players[side].engine;
    e.send("uci");
    e.readUntil("uciok");
    e.send("setoption name Threads value 1");
    e.send("setoption name Hash value 16");
    e.send(std::string("setoption name Ponder value ") + (players[side].ponder ? "true" : "false"));
    e.send("ucinewgame");
    e.send("isready");
    e.readUntil("readyok");
  }
  auto game = std::make_unique<GameRecord>();
  resetGame(*game);
  // The opening goes only into the referee record, not into moves; startPosition puts it back in
  // front.
  for (const auto& m : opening) applyGameMove(*game, parseLegalMove(game->position, m.c_str()));
  std::vector<std::string> moves;
  int clockMs[2] = {1000, 1000};
  const int increment = 100;

  while (stats.result.empty()) {
    const int side = game->position.sideToMove;
    Player& player = players[side];
    EngineProcess& e = *player.engine;
    // Both clocks and increments are sent on every move, so the engine sees its opponent's time
    // too.
    const std::string go = "wtime " + std::to_string(clockMs[White]) + " btime " +
                           std::to_string(clockMs[Black]) + " winc " + std::to_string(increment) +
                           " binc " + std::to_string(increment);
    // The clock starts before ponderhit or stop, so waiting for a stopped ponder search's answer
    // is charged to the side to move.
    const auto start = Clock::now();
    bool hit = false;
    // If the opponent played the predicted move, ponderhit turns the ponder search into the real
    // one and no new "go" is sent. Otherwise the ponder search is stopped and its bestmove is read
    // and thrown away before the real search starts.
    if (player.pondering) {
      const std::string last = moves.empty() ? "" : moves.back();
      if (last == player.ponderMove) {
        e.send("ponderhit");
        hit = true;
      } else {
        e.send("stop");
        e.readUntil("bestmove");
      }
      player.pondering = false;
    }
    if (!hit) {
      e.send(startPosition(opening, moves));
      e.send("go " + go);
    }
    // The engine gets its whole clock plus 5 s to answer; if no bestmove arrives by then, the game
    // ends as a hang.
    auto lines = e.readUntil("bestmove", clockMs[side] + 5000);
    const int elapsed =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    if (!e.found()) {
      ++stats.hangs;
      stats.result = "hang";
      break;
    }
    // PVs are checked before the answer is applied, so each starts from the position the engine
    // searched.
    for (const auto& line : lines)
      if (startsWith(line, "info multipv") && !pvIsLegal(*game, line)) ++stats.illegal;
    // A move is lost on time only if it took longer than the clock had left. Otherwise the clock
    // moves on, e.g. 1000 ms with 300 ms used gives 1000 + 100 - 300 = 800.
    if (elapsed > clockMs[side]) {
      ++stats.timeLosses;
      stats.result = "time";
      break;
    }
    clockMs[side] += increment - elapsed;

    // The last line read is the bestmove line, "bestmove X ponder Y"; if there is no ponder part,
    // ponder stays empty.
    std::istringstream words(lines.back());
    std::string word, best, ponder;
    words >> word >> best >> word >> ponder;
    const Move move = parseLegalMove(game->position, best.c_str());
    if (!move) {
      ++stats.illegal;
      stats.result = "illegal " + best;
      break;
    }
    applyGameMove(*game, move);
    moves.push_back(best);
    ++stats.plies;

    // Ending tests, in order: no legal move (mate if in check, else stalemate), a position the
    // evaluation flags as drawn, two men left, or 160 plies.
    MoveEntry list[MaxMoves];
    if (generateLegal(game->position, list) == 0)
      stats.result = game->position.state->checkers ? "mate" : "stalemate";
    else if ((game->position.state->evalFlags & EvalDrawn) == EvalDrawn) stats.result = "draw";
    else if (popCount(occupied(game->position)) == 2) stats.result = "bare kings";
    else if (stats.plies >= 160) stats.result = "adjudicated";

    // A pondering side, once it has moved, searches the position after its own predicted reply.
    if (stats.result.empty() && player.ponder && !ponder.empty()) {
      std::vector<std::string> ponderLine = moves;
      ponderLine.push_back(ponder);
      e.send(startPosition(opening, ponderLine));
      e.send("go ponder " + go);
      player.pondering = true;
      player.ponderMove = ponder;
    }
  }
  // A nonzero exit, or no exit within 5 s of quit, counts as a hang.
  for (auto& player : players) {
    player.engine->send("quit");
    player.engine->readAll(5000);
    if (player.engine->waitExit(5000) != 0) ++stats.hangs;
  }
  return stats;
}

}  // namespace

// Three openings, with neither side, only white or only black pondering. Each game must stay legal
// and in time, with no hangs, and last more than 10 plies.
TEST(SelfPlay, GamesUnderAClockStayLegalAndInTime) {
  const struct {
    std::vector<std::string> opening;
    bool whitePonders, blackPonders;
  } games[] = {
      {{"e2e4", "c7c5", "g1f3"}, false, false},
      {{"d2d4", "g8f6", "c2c4", "e7e6"}, true, false},
      {{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}, false, true},
  };
  for (const auto& g : games) {
    const GameStats stats = playGame(g.opening, g.whitePonders, g.blackPonders);
    EXPECT_EQ(stats.illegal, 0) << stats.result;
    EXPECT_EQ(stats.timeLosses, 0) << stats.result << " after " << stats.plies << " plies";
    EXPECT_EQ(stats.hangs, 0) << stats.result;
    EXPECT_GT(stats.plies, 10) << stats.result;
    std::printf("game from %s: %d plies, %s\n", g.opening.front().c_str(), stats.plies,
                stats.result.c_str());
  }
}
