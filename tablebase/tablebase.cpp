// Loading the tablebase library, and initialising it from the settings.
#include "tablebase/tablebase.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "tablebase/library.h"
#include "tablebase/library_state.h"

bool tablebasesLoaded = false;
int tbMaxPieces = 1;
TablebaseLibrary tablebaseLibrary;

namespace {

const char** tbPathList = nullptr;

// The longest folder name the library is given. Its start-up report writes
// each folder, after a prefix of up to ten characters, into a 280-byte
// buffer on its stack: found by trying, 270 characters and more overwrite
// what lies beyond it and 286 crash. The file names it builds from a folder
// have room for about 4,100.
constexpr size_t MaxFolderLength = 256;

// Cuts the setting at ';' and adds each folder; runs of ';' add nothing. A
// folder the library cannot take is left out, with a message.
void addFolders(const char* path) {
  char folder[1024];
  while (*path) {
    while (*path == ';') ++path;
    const size_t length = std::strcspn(path, ";");
    if (length == 0) break;
    if (length > MaxFolderLength) {
      std::printf("GTB folder ignored, longer than %d characters: %.40s...\n", int(MaxFolderLength),
                  path);
    } else {
      std::memcpy(folder, path, length);
      folder[length] = 0;
      tbPathList = tablebaseLibrary.tbpaths_add(tbPathList, folder);
    }
    path += length;
  }
}

// The most men the installed files answer. Only the library's success flag
// counts here: the three-man test position is illegal (the rook checks with
// White to move), which the library answers "forbidden" exactly when it has
// the file.
int availablePieces() {
  static const unsigned whiteSquares[3][4] = {
      {0, 1, 8, TbNoSquare}, {0, 1, TbNoSquare}, {0, 1, TbNoSquare}};
  static const unsigned char whitePieces[3][4] = {{6, 4, 1, 0}, {6, 4, 0}, {6, 4, 0}};
  static const unsigned blackSquares[3][3] = {
      {7, 6, TbNoSquare}, {7, 6, TbNoSquare}, {7, TbNoSquare}};
  static const unsigned char blackPieces[3][3] = {{6, 4, 0}, {6, 4, 0}, {6, 0}};
  for (int test = 0; test < 3; ++test) {
    unsigned result = 0;
    if (tablebaseLibrary.tb_probe_WDL_hard(0, TbNoSquare, 0, whiteSquares[test], blackSquares[test],
                                           whitePieces[test], blackPieces[test], &result))
      return 5 - test;
  }
  return 1;
}

void printFoldersWithoutTables() {
  if (!tbPathList || !tbPathList[0]) {
    std::printf("GTB no tables found: no folder given\n");
    return;
  }
  std::printf("GTB no tables found in ");
  for (int i = 0; tbPathList[i]; ++i) std::printf(i ? ";%s" : "%s", tbPathList[i]);
  std::printf("\n");
}

}  // namespace

void setupTablebases(const TablebaseSettings& settings, const char* libraryName) {
  int error = 0;
  void* handle = platform::loadLibrary(libraryName, &error);
  if (!handle) {
    std::printf("GTB dll not found (%d)\n\n", error);
    return;
  }
  char fileName[257];
  platform::libraryFileName(handle, fileName, sizeof fileName);
  std::printf("GTB DLL\n  %s\n", fileName);
  if (const char* missing = bindTablebaseLibrary(handle, tablebaseLibrary)) {
    std::printf("Entry point %s not found!\n\n", missing);
    platform::freeLibrary(handle);
    tablebaseLibrary = TablebaseLibrary{};
    return;
  }
  tablebasesLoaded = true;
  platform::prefaultLibraryData(handle);
  initialiseTablebases(settings);
}

void initialiseTablebases(const TablebaseSettings& settings) {
  if (!tablebasesLoaded) return;
  const TablebaseLibrary& l = tablebaseLibrary;
  tbPathList = l.tbpaths_init();
  addFolders(settings.path);
  l.tb_init(1, settings.compression, tbPathList);
  l.tbcache_init(size_t(settings.cacheMegabytes) * 1048576, 96);
  std::printf(l.tb_is_initialized() ? "GTB Init OK\n" : "GTB Init FAILED\n");
  tbMaxPieces = availablePieces();
  // The library initialises even without a single file: say what it found.
  if (tbMaxPieces > 1) std::printf("GTB tables found for up to %d men\n", tbMaxPieces);
  else printFoldersWithoutTables();
  std::printf("\n");
}

void shutdownTablebases() {
  if (!tablebasesLoaded) return;
  tablebaseLibrary.tbcache_done();
  tablebaseLibrary.tb_done();
  tbPathList = tablebaseLibrary.tbpaths_done(tbPathList);
}

void unloadTablebases() {
  if (!tablebasesLoaded) return;
  shutdownTablebases();
  platform::freeLibrary(tablebaseLibrary.handle);
  tablebaseLibrary = TablebaseLibrary{};
  tablebasesLoaded = false;
  tbMaxPieces = 1;
}

int tablebaseFolderCount() {
  int count = 0;
  if (tablebasesLoaded && tbPathList)
    while (tbPathList[count]) ++count;
  return count;
}

void flushTablebaseCache() {
  if (tablebasesLoaded) tablebaseLibrary.tbcache_flush();
}

void resetTablebaseStatistics() {
  if (tablebasesLoaded) tablebaseLibrary.tbstats_reset();
}

int tablebaseMenAtRoot(int usage) { return tablebasesLoaded && (usage & 2) ? tbMaxPieces : 0; }
int tablebaseMenInSearch(int usage) { return tablebasesLoaded && (usage & 1) ? tbMaxPieces : 0; }
