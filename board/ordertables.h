// The move-ordering keys the generators write into their lists: capture keys
// by mover and victim, the history of quiet moves by piece and destination,
// and the gain of quiet moves by piece and squares. The search learns the
// history and the evaluation the gain; every search thread shares both
// without a lock, so each access is relaxed.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "platform/relaxed.h"

extern const uint8_t orderValue[16];
// captureKey[mover][victim]; captureKeyByMove is indexed by the move's bits
// 12-19 (mover in the low four bits, victim in the high four).
extern uint8_t captureKey[16][16];
extern uint8_t captureKeyByMove[256];

// Indexed [moving piece][to-square], which is the move's bits 6-15.
extern uint16_t historyTable[16][64];
// Indexed by the low 16 bits of a move: [piece][to][from].
extern int32_t gainTable[65536];

inline uint32_t historyOf(Move m) {
  return platform::relaxedLoad(historyTable[movePiece(m)][moveTo(m)]);
}
inline int32_t gainOf(Move m) { return platform::relaxedLoad(gainTable[m & 0xFFFF]); }
inline uint32_t captureKeyOf(Move m) { return captureKeyByMove[(m >> 12) & 0xFF]; }

// Capture keys: 16 x the victim's order value minus the mover's; a king
// moving to an empty square keys 16, above every other quiet move.
void initCaptureKeys();
