// Start-up (banner, tables, engine thread), the command loop over standard
// input, and shutdown.
#include "engine/startup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/game.h"
#include "board/keys.h"
#include "board/position.h"
#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/report.h"
#include "engine/handlers.h"
#include "engine/random.h"
#include "engine/tablebase_commands.h"
#include "eval/bitbases.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "platform/line_reader.h"
#include "platform/platform.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

const char* const EngineVersion = MORVANE_VERSION;  // the project's version in CMakeLists.txt
#ifdef MORVANE_SSE4
const char* const BuildSuffix = " SSE4";
#else
const char* const BuildSuffix = "";
#endif
const char* const AuthorName = "Osgrave";

void initTables() {
  initLetterToPiece();
  initAttackTables();
  initKeys();
  initPsq();
  initCaptureKeys();
  initRecognizers();
  initBitbases();
  initEvaluation();
  initSearchTables();
}

namespace {

// `directory` (ending in '/') joined with the relative path `relative`, each
// leading ".." taking one folder off; the result ends in '/'. Empty when it
// does not fit.
void joinRelative(const char* directory, const char* relative, char* out, size_t capacity) {
  std::string path = directory;
  std::string rest = relative;
  while (rest.compare(0, 2, "..") == 0 && (rest.size() == 2 || rest[2] == '/')) {
    rest.erase(0, rest.size() > 2 ? 3 : 2);
    const size_t cut = path.size() > 1 ? path.rfind('/', path.size() - 2) : std::string::npos;
    if (cut != std::string::npos) path.erase(cut + 1);
  }
  path += rest;
  if (!path.empty() && path.back() != '/') path += '/';
  out[0] = 0;
  if (path.size() < capacity) std::memcpy(out, path.c_str(), path.size() + 1);
}

}  // namespace

// The data folder is MORVANE_DATA_FROM_PROGRAM (set by the build from the
// install layout) relative to the program's folder.
void findProgramFolders(const char* argumentZero) {
  char path[4096];
  platform::programPath(argumentZero, path, sizeof path);
  // The directory with its separator; a path too long for the field leaves it empty.
  programDirectory[0] = 0;
  dataDirectory[0] = 0;
  const char* slash = std::strrchr(path, '/');
  size_t length = slash ? size_t(slash - path) + 1 : 0;
  if (length < sizeof programDirectory) {
    std::memcpy(programDirectory, path, length);
    programDirectory[length] = 0;
    if (length) joinRelative(programDirectory, MORVANE_DATA_FROM_PROGRAM, dataDirectory,
                             sizeof dataDirectory);
  }
}

namespace {

// Joins the arguments with single blanks; text that does not fit is cut off.
void joinArguments(int count, char** arguments) {
  lineBuffer[0] = 0;
  size_t used = 0;
  for (int i = 1; i < count; ++i) {
    int written = std::snprintf(lineBuffer + used, sizeof lineBuffer - used, i > 1 ? " %s" : "%s",
                                arguments[i]);
    if (written < 0 || used + size_t(written) >= sizeof lineBuffer - 1) {
      lineBuffer[sizeof lineBuffer - 1] = 0;
      break;
    }
    used += size_t(written);
  }
}

static_assert(MaxLineLength < size_t(LineBufferSize), "a whole line fits the command buffer");

// Reads the next command line into the command buffer. A line too long to
// keep is refused as a whole: running a cut piece of it could play a stray
// move or command.
LineRead readCommandLine() {
  static std::string line;  // keeps its capacity from line to line
  const LineRead read = readBoundedLine(stdin, line);
  lineBuffer[0] = 0;
  if (read == LineRead::TooLong) std::printf("line longer than %zu bytes ignored\n", MaxLineLength);
  if (read == LineRead::Line) std::memcpy(lineBuffer, line.c_str(), line.size() + 1);
  return read;
}

}  // namespace

void startUp(int argumentCount, char** arguments) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("Morvane Chess v%s 64-bit%s\n", EngineVersion, BuildSuffix);
  std::printf("by %s\n\n", AuthorName);
  findProgramFolders(argumentCount > 0 ? arguments[0] : "");
  // Three parts of the start-up that do not depend on each other run side by
  // side: the engine's own tables; the hash table (whose pages are mapped
  // from now on), the search threads and their tables; and, the longest, the
  // tablebase library loading and building its indexes. Only the last prints
  // anything, so the messages keep their order (the table holds its line
  // back until reportReservedTable; only a failure to allocate the threads'
  // tables may print among the library's lines).
  auto setUpTables = [](void*) {
    initTables();
    initOrderingTables(128);
  };
  auto setUpThreads = [](void*) {
    reserveTable(64);
    setThreadCount(defaultThreadCount());
    createThreads();
  };
  platform::ThreadHandle* tables = platform::startThread(setUpTables, nullptr);
  platform::ThreadHandle* threads = platform::startThread(setUpThreads, nullptr);
  setupTablebases(tablebaseSettings());
  if (tables) platform::joinThread(tables);
  else setUpTables(nullptr);
  if (threads) platform::joinThread(threads);
  else setUpThreads(nullptr);
  joinArguments(argumentCount, arguments);
}

void runCommandLoop() {
  reportReservedTable();
  startEngine();
  std::printf("Eval cache: %9d entries of %2d bytes = %4d KB total\n", 32768, 8, 256);
  std::printf("Pawn hash : %9d entries of %2d bytes = %4d MB total\n", 65536, 24, 1);
  std::printf("\n%d cpu(s) detected\n\n", threadCount.load());
  openDefaultBook();
  std::printf("\n");
  if (lineBuffer[0]) {
    runningArguments = true;
    executeLine();
    runningArguments = false;
  }
  for (LineRead read; !quitRequested && (read = readCommandLine()) != LineRead::End;)
    if (read == LineRead::Line) executeLine();
}

void shutDown() {
  shutdownEngine();
  releaseTable();
  freeThreadTables();
  unloadTablebases();
}
