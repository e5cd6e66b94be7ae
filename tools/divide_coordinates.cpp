// Developer tool: divide in coordinate notation, for comparison with other engines.
// Usage: divide_coordinates "<fen>" depth [moves...]
#include <cstdio>
#include <cstdlib>

#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "engine/startup.h"

int main(int argc, char** argv) {
  // Both a FEN and a depth are required; exit codes 1, 2 and 3 separate missing arguments, a FEN
  // that setFen rejects and a trailing move that is not legal.
  if (argc < 3) return 1;
  initTables();
  resetGame(game);
  if (!setFen(game.position, argv[1])) return 2;
  // Trailing moves are played with applyGameMove first, so the counts are for the position after
  // them.
  for (int i = 3; i < argc; ++i) {
    Move m = parseLegalMove(game.position, argv[i]);
    if (!m) return 3;
    applyGameMove(game, m);
  }
  int depth = std::atoi(argv[2]);
  MoveEntry list[MaxMoves];
  generateLegal(game.position, list);
  PlyState record;
  // The generated list ends at the first entry whose move is zero.
  for (MoveEntry* e = list; e->move; ++e) {
    char text[8];
    makeMove(game.position, e->move, record);
    computeAttacks(game.position);
    // A depth below 2 counts each root move as one leaf; a non-numeric depth gives 0 from atoi and
    // also prints 1 per move.
    unsigned long long n = depth < 2 ? 1 : perft(game.position, depth - 1);
    unmakeMove(game.position, e->move);
    std::printf("%s %llu\n", moveToCoordinates(e->move, false, text), n);
  }
}
