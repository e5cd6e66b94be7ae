// The UCI commands that prepare a search: identity and options, readiness,
// new game, position, the console's setboard, and setoption.
#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/handlers.h"
#include "engine/options.h"
#include "engine/settings.h"
#include "engine/startup.h"
#include "engine/tablebase_commands.h"
#include "engine/timeman.h"
#include "eval/evaluate.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tablebase/tablebase.h"

namespace {

// Appends `word` and a blank to `buffer` (capacity bytes), at most `maxWord`
// characters of the word; text that does not fit is cut off.
void appendWord(char* buffer, size_t capacity, const char* word, size_t maxWord) {
  // Room for the blank and the terminator is always kept: with capacity 10 and "abcde" already
  // there, "wxyz" is cut to "wxy", giving "abcdewxy " followed by the terminator.
  size_t used = std::strlen(buffer);
  size_t length = std::strlen(word);
  if (length > maxWord) length = maxWord;
  if (used + length + 2 > capacity) length = used + 2 <= capacity ? capacity - used - 2 : 0;
  if (used + 1 >= capacity) return;
  std::memcpy(buffer + used, word, length);
  buffer[used + length] = ' ';
  buffer[used + length + 1] = 0;
}

// Removes the single blank that appendWord leaves after the last word.
void trimTrailingBlank(char* text) {
  size_t length = std::strlen(text);
  if (length && text[length - 1] == ' ') text[length - 1] = 0;
}

void setGameFromFen(const char* fen) {
  // The game ply is reset before parsing; a refused FEN only prints a message.
  game.gamePly = 0;
  if (!setFen(game.position, fen)) std::printf("illegal FEN\n");
}

}  // namespace


void handleUci(TokenCursor&) {
  // From here on, the output of later commands takes its UCI form.
  uciMode = true;
  std::printf("id name Morvane %s 64-bit%s\n", EngineVersion, BuildSuffix);
  std::printf("id author %s\n", AuthorName);
  printOptions();
  std::printf("uciok\n");
}

void handleIsReady(TokenCursor&) {
  // "readyok" is printed only after pending tablebase settings are applied and waitUntilTableReady
  // returns.
  applyPendingTablebaseSettings();
  waitUntilTableReady();
  std::printf("readyok\n");
}

void handleUciNewGame(TokenCursor&) {
  resetForNewGame();
  applyPendingTablebaseSettings();
}

// Accepts "startpos [moves ...]" or a word followed by FEN fields up to "moves" or the end, each
// field cut to 250 characters in a 256-byte buffer.
void handlePosition(TokenCursor& cursor) {
  if (cursor.atEnd()) return;
  const char* word = cursor.next();
  if (!std::strcmp(word, "startpos")) {
    resetGame(game);
    if (cursor.atEnd()) return;
    word = cursor.next();
  } else {
    char fen[256] = "";
    word = cursor.next();  // the word "fen" (whatever it is) is dropped
    while (*word && std::strcmp(word, "moves")) {
      appendWord(fen, sizeof fen, word, 250);
      if (cursor.atEnd()) {
        word = "";
        break;
      }
      word = cursor.next();
    }
    game.gamePly = 0;
    if (!setFen(game.position, fen)) {
      std::printf("illegal FEN\n");
      return;
    }
  }
  // Any word other than "moves" after the position ends the command silently.
  if (std::strcmp(word, "moves")) return;
  // Moves are applied one by one; an illegal move stops the command, and the moves before it stay
  // played.
  while (!cursor.atEnd()) {
    const char* text = cursor.next();
    Move move = parseLegalMove(game.position, text);
    if (!move) {
      std::printf("illegal move %s\n", text);
      return;
    }
    applyGameMove(game, move);
  }
}

void handleSetBoard(TokenCursor& cursor) {
  resetForNewGame();
  applyPendingTablebaseSettings();
  char fen[256] = "";
  // At most six words are taken as FEN fields, and any further words are ignored.
  for (int i = 0; i < 6 && !cursor.atEnd(); ++i) appendWord(fen, sizeof fen, cursor.next(), 250);
  setGameFromFen(fen);
}

// Words before "name" are skipped, and the name is the words up to "value" joined by single
// blanks.
void handleSetOption(TokenCursor& cursor) {
  const char* word = "";
  while (!cursor.atEnd()) {
    word = cursor.next();
    if (equalsIgnoringCase(word, "name")) break;
  }
  if (!equalsIgnoringCase(word, "name")) return;
  char name[256] = "";
  bool hasValue = false;
  while (!cursor.atEnd()) {
    word = cursor.next();
    if (equalsIgnoringCase(word, "value")) {
      hasValue = true;
      break;
    }
    appendWord(name, sizeof name, word, sizeof name);
  }
  trimTrailingBlank(name);
  const EngineOption* option = findOption(name);
  if (!option) return;
  // Buttons apply at once, and an option that allows an empty value gets "" when "value" is the
  // last word.
  if (option->type == OptionType::Button ||
      (option->emptyValueAllowed && hasValue && cursor.atEnd())) {
    option->apply("", 0);
    return;
  }
  if (!hasValue || cursor.atEnd()) return;
  char value[1024] = "";
  while (!cursor.atEnd()) {
    const char* part = cursor.next();
    // Empty tokens are skipped; the integer passed along is read from the whole joined text.
    if (*part) appendWord(value, sizeof value, part, sizeof value);
  }
  trimTrailingBlank(value);
  option->apply(value, readInteger(value));
}

void applyPendingTablebaseSettings() {
  // The flag is cleared only once the library is re-initialised, so a change made while the
  // tablebases are not loaded stays pending.
  if (settings.tbSettingsChanged && tablebasesLoaded) {
    shutdownTablebases();
    initialiseTablebases(tablebaseSettings());
    settings.tbSettingsChanged = false;
  }
}
