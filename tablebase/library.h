// The Gaviota tablebase probing library as the engine sees it: its entry
// points bound by name from the shared library, and the codes it speaks.
// The declarations are our own, so that neither the library nor its header
// is needed to build.
#pragma once

#include <cstddef>

// Library codes: squares a1 = 0 .. h8 = 63 with 64 for none; piece types
// pawn 1 .. king 6 with 0 ending a list; castling bits as below. Result
// codes are those of tablebase.h; anything else (the library also returns
// "forbidden" for illegal positions) is no answer.
constexpr unsigned TbNoSquare = 64;
constexpr unsigned TbWhiteShort = 8, TbWhiteLong = 4, TbBlackShort = 2, TbBlackLong = 1;

struct TablebaseLibrary {
  using Init = char* (*)(int verbosity, int compressionScheme, const char** paths);
  using Done = void (*)();
  using Probe = int (*)(unsigned side, unsigned epSquare, unsigned castling,
                        const unsigned* whiteSquares, const unsigned* blackSquares,
                        const unsigned char* whitePieces, const unsigned char* blackPieces,
                        unsigned* result, unsigned* plies);
  using ProbeWdl = int (*)(unsigned side, unsigned epSquare, unsigned castling,
                           const unsigned* whiteSquares, const unsigned* blackSquares,
                           const unsigned char* whitePieces, const unsigned char* blackPieces,
                           unsigned* result);
  using Query = int (*)();
  using CacheInit = int (*)(size_t bytes, int wdlFraction);
  using Stats = void (*)(void* statistics);
  using PathsInit = const char** (*)();
  using PathsAdd = const char** (*)(const char** paths, const char* folder);
  using PathsDone = const char** (*)(const char** paths);
  using PathsMain = const char* (*)();

  void* handle = nullptr;
  Init tb_init = nullptr;
  Init tb_restart = nullptr;
  Done tb_done = nullptr;
  Probe tb_probe_soft = nullptr;
  Probe tb_probe_hard = nullptr;
  ProbeWdl tb_probe_WDL_soft = nullptr;
  ProbeWdl tb_probe_WDL_hard = nullptr;
  Query tb_is_initialized = nullptr;
  CacheInit tbcache_init = nullptr;
  Done tbcache_done = nullptr;
  Query tbcache_is_on = nullptr;
  Done tbcache_flush = nullptr;
  Stats tbstats_get = nullptr;
  Done tbstats_reset = nullptr;
  PathsInit tbpaths_init = nullptr;
  PathsAdd tbpaths_add = nullptr;
  PathsDone tbpaths_done = nullptr;
  PathsMain tbpaths_getmain = nullptr;
};

// Binds every entry point of the loaded `handle` in the library's documented
// order. Returns null when all are bound, else the name of the first missing.
const char* bindTablebaseLibrary(void* handle, TablebaseLibrary& library);
