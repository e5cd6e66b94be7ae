// The command table, the line splitter and the dispatcher.
#include "engine/commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "engine/board_display.h"
#include "engine/book_building.h"
#include "engine/book_commands.h"
#include "engine/control.h"
#include "engine/epd_commands.h"
#include "engine/handlers.h"
#include "engine/tablebase_commands.h"
#include "platform/platform.h"

char lineBuffer[LineBufferSize];
char programDirectory[256];
char dataDirectory[256];
bool quitRequested = false;
bool runningArguments = false;
std::atomic<bool> uciMode{false};

char* TokenCursor::next() {
  if (position >= length) return text + length;
  while (position < length && text[position] == separator) ++position;
  int start = position;
  while (position < length && text[position] != separator && text[position] != '\n') ++position;
  text[position] = 0;
  ++position;
  return text + start;
}

TokenCursor makeCursor(char* text, char separator) {
  TokenCursor cursor;
  cursor.text = text;
  cursor.length = int(std::strlen(text));
  cursor.separator = separator;
  return cursor;
}

bool equalsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
  return *a == *b;
}

int readInteger(const char* text) {
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  while (*text >= '0' && *text <= '9') {
    if (value < 100000000000LL) value = value * 10 + (*text - '0');
    ++text;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  if (value < -2147483647LL) value = -2147483647LL;
  return int(value);
}

int64_t currentTimeMs() { return platform::wallClockMs(); }

const CommandEntry commandTable[] = {
    {"quit", handleQuit},
    {"uci", handleUci},
    {"go", handleGo},
    {"stop", handleStop},
    {"isready", handleIsReady},
    {"ucinewgame", handleUciNewGame},
    {"position", handlePosition},
    {"setoption", handleSetOption},
    {"ponderhit", handlePonderHit},
    {"wait", handleWait},
    {"perft", handlePerft},
    {"divide", handleDivide},
    {"eval", handleEval},
    {"psq", handlePsq},
    {"see", handleSee},
    {"flip", handleFlip},
    {"epdtest", handleEpdTest},
    {"epdperft", handleEpdPerft},
    {"setboard", handleSetBoard},
    {"probe", handleProbe},
    {"book", handleBook},
    {"makebook", handleMakeBook},
    {"mergebook", handleMergeBook},
    {"bench", handleBench},
    {"?", handleStop},
    {"debug", handleNothing},
    {"register", handleNothing},
#ifdef MORVANE_PARALLEL_STATS
    {"parallel", handleParallel},
#endif
    {"", nullptr},
};

namespace {

// Commands meant for the time a search runs, and those that change nothing.
// Every other command changes or reads the game position or the tables the
// search uses, so a search still running is stopped first (its answer is
// printed).
bool runsDuringSearch(CommandHandler handler) {
  return handler == handleQuit || handler == handleUci || handler == handleGo ||
         handler == handleStop || handler == handleIsReady || handler == handlePonderHit ||
         handler == handleWait || handler == handleNothing;
}

}  // namespace

// "debug" and "register": UCI commands this engine has nothing to do for.
void handleNothing(TokenCursor&) {}

void dispatchCommand(char* text) { dispatchCommand(text, commandTable); }

void dispatchCommand(char* text, const CommandEntry* table) {
  TokenCursor cursor = makeCursor(text, ' ');
  const char* word = cursor.next();
  for (const CommandEntry* entry = table; entry->handler; ++entry)
    if (equalsIgnoringCase(word, entry->name)) {
      if (!runsDuringSearch(entry->handler)) raiseStopAndWait();
      entry->handler(cursor);
      return;
    }
  // A word that cannot be a move is answered without disturbing a search; a
  // move changes the game, so the search ends first.
  if (!hasMoveShape(word)) {
    std::printf("invalid move or command: %s\n", word);
    return;
  }
  raiseStopAndWait();
  if (Move move = parseLegalMove(game.position, word)) {
    applyGameMove(game, move);
    return;
  }
  std::printf("invalid move or command: %s\n", word);
}

void executeLine() { executeLine(commandTable); }

void executeLine(const CommandEntry* table) {
  if (!lineBuffer[0] && !uciMode) {
    display(game.position);
    std::printf("\n");
    return;
  }
  TokenCursor commands = makeCursor(lineBuffer, '#');
  while (!commands.atEnd()) {
    char* command = commands.next();
    // Leading and trailing runs of '#' leave empty pieces: they are no commands.
    if (*command) dispatchCommand(command, table);
  }
}
