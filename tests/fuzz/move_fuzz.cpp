// The move readers on arbitrary words against a few positions chosen for
// their special moves. A move parseLegalMove accepts must be one the
// generator lists; it is played, written in both notations and read back.
// Each legal word stays played, so that later words meet new positions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/notation.h"
#include "fuzz_support.h"

namespace {

const char* const startingFens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",  // Kiwipete
    "Rr1k2r1/1pp2ppp/8/8/8/8/1PP2PPP/qR1K2R1 w GBgb - 0 1",                  // Chess960
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",         // en passant
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",                               // promotions
};
constexpr int StartingFenCount = sizeof startingFens / sizeof startingFens[0];
constexpr int MostMovesPlayed = 64;

bool hasStandardCastlingFiles(const Position& p) {
  for (int colour : {White, Black})
    if (p.kingFile[colour] != 4 || p.longRookFile[colour] != 0 || p.shortRookFile[colour] != 7)
      return false;
  return true;
}

void checkReadsBack(Position& position, Move move) {
  char text[16];
  require(parseLegalMove(position, moveToSan(position, move, text)) == move,
          "algebraic notation reads back");
  require(parseLegalMove(position, moveToCoordinates(move, true, text)) == move,
          "Chess960 coordinates read back");
  if (hasStandardCastlingFiles(position))
    require(parseLegalMove(position, moveToCoordinates(move, false, text)) == move,
            "coordinates read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  buildTablesOnce();
  static FuzzBoard board;
  Position& position = board.position;
  if (size == 0) return 0;
  const char* fen = startingFens[data[0] % StartingFenCount];
  require(setFen(position, fen), "the starting position is set up");
  char startFen[256], fenNow[256];
  writeFen(position, startFen);

  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Move played[MostMovesPlayed];
  int playedCount = 0;
  size_t at = 0;
  while (at <= text.size() && playedCount < MostMovesPlayed) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    (void)parseMove(position, word.c_str());  // any code, legal or not: only reading is tested
    const Move move = parseLegalMove(position, word.c_str());
    if (!move) continue;
    require(isGeneratedLegal(position, move), "an accepted move is a generated legal move");
    checkReadsBack(position, move);
    makeMove(position, move, board.nextRecord());
    computeAttacks(position);
    require(isConsistent(position), "consistent after the move");
    played[playedCount++] = move;
  }
  while (playedCount > 0) {
    unmakeMove(position, played[--playedCount]);
    require(isConsistent(position), "consistent after taking the move back");
  }
  require(std::strcmp(writeFen(position, fenNow), startFen) == 0,
          "the starting position after taking all back");
  return 0;
}
