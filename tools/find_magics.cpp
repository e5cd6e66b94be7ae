// Developer tool: searches magic multipliers for the sliding-attack tables
// with the engine's fixed shifts, keeping the published first-rank values.
// Build: g++ -O2 -std=c++20 find_magics.cpp -o find_magics; prints C++ arrays.
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

using U64 = uint64_t;

// Slides from s in the four given directions and includes the first occupied square it meets. lo
// and hi bound only the coordinate that moves along each direction. With lo 1, hi 6 and no
// occupancy this gives the edge-free mask: for a rook on a1 (s 0), b1-g1 plus a2-a7, so 12 bits.
static U64 walk(int s, const int (*dirs)[2], U64 occ, int lo, int hi) {
  U64 result = 0;
  for (int d = 0; d < 4; ++d) {
    int f = s & 7, r = s >> 3;
    for (;;) {
      f += dirs[d][0];
      r += dirs[d][1];
      if (dirs[d][0] && (f < lo || f > hi)) break;
      if (dirs[d][1] && (r < lo || r > hi)) break;
      if (f < 0 || f > 7 || r < 0 || r > 7) break;
      U64 b = 1ull << (r * 8 + f);
      result |= b;
      if (occ & b) break;
    }
  }
  return result;
}

static const int rookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
static const int bishopDirs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
static const U64 firstBishop[8] = {0x0012101041084080, 0x07080109440900A8, 0x0069040404850021,
                                   0x0208084105010400, 0x0084042000020400, 0x0004822020001000,
                                   0x0002440220100141, 0x4C20240402080600};
static const U64 firstRook[8] = {0x8080006088144000, 0x004002401000E000, 0x4080100380A00008,
                                 0x0500090010002204, 0x0A00203002001438, 0x0200100308020004,
                                 0x02000804B1060004, 0x0100015080220100};

// ~0 marks an empty slot, since no attack set covers the whole board. Two occupancies may share an
// index only when their attack sets are equal.
static bool works(U64 magic, int shift, const std::vector<U64>& occs,
                  const std::vector<U64>& atts) {
  std::vector<U64> table(size_t(1) << (64 - shift), ~0ull);
  for (size_t i = 0; i < occs.size(); ++i) {
    U64 index = (occs[i] * magic) >> shift;
    if (table[index] == ~0ull) table[index] = atts[i];
    else if (table[index] != atts[i]) return false;
  }
  return true;
}

int main() {
  // A fixed seed makes each run print the same arrays.
  std::mt19937_64 rng(20261215);
  for (int kind = 0; kind < 2; ++kind) {
    const int (*dirs)[2] = kind == 0 ? bishopDirs : rookDirs;
    std::printf("const Bitboard %sMagic[64] = {\n", kind == 0 ? "bishop" : "rook");
    for (int s = 0; s < 64; ++s) {
      U64 mask = walk(s, dirs, 0, 1, 6);
      int bits = __builtin_popcountll(mask);
      int shift = 64 - bits;
      std::vector<int> squares;
      for (U64 m = mask; m; m &= m - 1) squares.push_back(__builtin_ctzll(m));
      std::vector<U64> occs, atts;
      // Each index i picks the subset of mask squares whose positions match its set bits, so all
      // 2^bits blocker patterns are listed.
      for (U64 i = 0; i < (1ull << bits); ++i) {
        U64 occ = 0;
        for (int k = 0; k < bits; ++k)
          if (i >> k & 1) occ |= 1ull << squares[k];
        occs.push_back(occ);
        atts.push_back(walk(s, dirs, occ, 0, 7));
      }
      U64 magic;
      if (s < 8) {
        magic = kind == 0 ? firstBishop[s] : firstRook[s];
        // A failing given value is only reported on stderr and is still printed.
        if (!works(magic, shift, occs, atts)) std::fprintf(stderr, "given magic fails at %d\n", s);
      } else {
        // ANDing three random words gives sparse candidates; the loop rejects any whose top byte
        // of mask*magic has fewer than 6 bits before the full test.
        do magic = rng() & rng() & rng();
        while (__builtin_popcountll((mask * magic) >> 56) < 6 || !works(magic, shift, occs, atts));
      }
      std::printf("    0x%016llX,%s", (unsigned long long)magic, s % 4 == 3 ? "\n" : "");
    }
    std::printf("};\n");
  }
}
