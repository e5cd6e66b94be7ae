#include "tablebase/tablebase.h"

bool tablebasesLoaded = false;
int tbMaxPieces = 0;

void reinitialiseTablebases() {}
