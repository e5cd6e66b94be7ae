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
  size_t used = std::strlen(buffer);
  size_t length = std::strlen(word);
  if (length > maxWord) length = maxWord;
  if (used + length + 2 > capacity) length = used + 2 <= capacity ? capacity - used - 2 : 0;
  if (used + 1 >= capacity) return;
  std::memcpy(buffer + used, word, length);
  buffer[used + length] = ' ';
  buffer[used + length + 1] = 0;
}

void trimTrailingBlank(char* text) {
  size_t length = std::strlen(text);
  if (length && text[length - 1] == ' ') text[length - 1] = 0;
}

void printSpin(const char* name, int value, int minimum, int maximum) {
  std::printf("option name %s type spin default %d min %d max %d\n", name, value, minimum, maximum);
}

void setGameFromFen(const char* fen) {
  game.gamePly = 0;
  if (!setFen(game.position, fen)) std::printf("illegal FEN\n");
}

}  // namespace


void handleUci(TokenCursor&) {
  uciMode = true;
  std::printf("id name Morvane %s 64-bit%s\n", EngineVersion, BuildSuffix);
  std::printf("id author %s\n", AuthorName);
  printSpin("Hash", 64, 16, 8192);
  std::printf("option name Ponder type check default false\n");
  std::printf("option name OwnBook type check default true\n");
  std::printf("option name Book File type string default book.mbk\n");
  std::printf("option name UCI_Chess960 type check default false\n");
  printSpin("MultiPV", 1, 1, 100);
  printSpin("Threads", defaultThreadCount(), 1, 16);
  printSpin("Minimum Split Depth", 6, 4, 10);
  if (tablebasesLoaded) {
    std::printf("option name GaviotaTbPath type string default %s\n", MORVANE_DEFAULT_TABLEBASE_PATH);
    printSpin("GaviotaTbCache", 32, 4, 256);
    std::printf("option name GaviotaTbCompression type combo default cp4 var %s\n",
                "uncompressed var cp1 var cp2 var cp3 var cp4");
    std::printf("option name Tablebase Usage type combo default Only At Root var %s\n",
                "Disable var Only At Root var Everywhere");
  }
  std::printf("option name Clear Hash type button\n");
  std::printf("uciok\n");
}

void handleIsReady(TokenCursor&) {
  applyPendingTablebaseSettings();
  waitUntilTableReady();
  std::printf("readyok\n");
}

void handleUciNewGame(TokenCursor&) {
  resetForNewGame();
  applyPendingTablebaseSettings();
}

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
  if (std::strcmp(word, "moves")) return;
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
  for (int i = 0; i < 6 && !cursor.atEnd(); ++i) appendWord(fen, sizeof fen, cursor.next(), 250);
  setGameFromFen(fen);
}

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
  if (equalsIgnoringCase(name, "Clear Hash")) {
    clearHashTable();
    return;
  }
  if (equalsIgnoringCase(name, "Book File") && hasValue && cursor.atEnd()) {
    setBookFile("");  // an empty value closes the book
    return;
  }
  if (!hasValue || cursor.atEnd()) return;
  char value[1024] = "";
  while (!cursor.atEnd()) {
    const char* part = cursor.next();
    if (*part) appendWord(value, sizeof value, part, sizeof value);
  }
  trimTrailingBlank(value);
  const int number = readInteger(value);

  if (equalsIgnoringCase(name, "Hash")) {
    resizeHashTable(number);
  } else if (equalsIgnoringCase(name, "OwnBook")) {
    setOwnBook(equalsIgnoringCase(value, "true"));
  } else if (equalsIgnoringCase(name, "Book File")) {
    setBookFile(value);
  } else if (equalsIgnoringCase(name, "MultiPV")) {
    settings.multiPv = number < 1 ? 1 : number;
  } else if (equalsIgnoringCase(name, "Threads")) {
    // The threads' tables change: a running search ends first.
    const int count = number < 1 ? 1 : number > MaxThreads ? MaxThreads : number;
    if (count != threadCount.load()) stopSearch();
    setThreadCount(number);
  } else if (equalsIgnoringCase(name, "UCI_Chess960")) {
    settings.chess960 = std::strcmp(value, "true") == 0;
    gameEvalInfo.chess960 = settings.chess960;
  } else if (equalsIgnoringCase(name, "Minimum Split Depth")) {
    stopSearch();  // the threads read the split depths without a lock
    setMinSplitDepth(number);
  } else if (equalsIgnoringCase(name, "GaviotaTbPath")) {
    std::snprintf(settings.tbPath, sizeof settings.tbPath, "%s", value);
    settings.tbSettingsChanged = true;
  } else if (equalsIgnoringCase(name, "GaviotaTbCache")) {
    settings.tbCacheMegabytes = number < 4 ? 4 : number > 256 ? 256 : number;
    settings.tbSettingsChanged = true;
  } else if (equalsIgnoringCase(name, "GaviotaTbCompression")) {
    const char* schemes[5] = {"uncompressed", "cp1", "cp2", "cp3", "cp4"};
    for (int i = 0; i < 5; ++i)
      if (equalsIgnoringCase(value, schemes[i])) settings.tbCompression = i;
    settings.tbSettingsChanged = true;
  } else if (equalsIgnoringCase(name, "Tablebase Usage")) {
    if (equalsIgnoringCase(value, "Disable")) settings.tbUsage = 0;
    else if (equalsIgnoringCase(value, "Only At Root")) settings.tbUsage = 2;
    else if (equalsIgnoringCase(value, "Everywhere")) settings.tbUsage = 3;
  } else if (equalsIgnoringCase(name, "Ponder")) {
    settings.ponder = std::strcmp(value, "true") == 0;
  }
}

void applyPendingTablebaseSettings() {
  if (settings.tbSettingsChanged && tablebasesLoaded) {
    shutdownTablebases();
    initialiseTablebases(tablebaseSettings());
    settings.tbSettingsChanged = false;
  }
}
