// The engine's side of the tablebases: the library set up from the settings
// at start-up, re-initialised when they change, and the "probe" command.
#pragma once

#include "tablebase/tablebase.h"

struct TokenCursor;

// The current settings in the form the library is initialised from.
TablebaseSettings tablebaseSettings();
void handleProbe(TokenCursor& cursor);
