// The FEN reader on arbitrary text. A position it accepts must be whole:
// consistent, written back to a FEN that reads to the same position, and
// fit for move generation two plies deep.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buildTablesOnce();
  static FuzzBoard board;
  Position& position = board.position;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The two steps alone, as the reader's callers may use them.
  reset(position, &board.records[0]);
  if (parseFen(position, text.c_str())) finishSetup(position);
  // setFen falls back on the position it replaces, which callers keep whole.
  setStartPosition(position, &board.records[0]);

  if (!setFen(position, text.c_str())) {
    // A refused FEN leaves the previous position, still whole.
    require(isConsistent(position), "consistent after a refused FEN");
    return 0;
  }
  require(isConsistent(position), "consistent after setup");
  char written[256], rewritten[256];
  writeFen(position, written);
  const uint64_t key = position.state->key;
  require(setFen(position, written), "a written FEN reads back");
  require(position.state->key == key, "the same key after the round trip");
  writeFen(position, rewritten);
  require(std::strcmp(written, rewritten) == 0, "the same FEN after the round trip");

  const uint64_t paths = perft(position, 2);
  require(isConsistent(position), "consistent after move generation");
  require(std::strcmp(writeFen(position, rewritten), written) == 0, "unchanged by move generation");
  (void)paths;
  return 0;
}
