// The PGN reader on an arbitrary file, with the book builder's replay: each
// game's moves played from the start position and entered in a build table.
// Every move the reader hands out must be legal where it is played.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "book/build.h"
#include "book/pgn.h"
#include "fuzz_support.h"

namespace {

constexpr int MostGames = 64;
constexpr int MostPlies = 500;  // within the board's records

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buildTablesOnce();
  static FuzzBoard board;
  InputFile input;
  PgnReader reader;
  reader.file = input.open(data, size);
  if (!reader.file) return 0;
  BookBuildTable table;
  int result = 0;
  for (int games = 0; games < MostGames && readGame(reader, result); ++games) {
    require(result >= -1 && result <= 1, "a result from white's view");
    Position& position = board.position;
    setStartPosition(position, &board.records[0]);
    int points = result + 1;
    Move move;
    for (int ply = 0; ply < MostPlies && nextMove(reader, position, move); ++ply) {
      require(isGeneratedLegal(position, move), "a move read is legal");
      addBookEntry(table, position.state->key, move, 1, points);
      makeMove(position, move, board.nextRecord());
      computeAttacks(position);
      points = 2 - points;
    }
    require(isConsistent(position), "consistent after the game");
  }
  closePgn(reader);
  return 0;
}
