// The game record over a long run of reversible moves: the record array and
// the key history must hold, the draw marks must stay, and the board tools
// that make moves on top of the game position must find room to do so.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "board/game.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board_checks.h"

namespace {

bool drawn(const Position& p) { return (p.state->evalFlags & EvalDrawn) == EvalDrawn; }

void play(GameRecord& record, const char* text) {
  const Move move = parseLegalMove(record.position, text);
  ASSERT_NE(move, 0u) << text;
  applyGameMove(record, move);
}

TEST(GameRecord, LongShuffleKeepsItsArraysAndItsDrawMarks) {
  auto record = std::make_unique<GameRecord>();
  auto saved = std::make_unique<PlyState[]>(1 + GameRecordCount);
  resetGame(*record);
  Position& p = record->position;
  const char* cycle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  uint64_t counts[4] = {};
  for (int ply = 0; ply < 640; ++ply) {
    ASSERT_NO_FATAL_FAILURE(play(*record, cycle[ply % 4])) << ply;
    ASSERT_LE(record->gamePly, GameRecordCount) << ply;
    ASSERT_LE(p.historyCount, KeyHistorySize) << ply;
    ASSERT_TRUE(p.state >= &record->states[0] && p.state <= &record->states[GameRecordCount])
        << ply;
    if (ply >= 3) {
      EXPECT_TRUE(drawn(p)) << ply;
    }
    EXPECT_EQ(board_checks::diffSums(board_checks::recordSums(p), board_checks::boardSums(p)), "")
        << ply;

    // perft on the game position makes two plies on top of it: they must fit
    // in the history and leave every game record as it was.
    std::memcpy(static_cast<void*>(saved.get()), record->states, sizeof record->states);
    const int historyCount = p.historyCount;
    const uint64_t count = perft(p, 3);
    if (ply < 4) counts[ply] = count;
    EXPECT_EQ(count, counts[ply % 4]) << ply;
    EXPECT_EQ(p.historyCount, historyCount);
    EXPECT_EQ(std::memcmp(saved.get(), record->states, sizeof record->states), 0) << ply;
  }
  // The move number counts every ply, through the rebases of the records.
  char fen[256];
  EXPECT_STREQ(writeFen(p, fen), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 640 321");
  // A capture after the shuffle restarts the records from the base record.
  for (const char* text : {"e2e4", "d7d5", "e4d5"}) ASSERT_NO_FATAL_FAILURE(play(*record, text));
  EXPECT_EQ(record->gamePly, 0);
  EXPECT_EQ(p.historyCount, 0);
  EXPECT_EQ(p.state, &record->states[0]);
  EXPECT_EQ(p.state->previous, p.state);
  EXPECT_EQ(p.state->rule50, 0);
  EXPECT_FALSE(drawn(p));
  // ... and repetitions count again from there.
  for (const char* text : {"b8c6", "g1f3", "c6b8"}) ASSERT_NO_FATAL_FAILURE(play(*record, text));
  EXPECT_FALSE(drawn(p));
  ASSERT_NO_FATAL_FAILURE(play(*record, "f3g1"));
  EXPECT_TRUE(drawn(p));
}

TEST(GameRecord, FenMoveNumberFollowsTheGame) {
  auto record = std::make_unique<GameRecord>();
  const struct {
    const char* start;  // nullptr: the start position
    std::vector<const char*> moves;
    const char* fen;
  } cases[] = {
      {nullptr, {}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {nullptr,
       {"e2e4", "e7e5", "g1f3"},
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 7 40", {"e8d8"}, "3k4/8/8/8/8/8/8/4K3 w - - 8 41"},
      {"4k3/8/8/8/8/8/8/4K3 b - - 7 40", {"e8d8", "e1d1"}, "3k4/8/8/8/8/8/8/3K4 b - - 9 41"},
  };
  for (const auto& c : cases) {
    resetGame(*record);
    if (c.start) {
      ASSERT_TRUE(setFen(record->position, c.start));
    }
    for (const char* text : c.moves) ASSERT_NO_FATAL_FAILURE(play(*record, text));
    char fen[256];
    EXPECT_STREQ(writeFen(record->position, fen), c.fen);
  }
}

}  // namespace
