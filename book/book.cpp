// Book readers: opening and reading book files (native and Polyglot), and
// looking positions up by bisection. A book file is untrusted input: every
// read is checked, and every move found is tested for legality.
#include "book/book.h"

#include <cstring>

#include "board/legality.h"
#include "book/polyglot.h"

BookReader* bookInPlay = nullptr;

namespace {

uint64_t readBigEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

uint64_t readLittleEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void putLittleEndian(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

// The lowest index whose key is not below `key`, or entryCount; a read
// error ends the search as if the rest held larger keys.
uint64_t lowerBound(BookReader& reader, uint64_t key) {
  uint64_t low = 0, high = reader.entryCount;
  BookEntry entry;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (!reader.seekEntry(middle) || !reader.readEntry(entry)) return reader.entryCount;
    if (entry.key < key) low = middle + 1;
    else high = middle;
  }
  return low;
}

}  // namespace

BookReader::~BookReader() { close(); }

bool BookReader::openFile(const char* name) {
  close();
  std::snprintf(fileName, sizeof fileName, "%s", name);
  file = std::fopen(name, "rb");
  if (!file) return false;
  if (fseeko(file, 0, SEEK_END) != 0) {
    close();
    return false;
  }
  const off_t size = ftello(file);
  entryCount = size > 0 ? uint64_t(size) / BookEntryBytes : 0;
  if (fseeko(file, 0, SEEK_SET) != 0) {
    close();
    return false;
  }
  return true;
}

void BookReader::close() {
  if (file) std::fclose(file);
  file = nullptr;
  entryCount = 0;
  fileName[0] = 0;
}

bool BookReader::seekEntry(uint64_t index) {
  return file && index < entryCount && fseeko(file, off_t(index * BookEntryBytes), SEEK_SET) == 0;
}

bool BookReader::readEntry(BookEntry& entry) {
  uint8_t bytes[BookEntryBytes];
  if (!file || std::fread(bytes, 1, BookEntryBytes, file) != BookEntryBytes) return false;
  decodeEntry(bytes, entry);
  return true;
}

uint64_t NativeBookReader::positionKey(const Position& p) const { return p.state->key; }

void NativeBookReader::decodeEntry(const uint8_t* bytes, BookEntry& entry) const {
  decodeNativeEntry(bytes, entry);
}

void decodeNativeEntry(const uint8_t* bytes, BookEntry& entry) {
  entry.key = readLittleEndian(bytes, 8);
  entry.move = uint32_t(readLittleEndian(bytes + 8, 4));
  entry.weight = uint16_t(readLittleEndian(bytes + 12, 2));
  entry.unused = uint16_t(readLittleEndian(bytes + 14, 2));
}

void encodeNativeEntry(const BookEntry& entry, uint8_t* bytes) {
  putLittleEndian(bytes, entry.key, 8);
  putLittleEndian(bytes + 8, entry.move, 4);
  putLittleEndian(bytes + 12, entry.weight, 2);
  putLittleEndian(bytes + 14, 0, 2);
}

uint64_t PolyglotBookReader::positionKey(const Position& p) const { return polyglotKey(p); }

void PolyglotBookReader::decodeEntry(const uint8_t* bytes, BookEntry& entry) const {
  entry.key = readBigEndian(bytes, 8);
  entry.move = position ? decodePolyglotMove(*position, uint16_t(readBigEndian(bytes + 8, 2))) : 0;
  entry.weight = uint16_t(readBigEndian(bytes + 10, 2));
  entry.unused = 0;
}

int findBookMoves(BookReader& reader, const Position& position, BookMove* list) {
  reader.position = &position;
  const uint64_t key = reader.positionKey(position);
  int count = 0;
  BookEntry entry;
  uint64_t index = lowerBound(reader, key);
  if (reader.seekEntry(index)) {
    for (; index < reader.entryCount && count < MaxBookMoves && reader.readEntry(entry) &&
           entry.key == key;
         ++index) {
      // A damaged file or a key collision can bring any move: only legal ones count.
      if (entry.move && isLegal(position, entry.move))
        list[count++] = BookMove{entry.move, entry.weight};
    }
  }
  list[count] = BookMove{};
  return count;
}

Move chooseBookMove(BookReader& reader, const Position& position, uint32_t random15) {
  BookMove list[MaxBookMoves + 1];
  const int count = findBookMoves(reader, position, list);
  if (count == 0) return 0;
  uint64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += list[i].weight;
  if (sum == 0) return 0;
  const float r = float(random15) / 32768.0f;
  float total = 0;
  for (int i = 0; i < count; ++i) {
    total += float(list[i].weight) / float(sum);
    if (r < total) return list[i].move;
  }
  return list[count - 1].move;
}

namespace {

// Makes `reader` the book when the file opens and holds a move for the start
// position; otherwise destroys it.
bool tryBookReader(BookReader* reader, const char* path, const Position& startPosition) {
  bookInPlay = reader;
  if (reader->openFile(path) && chooseBookMove(*reader, startPosition, 0)) {
    std::printf("%llu entries [%s]\n", (unsigned long long)reader->entryCount,
                reader->formatName());
    return true;
  }
  closeBook();
  return false;
}

}  // namespace

void closeBook() {
  delete bookInPlay;
  bookInPlay = nullptr;
}

bool loadBook(const char* name, const Position& startPosition, const char* const* directories) {
  closeBook();
  if (!name || !*name) return false;
  char path[512];
  std::snprintf(path, sizeof path, "%s", name);
  std::FILE* probe = std::fopen(path, "rb");
  for (const char* const* directory = directories; !probe && directory && *directory; ++directory) {
    std::snprintf(path, sizeof path, "%s%s", *directory, name);
    probe = std::fopen(path, "rb");
  }
  if (!probe) {
    std::printf("Opening book \"%s\" not found\n", name);
    return false;
  }
  std::fclose(probe);
  std::printf("Opening book: \"%s\" - ", path);
  if (tryBookReader(new NativeBookReader, path, startPosition) ||
      tryBookReader(new PolyglotBookReader, path, startPosition))
    return true;
  // A native book without a move for the start position (a book of black's
  // moves only) fails both tests: its name tells what it is.
  const size_t length = std::strlen(name);
  if (length >= 4 && std::strcmp(name + length - 4, ".mbk") == 0) {
    bookInPlay = new NativeBookReader;
    if (bookInPlay->openFile(path)) {
      std::printf("%llu entries [%s]\n", (unsigned long long)bookInPlay->entryCount,
                  bookInPlay->formatName());
      return true;
    }
    closeBook();
  }
  std::printf("unknown book format\n");
  return false;
}
