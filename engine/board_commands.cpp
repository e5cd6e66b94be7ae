// Console tools on the game position: perft, divide, flip.
#include <cstdio>

#include "board/game.h"
#include "board/notation.h"
#include "engine/commands.h"
#include "engine/handlers.h"

namespace {

void countPaths(TokenCursor& cursor, bool listMoves) {
  const int depth = readInteger(cursor.next());
  if (depth <= 0) return;
  // Each ply of the count takes a key-history slot of the game position.
  if (depth > HistoryReserve) {
    std::printf("depth %d is beyond the %d plies the position records hold\n", depth,
                HistoryReserve);
    return;
  }
  int64_t start = currentTimeMs();
  uint64_t total = listMoves ? divide(game.position, depth) : perft(game.position, depth);
  int elapsed = int(currentTimeMs() - start);
  std::printf("%llu nodes in %d ms, %d knps\n", (unsigned long long)total, elapsed,
              int(total / (elapsed + 1)));
}

}  // namespace

void handlePerft(TokenCursor& cursor) { countPaths(cursor, false); }
void handleDivide(TokenCursor& cursor) { countPaths(cursor, true); }
void handleFlip(TokenCursor&) { flip(game.position); }
