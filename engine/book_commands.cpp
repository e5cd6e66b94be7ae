// The engine's use of the opening book: opening it at start-up and by "Book
// File", the book move before a search, and the "book" listing.
#include "engine/book_commands.h"

#include <algorithm>
#include <cstdio>

#include "board/game.h"
#include "board/notation.h"
#include "book/book.h"
#include "engine/commands.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/timeman.h"

namespace {

// "OwnBook" as the interface last set it: a book opened by "Book File" plays
// unless OwnBook was turned off, since interfaces send only changed options
// and OwnBook is advertised as on.
bool ownBookTurnedOff = false;

bool loadBookFromStart(const char* name) {
  Position start;
  PlyState record;
  setStartPosition(start, &record);
  // Beside the program first, then in the data folder of an installed one.
  const char* const directories[] = {programDirectory, dataDirectory, nullptr};
  const bool loaded = loadBook(name, start, directories);
  if (!loaded) searchesSinceReset = 0;
  return loaded;
}

}  // namespace

void openDefaultBook() { settings.ownBook = loadBookFromStart("book.mbk"); }

void setBookFile(const char* name) {
  const bool loaded = loadBookFromStart(name);
  if (loaded && !ownBookTurnedOff) settings.ownBook = true;
}

void setOwnBook(bool on) {
  settings.ownBook = on;
  ownBookTurnedOff = !on;
}

Move bookMoveBeforeSearch(const Position& position) {
  if (!bookInPlay) return 0;
  return chooseBookMove(*bookInPlay, position, nextRandom(engineRandom) & 32767);
}

void handleBook(TokenCursor&) {
  if (!bookInPlay) return;
  BookMove list[MaxBookMoves + 1];
  const int count = findBookMoves(*bookInPlay, game.position, list);
  if (count == 0) return;
  // By weight, then by move code, both descending.
  std::sort(list, list + count, [](const BookMove& a, const BookMove& b) {
    return (uint64_t(a.weight) << 32 | a.move) > (uint64_t(b.weight) << 32 | b.move);
  });
  std::printf("Book moves:\n");
  char san[16];
  for (int i = 0; i < count; ++i)
    std::printf("%7d %s\n", int(list[i].weight), moveToSan(game.position, list[i].move, san));
}
