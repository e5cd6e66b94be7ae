// Builds the attack tables at start-up.
#include "board/attacks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/bitops.h"
#include "board/position.h"
#include "platform/platform.h"

Bitboard knightAttackTable[64];
Bitboard kingAttackTable[64];
Bitboard pawnAttackTable[2][64];
uint8_t direction[64][64];
// Indexed by the line codes of `direction`, with or without TowardLower. The largest code is 24,
// so 32 slots suffice.
int32_t directionStep[32];
uint8_t distance[64][64];
Bitboard bishopMask[64], rookMask[64];
Bitboard between[64][64];
Bitboard notBeyond[64][64];
const Bitboard* bishopAttackBase[64];
const Bitboard* rookAttackBase[64];
Bitboard bishopPseudo[64], rookPseudo[64], queenPseudo[64];
Bitboard forwardFile[2][64];
Bitboard passedMask[2][64];
Bitboard nearAdjacent[64];
Bitboard epAdjacent[64];
Bitboard shelterFiles[8][3];
Bitboard wingHigh[2][8];
Bitboard wingLow[2][8];
uint8_t lowestFile[256];
uint8_t highestFile[256];
uint8_t fileIslands[256];
uint8_t filesApart[8][256];

namespace {

// Each square gets a consecutive run of 1 << (64 - shift) entries. 102400 rook and 5248 bishop
// entries come to about 841 KB.
struct SliderTables {
  Bitboard rook[102400];
  Bitboard bishop[5248];
};

// A block of a whole large page, so that the system may back it with one.
// Without the memory for it the engine cannot play: it says so and stops.
SliderTables* allocateSliderTables() {
  // Fails the build if both tables together would not fit in the single large-page block allocated
  // below.
  static_assert(sizeof(SliderTables) <= platform::LargePageBytes);
  void* block = platform::alignedAlloc(platform::LargePageBytes, platform::LargePageBytes);
  if (!block) {
    std::fprintf(stderr, "Fatal error: no memory for the attack tables\n");
    std::exit(EXIT_FAILURE);
  }
  return static_cast<SliderTables*>(block);
}

const int rookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int bishopDirections[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Squares reached from s along four directions, stopping after an occupied
// square; a file (rank) limit is tested only for steps that change the file (rank).
Bitboard rayWalk(Square s, const int (*steps)[2], Bitboard occupied, int low, int high) {
  Bitboard result = 0;
  for (int d = 0; d < 4; ++d) {
    int file = fileOf(s), rank = rankOf(s);
    for (;;) {
      file += steps[d][0];
      rank += steps[d][1];
      // The masks use limits 1..6, leaving out edge squares, whose occupancy never changes an
      // attack set. A step with no file change skips the file test, so a rook on a1 still walks up
      // the a-file (a2..a7) and along the rank (b1..g1): 12 squares.
      if (steps[d][0] && (file < low || file > high)) break;
      if (steps[d][1] && (rank < low || rank > high)) break;
      Bitboard b = squareBit[makeSquare(file, rank)];
      result |= b;
      // The occupied square itself is kept, so a capture square is in the set.
      if (occupied & b) break;
    }
  }
  return result;
}

// The squares of one direction from s to the edge of the board.
Bitboard ray(Square s, const int* step) {
  Bitboard result = 0;
  for (int file = fileOf(s) + step[0], rank = rankOf(s) + step[1];
       file >= 0 && file < 8 && rank >= 0 && rank < 8; file += step[0], rank += step[1])
    result |= squareBit[makeSquare(file, rank)];
  return result;
}

// Every subset of each mask with its attack set. The subsets are counted off
// with the carry-rippler step, and each ray is cut behind its first blocker
// by the full ray from that blocker: a start-up that takes milliseconds,
// not a walk per square per subset.
void initSliders(const int (*steps)[2], Bitboard* mask, const Bitboard* magic, const uint8_t* shift,
                 const Bitboard** base, Bitboard* table) {
  // One ray per direction and square, rebuilt on each call for the given directions.
  static Bitboard rays[4][64];
  for (int d = 0; d < 4; ++d)
    for (Square s = 0; s < 64; ++s) rays[d][s] = ray(s, steps[d]);
  uint32_t total = 0;
  for (Square s = 0; s < 64; ++s) {
    mask[s] = rayWalk(s, steps, 0, 1, 6);
    // This square's part starts where the previous square's part ended in the shared table.
    base[s] = table + total;
    Bitboard subset = 0;
    do {
      Bitboard attacks = 0;
      for (int d = 0; d < 4; ++d) {
        const Bitboard blockers = rays[d][s] & subset;
        // The first blocker is the nearest: lowest on rays that climb, highest on those that fall.
        const bool climbs = steps[d][1] > 0 || (steps[d][1] == 0 && steps[d][0] > 0);
        // The ray from s XOR the ray from its first blocker leaves the squares up to and including
        // that blocker. For a rook on a1 blocked on a4, a2..a8 XOR a5..a8 gives a2, a3, a4.
        attacks |= blockers ? rays[d][s] ^
                                  rays[d][climbs ? lowestSquare(blockers) : highestSquare(blockers)]
                            : rays[d][s];
      }
      table[total + ((subset * magic[s]) >> shift[s])] = attacks;
      // The carry-rippler step walks every subset of the mask and returns to 0 after the full
      // mask. The do-while therefore handles the empty subset first. For mask 0b11 it goes 0, 1,
      // 2, 3, 0.
      subset = (subset - mask[s]) & mask[s];
    } while (subset);
    total += 1u << (64 - shift[s]);
  }
}

Bitboard leaperTargets(Square s, const int* steps, int count) {
  Bitboard result = 0;
  for (int i = 0; i < count; ++i) {
    int t = s + steps[i];
    // A file difference under 3 rejects targets that wrapped round a board edge. A negative index
    // or one of 64 or more is dropped.
    if (t >= 0 && t < 64 && std::abs(fileOf(t) - fileOf(s)) < 3) result |= squareBit[t];
  }
  return result;
}

void initPawnMasks() {
  for (Square s = 0; s < 64; ++s) {
    int f = fileOf(s), r = rankOf(s);
    // The adjacent-file squares on the same rank, only for rank indices 3 and 4. The mask is empty
    // elsewhere.
    epAdjacent[s] = (r == 3 || r == 4) ? adjacentFiles[f] & rankMask[r] : 0;
    forwardFile[White][s] = fileMask[f] & ranksAbove[r];
    forwardFile[Black][s] = fileMask[f] & ranksBelow[r];
    passedMask[White][s] = fileAndAdjacent[f] & ranksAbove[r];
    passedMask[Black][s] = fileAndAdjacent[f] & ranksBelow[r];
    Bitboard nearRanks = 0;
    for (int q = r - 2; q <= r + 2; ++q)
      if (q >= 0 && q < 8) nearRanks |= rankMask[q];
    nearAdjacent[s] = adjacentFiles[f] & nearRanks;
  }
  // Centres are clamped to files 1..6 so all three shelter files exist. File a gives files a, b,
  // c; file h gives h, g, f, with the outer file first.
  const int centre[8] = {1, 1, 2, 3, 4, 5, 6, 6};
  for (int f = 0; f < 8; ++f) {
    int c = centre[f];
    int order = f <= 3 ? -1 : 1;  // the outer file first
    shelterFiles[f][0] = fileMask[c + order];
    shelterFiles[f][1] = fileMask[c];
    shelterFiles[f][2] = fileMask[c - order];
  }
}

void initFileSets() {
  for (int set = 0; set < 256; ++set) {
    // An empty set gives 8 for both its lowest and its highest file.
    lowestFile[set] = set ? __builtin_ctz(set) : 8;
    highestFile[set] = set ? 31 - __builtin_clz(set) : 8;
    int runs = 0;
    for (int f = 0; f < 8; ++f)
      if ((set >> f & 1) && !(f > 0 && (set >> (f - 1) & 1))) ++runs;
    // The number of runs of adjacent files, minus one. Files b, c and e form two runs, giving 1.
    fileIslands[set] = runs > 0 ? runs - 1 : 0;
    for (int f = 0; f < 8; ++f) {
      int apart = 0;
      // Counts the sides on which f lies more than one file beyond the set; an empty set counts
      // both. With files d..e, file a scores 1 and file c scores 0.
      if (set == 0 || f < lowestFile[set] - 1) ++apart;
      if (set == 0 || f > highestFile[set] + 1) ++apart;
      filesApart[f][set] = apart;
    }
  }
}

void initWings() {
  // The high ranks are index 5 and 6, the low ranks 1 and 2. Index 0 of a wing table is up to two
  // files to the left, index 1 up to two to the right.
  const Bitboard high = rankMask[5] | rankMask[6], low = rankMask[1] | rankMask[2];
  for (int f = 0; f < 8; ++f) {
    Bitboard left = 0, right = 0;
    for (int g = f - 2; g <= f - 1; ++g)
      if (g >= 0) left |= fileMask[g];
    for (int g = f + 1; g <= f + 2; ++g)
      if (g < 8) right |= fileMask[g];
    wingHigh[0][f] = left & high;
    wingHigh[1][f] = right & high;
    wingLow[0][f] = left & low;
    wingLow[1][f] = right & low;
  }
}

void initLeapers() {
  const int knightSteps[8] = {15, 17, 6, 10, -10, -6, -17, -15};
  const int kingSteps[8] = {7, 8, 9, -1, 1, -9, -8, -7};
  for (Square s = 0; s < 64; ++s) {
    // This reads the bishop slider tables, so initSliders must already have run.
    bishopPseudo[s] = bishopAttacksFrom(s, 0);
    rookPseudo[s] = (fileMask[fileOf(s)] | rankMask[rankOf(s)]) & ~squareBit[s];
    queenPseudo[s] = bishopPseudo[s] | rookPseudo[s];
    knightAttackTable[s] = leaperTargets(s, knightSteps, 8);
    kingAttackTable[s] = leaperTargets(s, kingSteps, 8);
    // A step of 99 always lands at 64 or beyond, so a pawn on the a- or h-file gets a single
    // attack.
    const int whiteSteps[2] = {fileOf(s) > 0 ? 7 : 99, fileOf(s) < 7 ? 9 : 99};
    const int blackSteps[2] = {fileOf(s) > 0 ? -9 : 99, fileOf(s) < 7 ? -7 : 99};
    pawnAttackTable[White][s] = leaperTargets(s, whiteSteps, 2);
    pawnAttackTable[Black][s] = leaperTargets(s, blackSteps, 2);
  }
}

int lineCode(Square a, Square b) {
  if (a == b) return 0;
  int df = fileOf(b) - fileOf(a), dr = rankOf(b) - rankOf(a);
  int code;
  if (dr == 0) code = RankLine;
  else if (df == 0) code = FileLine;
  else if (df == -dr) code = AntiDiagonalLine;
  else if (df == dr) code = DiagonalLine;
  else return 0;
  // Returns 0 when the squares are equal or not on a common line. TowardLower is set when b has
  // the lower index; e1 to e8 gives plain FileLine.
  return b < a ? code | TowardLower : code;
}

void initLines() {
  directionStep[RankLine] = 1;
  directionStep[FileLine] = 8;
  directionStep[AntiDiagonalLine] = 7;
  directionStep[DiagonalLine] = 9;
  directionStep[RankLine | TowardLower] = -1;
  directionStep[FileLine | TowardLower] = -8;
  directionStep[AntiDiagonalLine | TowardLower] = -7;
  directionStep[DiagonalLine | TowardLower] = -9;
  for (Square a = 0; a < 64; ++a)
    for (Square b = 0; b < 64; ++b) {
      direction[a][b] = lineCode(a, b);
      distance[a][b] = std::max(std::abs(rankOf(a) - rankOf(b)), std::abs(fileOf(a) - fileOf(b)));
    }
  for (Square a = 0; a < 64; ++a)
    for (Square b = 0; b < 64; ++b) {
      int code = direction[a][b];
      between[a][b] = 0;
      notBeyond[a][b] = ~0ull;
      if (!code) continue;
      // The walk stops before b, so both end squares are excluded.
      for (Square s = a + directionStep[code]; s != b; s += directionStep[code])
        between[a][b] |= squareBit[s];
      Bitboard line = (code & BishopLines) ? bishopPseudo[b] : rookPseudo[b];
      int f = fileOf(b), r = rankOf(b);
      Bitboard far = 0;
      switch (code) {
        case RankLine: far = filesRightOf[f]; break;
        case RankLine | TowardLower: far = filesLeftOf[f]; break;
        case FileLine: far = ranksAbove[r]; break;
        case FileLine | TowardLower: far = ranksBelow[r]; break;
        case AntiDiagonalLine: far = ranksAbove[r] & filesLeftOf[f]; break;
        case DiagonalLine: far = ranksAbove[r] & filesRightOf[f]; break;
        case AntiDiagonalLine | TowardLower: far = ranksBelow[r] & filesRightOf[f]; break;
        case DiagonalLine | TowardLower: far = ranksBelow[r] & filesLeftOf[f]; break;
      }
      // Every square except the line squares lying past b, seen from a. For a1 to c3 this clears
      // d4..h8. Unaligned pairs keep all ones.
      notBeyond[a][b] = ~(line & far);
    }
}

}  // namespace

void initAttackTables() {
  // The static pointer makes the block allocated once; later calls rebuild the tables in the same
  // block.
  static SliderTables* sliders = allocateSliderTables();
  initSliders(bishopDirections, bishopMask, bishopMagic, bishopShift, bishopAttackBase,
              sliders->bishop);
  initSliders(rookDirections, rookMask, rookMagic, rookShift, rookAttackBase, sliders->rook);
  initPawnMasks();
  initFileSets();
  initWings();
  // Runs after initSliders because bishopPseudo is read from the bishop tables. initLines must
  // follow, since it reads both pseudo tables.
  initLeapers();
  initLines();
}
