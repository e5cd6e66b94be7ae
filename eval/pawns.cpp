// Pawn-table probing. The structure terms are not written yet: a miss gives
// an entry with the key and nothing else, so the pawns add 0 for now.
#include "eval/pawns.h"

#include "board/position.h"
#include "eval/evalinfo.h"

void probePawns(EvalInfo& info) {
  const uint64_t key = info.state->pawnKey;
  PawnEntry& entry = info.pawnTable[key & (PawnTableSize - 1)];
  ++info.pawnProbes;
  info.pawnEntry = &entry;
  if (entry.key == key) {
    ++info.pawnHits;
    return;
  }
  entry = PawnEntry{};
  entry.key = key;
}
