// The game position: the one position that "position", "setboard" and typed
// moves change and every search starts from, with its record array.
#pragma once

#include "board/position.h"

struct GameRecord {
  Position position;
  PlyState states[1 + GameRecordCount];  // the base record, then one per move
  int32_t gamePly = 0;                   // moves played since the last reset or irreversible move
};

extern GameRecord game;

// Plies that perft, divide and the check marks of algebraic notation may make
// on top of the game position: the key history is rebased before fewer
// slots than this are left, so move-path counting is capped at this depth.
constexpr int HistoryReserve = 128;

// Sets the standard start position; gamePly 0.
void resetGame(GameRecord& record);
// Plays one move of the game and brings the attack data up to date.
void applyGameMove(GameRecord& record, Move move);

