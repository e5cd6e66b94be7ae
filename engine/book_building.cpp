// "makebook" and "mergebook": native books from a PGN collection, and two
// native books merged into a third.
#include "engine/book_building.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "book/build.h"
#include "platform/line_reader.h"
#include "book/pgn.h"
#include "engine/commands.h"

namespace {

enum SideFilter { BothSides, WhiteOnly, BlackOnly };

struct MakeBookOptions {
  int maxPly = 20;
  SideFilter side = BothSides;
  BookFilter filter;
};

// The words after the two file names; false (with the message printed) on
// a word the command does not know or one without its value.
bool readMakeBookOptions(TokenCursor& cursor, MakeBookOptions& options) {
  while (!cursor.atEnd()) {
    const char* word = cursor.next();
    if (!*word) continue;
    if (!std::strcmp(word, "uniform")) {
      options.filter.uniform = true;
    } else if (!std::strcmp(word, "whiteonly")) {
      options.side = WhiteOnly;
    } else if (!std::strcmp(word, "blackonly")) {
      options.side = BlackOnly;
    } else {
      if (cursor.atEnd()) {
        std::printf("missing value for: %s\n", word);
        return false;
      }
      const int value = readInteger(cursor.next());
      if (!std::strcmp(word, "maxply")) options.maxPly = value;
      else if (!std::strcmp(word, "mingames")) options.filter.minGames = value;
      else if (!std::strcmp(word, "minscore")) options.filter.minScore = value;
      else {
        std::printf("unknown argument: %s\n", word);
        return false;
      }
    }
  }
  return true;
}

bool sideAllowed(SideFilter filter, int side) {
  return filter == BothSides || (filter == WhiteOnly) == (side == White);
}

// Games read, and those that start from a set-up position: replayed from
// their FEN tag, or skipped when it is missing or not a legal position.
struct BuildCounts {
  int games = 0;
  int fromSetup = 0;
  int skipped = 0;
};

// Replays one game on the builder's own position and records its moves.
void addGame(PgnReader& reader, int result, const MakeBookOptions& options, BookBuildTable& table,
             std::vector<PlyState>& records, BuildCounts& counts) {
  Position position;
  setStartPosition(position, &records[0]);
  if (reader.setUp) {
    if (reader.setupFen.empty() || !setFen(position, reader.setupFen.c_str())) {
      ++counts.skipped;
      return;
    }
    ++counts.fromSetup;
  }
  int e = result;
  Move move;
  for (int ply = 0; nextMove(reader, position, move); ++ply) {
    if (sideAllowed(options.side, position.sideToMove))
      addBookEntry(table, position.state->key, move, 1, e + 1);
    makeMove(position, move, records[position.ply + 1]);
    computeAttacks(position);
    e = -e;
    // Tested after the move: even "maxply 0" records each first move.
    if (ply + 1 >= options.maxPly || position.ply + 2 >= int(records.size()) ||
        position.historyCount + 2 >= KeyHistorySize)
      break;
  }
}

void printProgress(const BookBuildTable& table, const BuildCounts& counts) {
  std::printf("\rProcessing... %lld entries from %d games", (long long)table.entryCount,
              counts.games);
}

void buildBook(const char* pgnName, const char* bookName, const MakeBookOptions& options) {
  PgnReader reader;
  if (!openPgn(reader, pgnName)) {
    std::printf("Error reading \"%s\"\n", pgnName);
    return;
  }
  std::printf("\nInput: \"%s\"   MaxPly: %d   MinGames: %d   MinScore: %d\n", pgnName,
              options.maxPly, options.filter.minGames, options.filter.minScore);
  BookBuildTable table;
  std::vector<PlyState> records(KeyHistorySize);
  BuildCounts counts;
  int result = 0;
  int64_t lastProgress = currentTimeMs();
  while (readGame(reader, result)) {
    ++counts.games;
    addGame(reader, result, options, table, records, counts);
    if (currentTimeMs() - lastProgress > 100) {
      printProgress(table, counts);
      lastProgress = currentTimeMs();
    }
  }
  printProgress(table, counts);
  if (counts.fromSetup || counts.skipped)
    std::printf(" (%d replayed from their FEN tag, %d skipped without a legal FEN)",
                counts.fromSetup, counts.skipped);
  if (reader.longLinesSkipped)
    std::printf(" (%ld lines longer than %zu characters read as empty)", reader.longLinesSkipped,
                MaxLineLength);
  std::printf("\n");
  closePgn(reader);
  const BookWriteResult written = writeBook(table, bookName, options.filter);
  if (!written.created) {
    std::printf("Error creating output file \"%s\", errno=%d\n\n", bookName, written.error);
    return;
  }
  std::printf("->%s [%lld positions, %lld entries, %lld bytes total]\n\n", bookName,
              (long long)written.positions, (long long)written.entries,
              (long long)(16 * written.entries));
}

bool sameFile(const char* a, const char* b) {
  if (!std::strcmp(a, b)) return true;
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void writeEntry(std::FILE* out, const BookEntry& e) {
  uint8_t bytes[BookEntryBytes];
  encodeNativeEntry(e, bytes);
  std::fwrite(bytes, 1, sizeof bytes, out);
}

// One input of a merge: its current entry, checked to keep the key order.
struct MergeInput {
  NativeBookReader reader;
  BookEntry entry;
  bool has = false;
  bool started = false;
  bool unsorted = false;
};

bool advance(MergeInput& in) {
  const uint64_t previous = in.entry.key;
  in.has = in.reader.readEntry(in.entry);
  if (in.has && in.started && in.entry.key < previous) {
    in.unsorted = true;
    in.has = false;
  }
  in.started = true;
  return in.has;
}

// Every entry of the first book, and those of the second whose position the
// first book does not have, in key order. Returns the entries skipped.
int64_t mergeEntries(MergeInput& first, MergeInput& second, std::FILE* out) {
  int64_t skipped = 0;
  advance(first);
  advance(second);
  while (first.has && second.has) {
    if (first.entry.key < second.entry.key) {
      writeEntry(out, first.entry);
      advance(first);
    } else if (second.entry.key < first.entry.key) {
      writeEntry(out, second.entry);
      advance(second);
    } else {
      ++skipped;
      advance(second);
    }
  }
  for (; first.has; advance(first)) writeEntry(out, first.entry);
  for (; second.has; advance(second)) writeEntry(out, second.entry);
  return skipped;
}

}  // namespace

void handleMakeBook(TokenCursor& cursor) {
  const char* pgnName = cursor.atEnd() ? "" : cursor.next();
  const char* bookName = cursor.atEnd() ? "" : cursor.next();
  if (!*pgnName || !*bookName) {
    std::printf("syntax:\n\n");
    std::printf(
        "makebook <file_name.pgn> <book_name.mbk> mingames <n> maxply <m>\n  minscore <x> "
        "[whiteonly | blackonly] [uniform]\n\n");
    return;
  }
  MakeBookOptions options;
  if (!readMakeBookOptions(cursor, options)) return;
  buildBook(pgnName, bookName, options);
}

void handleMergeBook(TokenCursor& cursor) {
  std::vector<std::string> names;
  while (!cursor.atEnd()) {
    const char* word = cursor.next();
    if (*word) names.push_back(word);
  }
  if (names.size() != 3) {
    std::printf("syntax:\n\n");
    std::printf("mergebook <book1.mbk> <book2.mbk> <output.mbk>\n\n");
    return;
  }
  const char *a = names[0].c_str(), *b = names[1].c_str(), *output = names[2].c_str();
  std::printf("\n\"%s\" + \"%s\" -> \"%s\"\n\n", a, b, output);
  closeBook();  // as documented, a merge leaves no book in play: "Book File" opens one again
  // Creating the output would truncate an input before it is read.
  if (sameFile(output, a) || sameFile(output, b)) {
    std::printf("Error: the output \"%s\" is one of the inputs\n\n", output);
    return;
  }
  MergeInput first, second;
  if (!first.reader.openFile(a) || !second.reader.openFile(b)) return;
  std::FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::printf("Error creating output file\n");
    return;
  }
  const int64_t skipped = mergeEntries(first, second, out);
  std::fclose(out);
  if (first.unsorted || second.unsorted) {
    std::printf("\"%s\" is not sorted by key: nothing written\n\n", first.unsorted ? a : b);
    std::remove(output);
    return;
  }
  if (skipped) std::printf("%lld entries skipped", (long long)skipped);
  std::printf("... done\n\n");
}
