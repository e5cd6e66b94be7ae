// Building native books: every (position, move) pair of a game collection
// with the games that played it and the points the side to move scored,
// filtered and written sorted by key.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/types.h"

struct BookBuildMove {
  Move move = 0;
  uint32_t games = 0;
  uint32_t points = 0;  // 2 per win, 1 per draw, 0 per loss
};

// The moves of each position in the order they first appeared. Totals never
// pass 16 bits: a position whose counts would is halved as a whole.
struct BookBuildTable {
  std::unordered_map<uint64_t, std::vector<BookBuildMove>> positions;
  int64_t entryCount = 0;
};

struct BookFilter {
  int minGames = 1;
  int minScore = 0;  // percent
  bool uniform = false;
};

void addBookEntry(BookBuildTable& table, uint64_t key, Move move, int games, int points);

struct BookWriteResult {
  bool created = false;
  int error = 0;  // errno when the file could not be created
  int64_t positions = 0, entries = 0;
};
BookWriteResult writeBook(const BookBuildTable& table, const char* name, const BookFilter& filter);
