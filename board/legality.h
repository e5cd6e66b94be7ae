// Legality and check tests on the current position; all read the attack data
// of the current record and change nothing.
#pragma once

#include "board/position.h"

inline bool isInCheck(const Position& position) { return position.state->checkers != 0; }
bool isPseudoLegal(const Position& position, Move move);
bool isLegalNotInCheck(const Position& position, Move move);
bool isLegalInCheck(const Position& position, Move move);
bool isLegal(const Position& position, Move move);
bool givesCheck(const Position& position, Move move);
bool pieceAttacksSquare(const Position& position, PieceCode code, Square from, Square to);
bool fewSafeMovers(const Position& position);
// The en-passant capture leaves the mover's king open to a slider.
bool enPassantExposesKing(const Position& position, Move move);
