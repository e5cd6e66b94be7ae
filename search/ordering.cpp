// History and gain tables rebuilt for each game and then learned by the search.
#include "search/ordering.h"

#include <algorithm>

#include "board/keys.h"
#include "eval/evaluate.h"
#include "eval/taper.h"
#include "search/parallel_stats.h"

using platform::relaxedLoad;
using platform::relaxedStore;

// Runs between searches, when no search thread reads the tables.
void initOrderingTables(int phase) {
  for (int c = WhitePawn; c <= WhiteQueen; c += 2) {
    for (Square t = 0; t < 64; ++t) {
      historyTable[c][t] = uint16_t((taper(phase, psqTable[c][t]) + 512) * 4);
      historyTable[c + 1][t] = uint16_t((512 - taper(phase, psqTable[c + 1][t])) * 4);
    }
  }
  initGainTable(phase);
}

// Both updates move the value a fraction depth/256 of the way to the bound,
// so a depth above 256 would overshoot it and wrap; deeper nodes count as 256.
// The value is read once into a local, so that a concurrent write can lose an
// update but never push it out of range.
void historyGood(Move move, int depth) {
  if (!mayLearnShared()) return;
  uint16_t& entry = historyTable[movePiece(move)][moveTo(move)];
  const int h = relaxedLoad(entry);
  relaxedStore(entry, uint16_t(h + (((65280 - h) * std::clamp(depth, 0, 256)) >> 8)));
}

void historyBad(Move move, int depth) {
  if (!mayLearnShared()) return;
  uint16_t& entry = historyTable[movePiece(move)][moveTo(move)];
  const int h = relaxedLoad(entry);
  relaxedStore(entry, uint16_t(h - ((std::clamp(depth, 0, 256) * h) >> 8)));
}
