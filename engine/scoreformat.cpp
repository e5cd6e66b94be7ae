// Score and time texts of the UCI lines and the console table.
#include "engine/scoreformat.h"

#include <cstdio>

#include "board/types.h"

namespace {

// A mate score counts plies from the root; the texts count moves of the
// winning side, so a mate at ply 1 (MateScore - 1) is "mate 1".
int movesToMate(int v) { return (MateScore + 1 - v) / 2; }
int movesToBeMated(int v) { return (v + MateScore + 1) / 2; }

}  // namespace

char* formatUciScore(int v, char* buffer) {
  if (v > MateBound) std::snprintf(buffer, 24, "mate %d", movesToMate(v));
  else if (v < -MateBound) std::snprintf(buffer, 24, "mate -%d", movesToBeMated(v));
  else std::snprintf(buffer, 24, "cp %d", v * 100 / 256);
  return buffer;
}

char* formatConsoleScore(int v, char* buffer) {
  if (v > Infinity) std::snprintf(buffer, 24, "#INF");
  else if (v > MateBound) std::snprintf(buffer, 24, "+M%d", movesToMate(v));
  else if (v < -Infinity) std::snprintf(buffer, 24, "-#INF");
  else if (v < -MateBound) std::snprintf(buffer, 24, "-M%d", movesToBeMated(v));
  else std::snprintf(buffer, 24, "%+.2f", double(float(v * 100 / 256) * 0.01f));
  return buffer;
}

char* formatConsoleTime(int64_t milliseconds, char* buffer) {
  int s = int(milliseconds / 1000), m = s / 60;
  std::snprintf(buffer, 24, "%02d:%02d", m, s - 60 * m);
  return buffer;
}
