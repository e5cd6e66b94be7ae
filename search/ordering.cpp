// History and gain tables rebuilt for each game and then learned by the search.
#include "search/ordering.h"

#include <algorithm>
#include <cstring>

#include "board/keys.h"
#include "eval/taper.h"
#include "search/parallel_stats.h"

using platform::relaxedLoad;
using platform::relaxedStore;

// Runs between searches, when no search thread reads the tables.
void initOrderingTables(int phase) {
  std::memset(gainTable, 0, sizeof gainTable);
  for (int c = WhitePawn; c <= WhiteQueen; c += 2) {
    for (Square t = 0; t < 64; ++t) {
      historyTable[c][t] = uint16_t((taper(phase, psqTable[c][t]) + 512) * 4);
      historyTable[c + 1][t] = uint16_t((512 - taper(phase, psqTable[c + 1][t])) * 4);
      for (Square f = 0; f < 64; ++f) {
        int white = taper(phase, psqTable[c][t] - psqTable[c][f]);
        int black = -taper(phase, psqTable[c + 1][t] - psqTable[c + 1][f]);
        gainTable[c << 12 | t << 6 | f] = white > 0 ? white : 0;
        gainTable[(c + 1) << 12 | t << 6 | f] = black > 0 ? black : 0;
      }
    }
  }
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
