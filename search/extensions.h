// Extension rules of the deep searches, read right after the move is made,
// and the tablebase probe inside the tree.
#pragma once

#include "search/search.h"

struct SearchThread;

int extensionPV(const SearchThread& t, const SearchStack* ss);
int extensionCut(const SearchThread& t, const SearchStack* ss);
int extensionAll(const SearchThread& t, const SearchStack* ss);
bool probeTablebaseInSearch(SearchThread& t, int alpha, int beta, int& value);
