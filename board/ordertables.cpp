// Storage of the move-ordering tables and the capture keys built once at
// start-up; the search fills and learns the rest.
#include "board/ordertables.h"

const uint8_t orderValue[16] = {1, 1, 2, 2, 7, 7, 3, 3, 4, 4, 5, 5, 6, 6, 0, 0};
uint8_t captureKey[16][16];
uint8_t captureKeyByMove[256];
uint16_t historyTable[16][64];
int32_t gainTable[65536];

void initCaptureKeys() {
  for (int mover = 0; mover < 16; ++mover)
    for (int victim = 0; victim < 16; ++victim)
      captureKey[mover][victim] = uint8_t(16 * orderValue[victim] - orderValue[mover]);
  captureKey[WhiteKing][0] = captureKey[BlackKing][0] = 16;
  for (int mover = 0; mover < 16; ++mover)
    for (int victim = 0; victim < 16; ++victim)
      captureKeyByMove[victim << 4 | mover] = captureKey[mover][victim];
}
