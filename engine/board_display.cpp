// The board as the console shows it: the diagram with the white pieces
// highlighted, then the FEN, the keys and the piece-square sums.
#include "engine/board_display.h"

#include <cstdio>

#include "board/position.h"
#include "engine/scoreformat.h"
#include "platform/platform.h"

namespace {
// Eight cells, each four characters wide, line up under the file letters.
void printSeparator() {
  std::printf("  +");
  for (int i = 0; i < 8; ++i) std::printf("---+");
  std::printf("\n");
}
}  // namespace

void display(const Position& position) {
  std::printf("    A   B   C   D   E   F   G   H\n");
  printSeparator();
  // Ranks run from the top, so rank 8 prints first, labelled '1' + 7.
  for (int rank = 7; rank >= 0; --rank) {
    std::printf("%c ", '1' + rank);
    for (int file = 0; file < 8; ++file) {
      int code = position.board[makeSquare(file, rank)];
      std::printf("| ");
      // The low bit of a piece code is its colour; code 0, the empty square, is never highlighted.
      bool white = code && (code & 1) == White;
      if (white) platform::consoleHighlight(true);
      // pieceLetters is indexed by the raw code, so it also holds the letter for code 0.
      std::printf("%c", pieceLetters[code]);
      if (white) platform::consoleHighlight(false);
      std::printf(" ");
    }
    std::printf("|\n");
    printSeparator();
  }
  char fen[256], mg[24], eg[24];
  const PlyState& st = *position.state;
  std::printf("FEN: %s\n", writeFen(position, fen));
  std::printf("Hashkey: %016llx mgpsq: %s\n", (unsigned long long)st.key,
              formatConsoleScore(mgOf(st.psq), mg));
  std::printf("Pawnkey: %016llx egpsq: %s\n", (unsigned long long)st.pawnKey,
              formatConsoleScore(egOf(st.psq), eg));
  // The material key is printed as eight hex digits, the two other keys as sixteen.
  std::printf("Mtrlkey: %08x\n", st.materialKey);
}
