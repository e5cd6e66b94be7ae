// Legality and check tests on the current position; all read the attack data
// of the current record and change nothing.
#pragma once

#include "board/attacks.h"
#include "board/position.h"

inline bool isInCheck(const Position& position) { return position.state->checkers != 0; }
bool isPseudoLegal(const Position& position, Move move);
// The en-passant capture leaves the mover's king open to a slider.
bool enPassantExposesKing(const Position& position, Move move);

// The legality test of a pseudo-legal move of a side not in check, also the
// picker's screen of generated moves: a king move must not land on an
// attacked square, an en-passant capture must not open a line onto the own
// king, and a pinned piece must stay on its pin line (a pinned knight never
// moves). Castling is complete when generated or tested pseudo-legal.
// Inline: the picker and the quiescence search run it on nearly every move.
inline bool isLegalNotInCheck(const Position& p, Move m) {
  if (isCastle(m)) return true;
  const Square from = moveFrom(m), to = moveTo(m);
  const PlyState& st = *p.state;
  if (pieceType(movePiece(m)) == KingType) return !(st.attacks[p.opponent] & squareBit[to]);
  if (isEnPassant(m)) return !enPassantExposesKing(p, m);
  if (!(st.blockers[p.opponent] & squareBit[from])) return true;
  if (pieceType(movePiece(m)) == KnightType) return false;
  const Square k = p.kingSquare[p.sideToMove];
  return (direction[k][to] & AnyLine) == (direction[k][from] & AnyLine);
}
bool isLegalInCheck(const Position& position, Move move);
bool isLegal(const Position& position, Move move);
bool givesCheck(const Position& position, Move move);
bool pieceAttacksSquare(const Position& position, PieceCode code, Square from, Square to);
bool fewSafeMovers(const Position& position);
