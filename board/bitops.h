// Bit counting and scanning. The generic build counts bits with arithmetic,
// the SSE4 build with the population-count instruction; nothing else differs.
#pragma once

#include "board/types.h"

#ifdef MORVANE_SSE4
constexpr bool UseHardwarePopcount = true;
#else
constexpr bool UseHardwarePopcount = false;
#endif

inline int popCount(Bitboard b) {
  if constexpr (UseHardwarePopcount) {
    return __builtin_popcountll(b);
  } else {
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((b * 0x0101010101010101ull) >> 56);
  }
}

inline Square lowestSquare(Bitboard b) { return __builtin_ctzll(b); }
inline Square highestSquare(Bitboard b) { return 63 - __builtin_clzll(b); }
inline Square popLowest(Bitboard& b) {
  Square s = lowestSquare(b);
  b &= b - 1;
  return s;
}
inline bool hasMoreThanOne(Bitboard b) { return b & (b - 1); }
