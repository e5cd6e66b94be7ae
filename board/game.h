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

// Sets the standard start position; gamePly 0.
void resetGame(GameRecord& record);
// Plays one move of the game and brings the attack data up to date.
void applyGameMove(GameRecord& record, Move move);

