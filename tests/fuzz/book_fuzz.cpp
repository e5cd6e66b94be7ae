// The book readers on an arbitrary book file, native or Polyglot (the first
// byte chooses, and the random number of the weighted choice): lookups of a
// few positions, whose every move must be legal.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/notation.h"
#include "book/book.h"
#include "fuzz_support.h"

namespace {

// Each with the moves that lead to the positions looked up after it.
const char* const lookedUp[][2] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4 e7e5 g1f3 b8c6 f1b5"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d2d4 d7d5 c2c4 e7e6"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1 e8c8"},
    {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "e5f6"},
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", "g2h1q b7a8n"},
};

void checkLookup(BookReader& reader, const Position& position, uint32_t random15) {
  BookMove list[MaxBookMoves + 1];
  const int count = findBookMoves(reader, position, list);
  require(count >= 0 && count <= MaxBookMoves && list[count].move == 0,
          "a list of at most 255 moves, ended");
  for (int i = 0; i < count; ++i)
    require(isGeneratedLegal(position, list[i].move), "a book move is legal");
  const Move chosen = chooseBookMove(reader, position, random15);
  require(chosen == 0 || isGeneratedLegal(position, chosen), "the chosen book move is legal");
}

void lookUpAll(BookReader& reader, uint32_t random15) {
  static FuzzBoard board;
  Position& position = board.position;
  for (const auto& line : lookedUp) {
    require(setFen(position, line[0]), "a looked-up position is set up");
    checkLookup(reader, position, random15);
    char moves[64];
    std::snprintf(moves, sizeof moves, "%s", line[1]);
    for (char* word = moves; *word;) {
      char* end = word;
      while (*end && *end != ' ') ++end;
      const bool last = !*end;
      *end = 0;
      const Move move = parseLegalMove(position, word);
      require(move != 0, "a move of the looked-up line is legal");
      makeMove(position, move, board.nextRecord());
      computeAttacks(position);
      checkLookup(reader, position, random15);
      word = last ? end : end + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buildTablesOnce();
  if (size < 2) return 0;  // the choices and a book of at least a byte
  const bool polyglot = data[0] & 1;
  const uint32_t random15 = uint32_t(data[0] >> 1) * 258;  // spread over 0..32767
  NativeBookReader native;
  PolyglotBookReader polyglotReader;
  BookReader& reader = polyglot ? static_cast<BookReader&>(polyglotReader) : native;
  // What openFile does after fopen, on the buffer instead.
  InputFile input;
  reader.file = input.open(data + 1, size - 1);
  reader.entryCount = input.bytes.size() / 16;
  lookUpAll(reader, random15);
  return 0;
}
