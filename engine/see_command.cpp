// "see <move>": the exchange verdict for one legal move of the game position.
#include <cstdio>

#include "board/game.h"
#include "board/notation.h"
#include "board/see.h"
#include "engine/commands.h"
#include "engine/handlers.h"

void handleSee(TokenCursor& cursor) {
  const char* word = cursor.next();
  if (!*word) return;
  const Move move = parseLegalMove(game.position, word);
  if (!move) return;
  std::printf("result = %s\n", seeGood(game.position, move) ? "SEE_GOOD" : "SEE_BAD");
}
