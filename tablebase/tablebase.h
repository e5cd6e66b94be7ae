// Endgame tablebases through the Gaviota probing library, loaded at run time
// when it is installed: setup and re-initialisation from the engine's
// settings, the two probes, and the scores and moves made of their answers.
// Without the library every probe fails and the engine plays on without.
#pragma once

#include "board/types.h"

struct Position;
struct PlyState;

// The soname of Debian's build of the library, and the folder where Debian
// installs the files of the default scheme (cp4).
constexpr const char* DefaultTablebaseLibrary = "libgaviotatb.so.1";
#define MORVANE_DEFAULT_TABLEBASE_PATH "/usr/share/gaviotatb/gtb4"

// Probe results.
constexpr int TbDraw = 0, TbWhiteMates = 1, TbBlackMates = 2;

// The engine's tablebase settings, as the library is initialised from them.
struct TablebaseSettings {
  const char* path = "";   // folders separated by ';'
  int cacheMegabytes = 32;
  int compression = 4;     // 0 uncompressed, 1..4 the schemes cp1..cp4
};

extern bool tablebasesLoaded;  // the library is loaded and all its entry points bound
extern int tbMaxPieces;        // most men (kings included) the installed files answer; 1 for none

// Start-up: loads the library and initialises it, with the messages of each
// step. On failure tablebases stay off for the whole run.
void setupTablebases(const TablebaseSettings& settings,
                     const char* libraryName = DefaultTablebaseLibrary);
void initialiseTablebases(const TablebaseSettings& settings);
void shutdownTablebases();
// At exit: shut down and release the library.
void unloadTablebases();
void flushTablebaseCache();
// The folders the library was last given (for checking how a path was cut).
int tablebaseFolderCount();
void resetTablebaseStatistics();

// The hard probes of the position's win/draw/loss result and distance to
// mate. `result` is a library code (draw, White mates, Black mates); any
// other answer of the library counts as a failure. Safe from any thread.
bool probeWdl(const Position& position, int& result);
bool probeDtm(const Position& position, int& result, int& plies);

// The probed position's value for its side to move, as "probe" shows it.
int tablebasePositionValue(const Position& position, int result, int plies);
// A move's value for the side that made it, from a probe of the position
// after the move.
int tablebaseMoveValue(const Position& afterMove, int result, int plies);
// The value of `move` for the side that plays it, from a probe of the
// position after it; -MateScore when the probe fails. `scratch` holds the
// move's record while it is on the board.
int tablebaseValueOfMove(Position& position, Move move, PlyState& scratch);
// The value of the move that led to `afterMove`, when the tablebases cover
// it and answer.
bool scoreRootMove(const Position& afterMove, int& score);
// The legal move with the best tablebase value, the first on ties; 0 when
// none has a value. `scratch` holds the record of each move tried.
Move bestTablebaseMove(Position& position, PlyState& scratch);

// The most men for which the search probes at the root or inside the tree
// under a "Tablebase Usage" bit set (2: root, 1: search); 0 when it does not.
int tablebaseMenAtRoot(int usage);
int tablebaseMenInSearch(int usage);
