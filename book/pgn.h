// A reader of PGN game collections for the book builder: tag pairs, then
// the movetext, read one game at a time. Lines up to a megabyte; comments
// ("{...}" and ";" to the end of the line), variations in parentheses
// (nested), numeric annotation glyphs and "%" escape lines are skipped.
#pragma once

#include <cstdio>
#include <string>

#include "board/position.h"

struct PgnReader {
  std::FILE* file = nullptr;
  long linesRead = 0;
  long longLinesSkipped = 0;  // longer than any reader keeps
  std::string movetext;  // the current game's, one line per '\n'
  size_t cursor = 0;
  std::string pendingLine;  // the next game's first tag line, read with the movetext
  bool hasPendingLine = false;
  // The current game's start: the text of its "FEN" tag, and whether a
  // "SetUp" tag of "1" or a FEN tag says it does not start from the
  // standard position.
  std::string setupFen;
  bool setUp = false;
};

bool openPgn(PgnReader& reader, const char* name);
void closePgn(PgnReader& reader);
// The next game's tags and movetext; result from white's view (1, 0, -1),
// from the "Result" tag or else from the movetext's termination marker;
// its start position from the "FEN" and "SetUp" tags.
bool readGame(PgnReader& reader, int& result);
// The next move of the movetext, legal in `position`: true with the move;
// false at the end of the game, or at a word shaped like a move that is not
// a legal one (the game ends there for the builder).
bool nextMove(PgnReader& reader, const Position& position, Move& move);
