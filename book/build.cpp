// The book build table and the writer of native books.
#include "book/build.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "book/book.h"

namespace {

constexpr uint32_t MostGames = 32768;  // beyond it a position's counts are halved
constexpr uint32_t MostPoints = 65535;

// Rounds up, so a count of 1 stays 1: 3 games and 5 points become 2 and 3.
void halve(std::vector<BookBuildMove>& moves) {
  for (BookBuildMove& m : moves) {
    m.games = (m.games + 1) / 2;
    m.points = (m.points + 1) / 2;
  }
}

// Points are 2 per win, so points / games * 0.5 is the score fraction: 4 points in 3 games give
// 0.67, which passes a minScore of 50. A move with no points never passes.
bool passes(const BookBuildMove& m, const BookFilter& filter) {
  if (m.games < uint32_t(filter.minGames) || m.points == 0) return false;
  return float(m.points) / float(m.games) * 0.5f >= float(filter.minScore) * 0.01f;
}

}  // namespace

void addBookEntry(BookBuildTable& table, uint64_t key, Move move, int games, int points) {
  std::vector<BookBuildMove>& moves = table.positions[key];
  for (BookBuildMove& m : moves) {
    if (m.move != move) continue;
    m.games += uint32_t(games);
    m.points += uint32_t(points);
    // The whole position is halved, not just this move, so its moves keep their proportions to
    // each other.
    if (m.games > MostGames || m.points > MostPoints) halve(moves);
    return;
  }
  moves.push_back(BookBuildMove{move, uint32_t(games), uint32_t(points)});
  ++table.entryCount;
}

BookWriteResult writeBook(const BookBuildTable& table, const char* name, const BookFilter& filter) {
  BookWriteResult result;
  std::FILE* file = std::fopen(name, "wb");
  if (!file) {
    result.error = errno;
    return result;
  }
  result.created = true;
  std::vector<uint64_t> keys;
  keys.reserve(table.positions.size());
  for (const auto& position : table.positions) keys.push_back(position.first);
  // The map has no order, and the reader bisects the file, so keys must be written ascending.
  std::sort(keys.begin(), keys.end());
  for (const uint64_t key : keys) {
    bool written = false;
    for (const BookBuildMove& m : table.positions.at(key)) {
      if (!passes(m, filter)) continue;
      uint8_t bytes[BookEntryBytes];
      // With uniform, each passing move gets weight 1, so the reader's weighted choice becomes
      // even.
      encodeNativeEntry(BookEntry{key, m.move, uint16_t(filter.uniform ? 1 : m.points)}, bytes);
      std::fwrite(bytes, 1, sizeof bytes, file);
      ++result.entries;
      written = true;
    }
    if (written) ++result.positions;
  }
  std::fclose(file);
  return result;
}
