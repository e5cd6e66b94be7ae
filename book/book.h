// Opening books: one reader interface over the native format (keys are the
// engine's position keys, moves its own codes) and the Polyglot format. A
// book is never loaded into memory: a lookup bisects the file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/position.h"

// 16 bytes in the file; in memory after decoding: host-order key, engine
// move, weight.
struct BookEntry {
  uint64_t key = 0;
  uint32_t move = 0;
  uint16_t weight = 0;
  uint16_t unused = 0;
};

// The native record: key, move and weight little-endian, then two spare
// bytes, written as zero and never read for play.
constexpr int BookEntryBytes = 16;
void encodeNativeEntry(const BookEntry& entry, uint8_t* bytes);
void decodeNativeEntry(const uint8_t* bytes, BookEntry& entry);

struct BookMove {
  Move move = 0;
  uint32_t weight = 0;
};

constexpr int MaxBookMoves = 255;

struct BookReader {
  const Position* position = nullptr;  // the position being looked up
  uint64_t entryCount = 0;
  std::FILE* file = nullptr;
  char fileName[256] = "";

  virtual ~BookReader();
  virtual uint64_t positionKey(const Position& position) const = 0;
  // From the 16 bytes as read to the in-memory form.
  virtual void decodeEntry(const uint8_t* bytes, BookEntry& entry) const = 0;
  virtual const char* formatName() const = 0;

  bool openFile(const char* name);
  void close();
  bool seekEntry(uint64_t index);
  bool readEntry(BookEntry& entry);
};

struct NativeBookReader : BookReader {
  uint64_t positionKey(const Position& position) const override;
  void decodeEntry(const uint8_t* bytes, BookEntry& entry) const override;
  const char* formatName() const override { return "native"; }
};

struct PolyglotBookReader : BookReader {
  uint64_t positionKey(const Position& position) const override;
  void decodeEntry(const uint8_t* bytes, BookEntry& entry) const override;
  const char* formatName() const override { return "polyglot"; }
};

// The engine's book, open, or null. Readers of other books (a merge's
// inputs) leave it alone.
extern BookReader* bookInPlay;

// Opens a book for play, replacing the current one. When the name alone
// does not open, each of `directories` (null-terminated list, each ending in
// its separator; may be null) is tried as a prefix in turn. Prints the path
// it opened and what it found there.
bool loadBook(const char* name, const Position& startPosition, const char* const* directories);
void closeBook();
// The legal book moves of the position with their weights, in file order;
// the list ends with a zero pair.
int findBookMoves(BookReader& reader, const Position& position, BookMove* list);
// A weighted choice among the book moves; `random15` is uniform in 0..32767.
Move chooseBookMove(BookReader& reader, const Position& position, uint32_t random15);
