// Mirroring a position: the board turned upside down with the colours
// exchanged, so that the side to move sees the same position.
#include "board/position.h"

void flip(Position& position) {
  Position copy;
  PlyState record;
  copyPosition(copy, position, &record);
  clear(position);
  // The colours trade their castling files along with their pieces.
  for (int colour = 0; colour < 2; ++colour) {
    position.kingFile[colour] = copy.kingFile[1 - colour];
    position.shortRookFile[colour] = copy.shortRookFile[1 - colour];
    position.longRookFile[colour] = copy.longRookFile[1 - colour];
  }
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
