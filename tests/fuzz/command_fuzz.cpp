// The command loop's line splitter and dispatcher on arbitrary lines, over
// a sandboxed vocabulary: the commands that only read or change the game
// position and harmless settings. Nothing that searches, writes or reads
// files, changes the thread count or the hash table runs; path counts are
// held to two plies. Words that are no command are tried as moves, as the
// console does. The game position must stay whole after every line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/game.h"
#include "engine/commands.h"
#include "engine/handlers.h"
#include "fuzz_support.h"
#include "search/threads.h"

namespace {

constexpr int MostPathDepth = 2;
// Lines as the console's reader cut them before it read lines whole; longer
// ones add nothing the splitter has not met at this length.
constexpr size_t MostLineLength = 4094;
constexpr int MostLines = 64;

// The text the handler has not read yet, as a cursor of its own.
struct RestOfLine {
  std::string text;
  TokenCursor cursor;
  explicit RestOfLine(const TokenCursor& from)
      : text(from.position < from.length
                 ? std::string(from.text + from.position, size_t(from.length - from.position))
                 : std::string()) {
    cursor = makeCursor(text.data(), ' ');
  }
};

void countPathsWithin(TokenCursor& cursor, CommandHandler handler) {
  RestOfLine rest(cursor);
  char* word = rest.cursor.next();
  if (readInteger(word) > MostPathDepth) return;
  TokenCursor depth = makeCursor(word, ' ');
  handler(depth);
}

void perftWithin(TokenCursor& cursor) { countPathsWithin(cursor, handlePerft); }
void divideWithin(TokenCursor& cursor) { countPathsWithin(cursor, handleDivide); }

// The option name as handleSetOption puts it together: the words between
// "name" and "value", joined by single blanks.
std::string optionName(TokenCursor cursor) {
  const char* word = "";
  while (!cursor.atEnd()) {
    word = cursor.next();
    if (equalsIgnoringCase(word, "name")) break;
  }
  std::string name;
  while (!cursor.atEnd()) {
    word = cursor.next();
    if (equalsIgnoringCase(word, "value")) break;
    name += word;
    name += ' ';
  }
  if (!name.empty()) name.pop_back();
  return name;
}

void setHarmlessOption(TokenCursor& cursor) {
  // Short enough that the handler cuts no word off and sees the name read here.
  if (cursor.length - cursor.position > 200) return;
  RestOfLine rest(cursor);
  const std::string name = optionName(rest.cursor);
  for (const char* allowed :
       {"MultiPV", "UCI_Chess960", "Ponder", "OwnBook", "Minimum Split Depth"})
    if (equalsIgnoringCase(name.c_str(), allowed)) {
      handleSetOption(cursor);
      return;
    }
}

const CommandEntry sandboxTable[] = {
    {"uci", handleUci},
    {"isready", handleIsReady},
    {"stop", handleStop},
    {"?", handleStop},
    {"ponderhit", handlePonderHit},
    {"ucinewgame", handleUciNewGame},
    {"position", handlePosition},
    {"setboard", handleSetBoard},
    {"setoption", setHarmlessOption},
    {"perft", perftWithin},
    {"divide", divideWithin},
    {"eval", handleEval},
    {"psq", handlePsq},
    {"see", handleSee},
    {"flip", handleFlip},
    {"", nullptr},
};

bool setUp() {
  buildTablesOnce();
  // The handlers print; libFuzzer reports on the error stream.
  if (!std::freopen("/dev/null", "w", stdout)) return false;
  setThreadCount(1);  // the evaluation tables of "eval"
  resetGame(game);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  require(ready, "the sandbox is set up");
  resetGame(game);
  uciMode = false;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  for (int lines = 0; at <= input.size() && lines < MostLines; ++lines) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(at, end - at);
    at = end + 1;
    if (line.size() > MostLineLength) line.resize(MostLineLength);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    static_assert(sizeof lineBuffer > MostLineLength, "a line fits the buffer");
    std::memcpy(lineBuffer, line.c_str(), line.size() + 1);
    executeLine(sandboxTable);
    require(isConsistent(game.position), "the game position is whole after a line");
  }
  return 0;
}
