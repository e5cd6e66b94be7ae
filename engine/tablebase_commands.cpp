// "probe", and the settings the tablebase library is initialised from.
#include "engine/tablebase_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "board/bitops.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "engine/scoreformat.h"
#include "engine/settings.h"

TablebaseSettings tablebaseSettings() {
  TablebaseSettings s;
  s.path = settings.tbPath;
  s.cacheMegabytes = settings.tbCacheMegabytes;
  s.compression = settings.tbCompression;
  return s;
}

namespace {

const char* wdlText(int result) {
  return result == TbDraw         ? "Draw\n"
         : result == TbWhiteMates ? "White wins\n"
         : result == TbBlackMates ? "Black wins\n"
                                  : "Unknown\n";
}

}  // namespace

void handleProbe(TokenCursor&) {
  if (!tablebasesLoaded) {
    std::printf("Tablebase support not available!\n");
    return;
  }
  Position& position = game.position;
  if (popCount(occupied(position)) > 5) {
    std::printf("More than 5 pieces!\n");
    return;
  }
  int result, plies;
  if (probeWdl(position, result)) std::printf("WDL probe result: %s", wdlText(result));
  else std::printf("WDL probe failed\n");
  char score[24];
  if (probeDtm(position, result, plies))
    std::printf("DTM probe result: %s\n",
                formatConsoleScore(tablebasePositionValue(position, result, plies), score));
  else std::printf("DTM probe failed\n");
  std::printf("\n");

  // Each move with its value for the mover; a move whose probe fails shows
  // the value the best-move choice gives it, a loss in no moves.
  MoveEntry legal[MaxMoves];
  const int count = generateLegal(position, legal);
  uint64_t keys[MaxMoves];
  PlyState record;
  for (int i = 0; i < count; ++i) {
    const Move move = legal[i].move;
    keys[i] = uint64_t(uint32_t(tablebaseValueOfMove(position, move, record))) << 32 | move;
  }
  // Descending as unsigned keys: losing values come first, draws last.
  std::sort(keys, keys + count, [](uint64_t a, uint64_t b) { return a > b; });
  for (int i = 0; i < count; ++i) {
    char san[16];
    std::printf("%-7s = %s\n", moveToSan(position, Move(keys[i]), san),
                formatConsoleScore(int32_t(uint32_t(keys[i] >> 32)), score));
  }
  std::printf("\n");
}
