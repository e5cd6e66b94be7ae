// The KPK and KQKP bitbases: decoded once at start-up from the blocks the
// generator stored, then probed by the endgame recognizers.
#include "eval/bitbases.h"

#include <cstdio>
#include <cstdlib>

#include "eval/bitbase_data.h"
#include "eval/fastlz.h"

uint8_t kpkBits[KpkBytes];
uint8_t kqkpBits[KqkpBytes];

namespace {

constexpr Square A2 = 8;

inline bool bitAt(const uint8_t* bits, int index) { return (bits[index >> 3] >> (index & 7)) & 1; }

// A table that does not decode whole would turn wins into draws without a
// word; the program stops instead.
void decodeOrDie(const char* name, const uint8_t* block, size_t blockSize, uint8_t* table,
                 size_t size) {
  const int64_t written = fastlzDecompress(block, blockSize, table, size);
  if (written == int64_t(size)) return;
  std::fprintf(stderr, "Fatal error: the %s bitbase is damaged (%lld of %zu bytes decoded)\n", name,
               (long long)written, size);
  std::exit(EXIT_FAILURE);
}

}  // namespace

void initBitbases() {
  decodeOrDie("KPK", kpkBlock, kpkBlockSize, kpkBits, KpkBytes);
  decodeOrDie("KQKP", kqkpBlock, kqkpBlockSize, kqkpBits, KqkpBytes);
}

bool kpkProbe(Square whiteKing, Square blackKing, Square pawn, int sideToMove) {
  return bitAt(kpkBits, kpkIndex(whiteKing, blackKing, pawn, sideToMove));
}

bool kqkpProbe(Square whiteKing, Square blackKing, Square queen, Square pawn, int sideToMove) {
  const uint8_t* half = pawn == A2 ? kqkpBits : kqkpBits + KqkpBytes / 2;
  return bitAt(half, kqkpIndex(whiteKing, blackKing, queen, sideToMove));
}
