// Everything an interface can set through UCI options (hash size, threads and
// split depth live with their owners).
#pragma once

#include "tablebase/tablebase.h"

struct EngineSettings {
  bool ponder = false;
  bool ownBook = false;
  bool chess960 = false;
  int multiPv = 1;
  char tbPath[1024] = MORVANE_DEFAULT_TABLEBASE_PATH;
  int tbCacheMegabytes = 32;
  int tbCompression = 4;
  int tbUsage = 0;
  bool tbSettingsChanged = false;
};

extern EngineSettings settings;
