// The published Polyglot book format: its position key and its 16-bit moves.
#pragma once

#include <cstdint>

#include "board/position.h"

constexpr int PolyglotRandomCount = 781;
extern const uint64_t polyglotRandom[PolyglotRandomCount];

// The key under which Polyglot books file the position.
uint64_t polyglotKey(const Position& position);
// The engine move of a Polyglot move code in the position (0 when no piece
// stands on its from-square); legality is the caller's test.
Move decodePolyglotMove(const Position& position, uint16_t code);
