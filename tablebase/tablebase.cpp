// Tablebases, until the library binding lands: never loaded.
#include "tablebase/tablebase.h"

bool tablebasesLoaded = false;
int tbMaxPieces = 0;

void reinitialiseTablebases() {}

int tablebaseMenInSearch(int usage) { return tablebasesLoaded && (usage & 1) ? tbMaxPieces : 0; }
