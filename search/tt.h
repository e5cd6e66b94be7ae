// Placeholder until the transposition table lands: make and the null move
// call prefetch with the new key.
#pragma once
#include <cstdint>
inline void prefetch(uint64_t) {}
