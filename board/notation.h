// Moves as text: UCI coordinates and algebraic notation out, both read in;
// move-path counting (perft, divide).
#pragma once

#include "board/position.h"

// UCI coordinates. Castling is the king's standard move ("e1g1"), or with
// `chess960` the king taking its rook ("e1h1"), as the UCI_Chess960 option
// asks. The buffer holds at least 6 characters.
char* moveToCoordinates(Move move, bool chess960, char* buffer);
char* moveToSan(Position& position, Move move, char* buffer);  // at least 12 characters
Move parseMove(const Position& position, const char* text);
// Whether the text reads as a move in some position (its shape alone).
bool hasMoveShape(const char* text);
Move parseLegalMove(const Position& position, const char* text);
Bitboard attackersOf(const Position& position, Square square, int colour);
uint64_t perft(Position& position, int depth);
uint64_t divide(Position& position, int depth);
