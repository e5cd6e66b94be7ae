#include "engine/scoreformat.h"

#include <cstdio>

char* formatUciScore(int v, char* buffer) {
  if (v > 32000) std::snprintf(buffer, 24, "mate %d", (32768 - v) / 2);
  else if (v < -32000) std::snprintf(buffer, 24, "mate -%d", (v + 32768) / 2);
  else std::snprintf(buffer, 24, "cp %d", v * 100 / 256);
  return buffer;
}

char* formatConsoleScore(int v, char* buffer) {
  if (v > 32767) std::snprintf(buffer, 24, "#INF");
  else if (v > 32000) std::snprintf(buffer, 24, "+M%d", (32768 - v) / 2);
  else if (v < -32767) std::snprintf(buffer, 24, "-#INF");
  else if (v < -32000) std::snprintf(buffer, 24, "-M%d", (v + 32768) / 2);
  else std::snprintf(buffer, 24, "%+.2f", double(float(v * 100 / 256) * 0.01f));
  return buffer;
}

char* formatConsoleTime(int64_t milliseconds, char* buffer) {
  int s = int(milliseconds / 1000), m = s / 60;
  std::snprintf(buffer, 24, "%02d:%02d", m, s - 60 * m);
  return buffer;
}
