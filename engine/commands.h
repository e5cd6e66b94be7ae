// The command loop's vocabulary: the in-place word splitter every handler
// reads its arguments with, and the table that maps command words to handlers.
#pragma once

#include <atomic>
#include <cstdint>

struct TokenCursor {
  char* text = nullptr;
  int length = 0;
  int position = 0;
  char separator = ' ';

  bool atEnd() const { return position >= length; }
  // The next word, cut out in place; runs of separators count as one, and
  // reading past the last word yields empty words.
  char* next();
};

TokenCursor makeCursor(char* text, char separator);

using CommandHandler = void (*)(TokenCursor& cursor);
struct CommandEntry {
  const char* name;
  CommandHandler handler;
};
extern const CommandEntry commandTable[];

// One input line, read whole: a GUI may send a long game as one "position"
// line. Untouched pages of the array cost nothing.
constexpr int LineBufferSize = 1 << 20;
extern char lineBuffer[LineBufferSize];
extern char programDirectory[256];
// Where an installed engine keeps its data (the default book), found from
// programDirectory; empty when that does not fit.
extern char dataDirectory[256];
extern bool quitRequested;
extern bool runningArguments;  // the command-line arguments are being run as a line
extern std::atomic<bool> uciMode;  // read by the engine thread when it reports

void executeLine();
void dispatchCommand(char* text);
// The same over another vocabulary (the fuzz target's sandboxed one); the
// forms above use commandTable.
void executeLine(const CommandEntry* table);
void dispatchCommand(char* text, const CommandEntry* table);
int64_t currentTimeMs();
bool equalsIgnoringCase(const char* a, const char* b);
// Leading decimal digits with an optional sign; 0 when there are none.
int readInteger(const char* text);
