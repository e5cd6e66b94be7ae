// Move-ordering data: capture keys (most valuable victim, least valuable
// attacker), the history table of quiet moves and the gain table of quiet-move
// evaluation changes. Shared by all search threads without locks.
#pragma once

#include "board/types.h"

struct SearchStack;

extern const uint8_t orderValue[16];
// captureKey[mover][victim]; captureKeyByMove is indexed by the move's bits
// 12-19 (mover in the low four bits, victim in the high four).
extern uint8_t captureKey[16][16];
extern uint8_t captureKeyByMove[256];

// Indexed [moving piece][to-square], which is the move's bits 6-15.
extern uint16_t historyTable[16][64];
// Indexed by the low 16 bits of a move: [piece][to][from].
extern int32_t gainTable[65536];

inline uint32_t historyOf(Move m) { return historyTable[movePiece(m)][moveTo(m)]; }
inline int32_t gainOf(Move m) { return gainTable[m & 0xFFFF]; }
inline uint32_t captureKeyOf(Move m) { return captureKeyByMove[(m >> 12) & 0xFF]; }

void initCaptureKeys();
// Rebuilds the history and gain tables from the piece-square tables blended
// at `phase` (0..128); runs at start-up and at the first search of a game.
void initOrderingTables(int phase);
// History of a quiet move that refuted a node (good) or failed to (bad);
// depth in half-plies. Values stay within 0..65280 for any depth.
void historyGood(Move move, int depth);
void historyBad(Move move, int depth);
