// Mirroring a position: the board turned upside down with the colours
// exchanged, so that the side to move sees the same position.
#include "board/position.h"

void flip(Position& position) {
  Position copy;
  PlyState record;
  copyPosition(copy, position, &record);
  clear(position);
  for (Square s = 0; s < 64; ++s) {
    int code = copy.board[s ^ 56];
    position.board[s] = code ? code ^ 1 : 0;
  }
  PlyState& st = *position.state;
  int r = st.castling;
  st.castling = ((r & 5) << 1) | ((r >> 1) & 5);
  if (st.epSquare != NoSquare) st.epSquare ^= 56;
  position.sideToMove = copy.opponent;
  position.opponent = copy.sideToMove;
  finishSetup(position);
}
