// Endgame tablebases. Until the library binding lands, no tablebases are
// ever loaded, and the material table never marks positions for probing.
#pragma once

extern bool tablebasesLoaded;  // the library is loaded and bound
extern int tbMaxPieces;        // most men (kings included) the tablebases answer

// Re-reads the tablebase settings into the loaded library.
void reinitialiseTablebases();
// The most men for which the search probes inside the tree under a
// "Tablebase Usage" value (bit 0: everywhere); 0 when it does not probe.
int tablebaseMenInSearch(int usage);
