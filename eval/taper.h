// Blending of a packed middlegame/endgame score by game phase (0..128).
#pragma once

#include "board/types.h"

inline int taper(int phase, PackedScore s) {
  return (mgOf(s) * phase + egOf(s) * (128 - phase)) / 128;
}
