// What the fuzz targets share: the start-up tables built once, a position
// with its own records, the legal-move test by the generator's own list,
// and the check that turns a broken invariant into a reported crash.
#pragma once

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "engine/startup.h"

inline void buildTablesOnce() {
  static const bool built = (initTables(), true);
  (void)built;
}

// libFuzzer keeps the input that made the target abort.
inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The input as a read-only file over a copy of its bytes: fmemopen reads the
// buffer in place, so the copy lives as long as this record. Null for an
// empty input, which fmemopen refuses.
struct InputFile {
  std::vector<char> bytes;
  std::FILE* open(const uint8_t* data, size_t size) {
    if (size == 0) return nullptr;
    bytes.assign(data, data + size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    require(file != nullptr, "the input opens as a file");
    return file;
  }
};

struct FuzzBoard {
  Position position;
  PlyState records[600];

  FuzzBoard() { setStartPosition(position, &records[0]); }
  PlyState& nextRecord() { return records[position.state - records + 1]; }
};

// The generator's list is the reference: a reader may accept a move only
// when it is one of these, with every field of its code the same.
inline bool isGeneratedLegal(const Position& position, Move move) {
  MoveEntry list[MaxMoves];
  generateLegal(position, list);
  for (const MoveEntry* e = list; e->move; ++e)
    if (e->move == move) return true;
  return false;
}
