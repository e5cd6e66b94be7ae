// Book probing: Polyglot keys against the published vectors, the small
// Polyglot book against its probe list, the weighted choice, and files of
// any content opened and probed without harm.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/notation.h"
#include "book/book.h"
#include "book/polyglot.h"
#include "support/board_fixture.h"

namespace {

std::string dataPath(const char* name) { return std::string(MORVANE_TEST_DATA) + "/" + name; }

// The " | "-separated fields of every line that is not a comment.
std::vector<std::vector<std::string>> readFields(const char* name) {
  std::ifstream in(dataPath(name));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = line.find(" | ", start)) != std::string::npos; start = at + 3)
      fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

void playMoves(TestBoard& board, const std::string& moves) {
  std::istringstream words(moves);
  for (std::string word; words >> word;) {
    const Move move = parseLegalMove(board.position, word.c_str());
    ASSERT_NE(move, 0u) << word;
    board.make(move);
  }
}

TEST(PolyglotKey, PublishedVectorsByFenAndByMoves) {
  const auto rows = readFields("polyglot-keys.txt");
  ASSERT_GE(rows.size(), 19u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const uint64_t expected = std::stoull(row[2], nullptr, 16);
    TestBoard byFen(row[0].c_str());
    EXPECT_EQ(polyglotKey(byFen.position), expected) << row[0];
    if (row[1] != "-") {
      TestBoard byMoves;
      playMoves(byMoves, row[1]);
      EXPECT_EQ(polyglotKey(byMoves.position), expected) << row[1];
      // The engine's own key agrees too: a FEN's en-passant field counts
      // only where a double push would have recorded it.
      EXPECT_EQ(byMoves.position.state->key, byFen.position.state->key) << row[0];
    }
  }
}

TEST(PolyglotBook, SmallBookListsEveryProbedEntry) {
  PolyglotBookReader reader;
  ASSERT_TRUE(reader.openFile(dataPath("small.bin").c_str()));
  EXPECT_EQ(reader.entryCount, 2107u);
  for (const auto& row : readFields("small-book-probes.txt")) {
    TestBoard board(row[0].c_str());
    EXPECT_EQ(polyglotKey(board.position), std::stoull(row[1], nullptr, 16)) << row[0];
    BookMove list[MaxBookMoves + 1];
    const int count = findBookMoves(reader, board.position, list);
    std::string found;
    for (int i = 0; i < count; ++i) {
      char text[8];
      found += std::string(found.empty() ? "" : " ") + moveToCoordinates(list[i].move, true, text) +
               "=" + std::to_string(list[i].weight);
    }
    EXPECT_EQ(found, row[2]) << row[0];
  }
}

// A native book written here: entries for the start position and the
// position after 1.e4, sorted by key.
std::string writeNativeBook(const char* name, const std::vector<BookEntry>& entries) {
  const std::string path = testing::TempDir() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  for (const BookEntry& e : entries) {
    uint8_t bytes[16];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(e.key >> (8 * i));
    for (int i = 0; i < 4; ++i) bytes[8 + i] = uint8_t(e.move >> (8 * i));
    bytes[12] = uint8_t(e.weight), bytes[13] = uint8_t(e.weight >> 8), bytes[14] = bytes[15] = 0;
    std::fwrite(bytes, 1, 16, f);
  }
  std::fclose(f);
  return path;
}

TEST(NativeBook, WeightedChoiceFollowsTheCumulativeShares) {
  TestBoard board;
  const Move e4 = parseLegalMove(board.position, "e2e4"),
             d4 = parseLegalMove(board.position, "d2d4");
  const uint64_t key = board.position.state->key;
  const std::string path = writeNativeBook("weights.mbk", {{key, e4, 1, 0}, {key, d4, 3, 0}});
  NativeBookReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  for (uint32_t r : {0u, 8191u}) EXPECT_EQ(chooseBookMove(reader, board.position, r), e4) << r;
  for (uint32_t r : {8192u, 32767u}) EXPECT_EQ(chooseBookMove(reader, board.position, r), d4) << r;
}

// A damaged entry may hold a legal move's squares under another code; only
// the generator's code may come out, as make would play another as some
// other kind of move. A Polyglot en-passant capture decodes to that code.
TEST(NativeBook, OnlyTheGeneratorsCodesCount) {
  TestBoard board;
  const uint64_t key = board.position.state->key;
  const Move d4 = parseLegalMove(board.position, "d2d4"),
             e4 = parseLegalMove(board.position, "e2e4");
  const Move knightQueen = encodeMove(1, 18, WhiteKnight, 0, WhiteQueen);
  const std::string path = writeNativeBook("codes.mbk", {{key, e4 | 1u << 28, 1, 0},
                                                         {key, knightQueen, 1, 0},
                                                         {key, e4 & ~MoveDoublePush, 1, 0},
                                                         {key, d4, 1, 0}});
  NativeBookReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  BookMove list[MaxBookMoves + 1];
  ASSERT_EQ(findBookMoves(reader, board.position, list), 1);
  EXPECT_EQ(list[0].move, d4);

  TestBoard enPassant("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  const uint16_t e5f6 = 45 | 36 << 6;
  EXPECT_EQ(decodePolyglotMove(enPassant.position, e5f6),
            parseLegalMove(enPassant.position, "e5f6"));
}

// Files of any size or content: no crash, no illegal move, the messages.
TEST(BookFiles, DamagedAndForeignFilesGiveNoMoves) {
  TestBoard start;
  std::vector<uint8_t> noise(16 * 1000 + 7);
  uint32_t x = 12345;
  for (auto& byte : noise) byte = uint8_t((x = x * 1103515245 + 12345) >> 16);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } files[] = {
      {"empty.bin", {}}, {"short.bin", std::vector<uint8_t>(15, 0xFF)}, {"noise.bin", noise}};
  for (const auto& f : files) {
    const std::string path = testing::TempDir() + f.name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!f.bytes.empty()) std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
    std::fclose(out);
    EXPECT_FALSE(loadBook(path.c_str(), start.position, nullptr)) << f.name;
    EXPECT_EQ(bookInPlay, nullptr) << f.name;
    PolyglotBookReader polyglot;
    NativeBookReader native;
    for (BookReader* reader :
         {static_cast<BookReader*>(&polyglot), static_cast<BookReader*>(&native)}) {
      ASSERT_TRUE(reader->openFile(path.c_str()));
      BookMove list[MaxBookMoves + 1];
      const int count = findBookMoves(*reader, start.position, list);
      for (int i = 0; i < count; ++i) EXPECT_TRUE(isLegal(start.position, list[i].move)) << f.name;
    }
  }
  const char* const nowhere[] = {"/nonexistent/", nullptr};
  EXPECT_FALSE(loadBook("no-such-book.bin", start.position, nowhere));
  // A native book with nothing for the start position opens by its name.
  TestBoard afterE4("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  const Move e5 = parseLegalMove(afterE4.position, "e7e5");
  const std::string blackOnly =
      writeNativeBook("blackonly.mbk", {{afterE4.position.state->key, e5, 1, 0}});
  EXPECT_TRUE(loadBook(blackOnly.c_str(), start.position, nullptr));
  ASSERT_NE(bookInPlay, nullptr);
  EXPECT_EQ(chooseBookMove(*bookInPlay, afterE4.position, 0), e5);
  closeBook();
}

// A name that does not open alone is tried in each folder in turn: the
// first folder that holds it wins (the engine passes its own folder, then
// its data folder).
TEST(BookFiles, NameIsLookedUpInTheFoldersInOrder) {
  TestBoard start;
  const uint64_t key = start.position.state->key;
  const Move e4 = parseLegalMove(start.position, "e2e4"),
             d4 = parseLegalMove(start.position, "d2d4");
  const std::string first = testing::TempDir() + "lookup-first/",
                    second = testing::TempDir() + "lookup-second/";
  for (const std::string& folder : {first, second}) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
  }
  const char* const folders[] = {first.c_str(), second.c_str(), nullptr};
  const std::string inSecond = writeNativeBook("lookup-second/lookup.mbk", {{key, d4, 1, 0}});
  ASSERT_TRUE(loadBook("lookup.mbk", start.position, folders));
  EXPECT_EQ(std::string(bookInPlay->fileName), inSecond);
  EXPECT_EQ(chooseBookMove(*bookInPlay, start.position, 0), d4);
  const std::string inFirst = writeNativeBook("lookup-first/lookup.mbk", {{key, e4, 1, 0}});
  ASSERT_TRUE(loadBook("lookup.mbk", start.position, folders));
  EXPECT_EQ(std::string(bookInPlay->fileName), inFirst);
  EXPECT_EQ(chooseBookMove(*bookInPlay, start.position, 0), e4);
  closeBook();
  const char* const neither[] = {"/nonexistent/", nullptr};
  EXPECT_FALSE(loadBook("lookup.mbk", start.position, neither));
}

}  // namespace
