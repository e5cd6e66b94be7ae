// The hash keys from the lagged generator, the piece-square tables and the
// material and phase values of the pieces.
#include "board/keys.h"

// Every key is drawn by initKeys in a fixed order. Books store these keys, so changing the seeds
// or the draw order changes the file format.
uint64_t pieceKeys[16][64];
uint64_t castleKeys[16];
uint64_t sideKeys[2];
uint64_t epKeys[8];
// Indexed by piece code and square. Black entries are the negated white values on the vertically
// mirrored square, so a sum over the board gives white's score minus black's.
PackedScore psqTable[16][64];

namespace {

// The 55 starting words of the generator. Each one is widened into a 64-bit word of s.
const uint32_t seeds[55] = {
    0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92, 0xC1E618AC, 0xD003926A, 0x171FA3B3,
    0x9AD12101, 0x762172C1, 0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1, 0x0D6332FA, 0x56BA8FBE,
    0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92, 0xC07C0978, 0x0700C5BD, 0x31A43513, 0x74EBA4AA,
    0x4EC55DB5, 0x2C91C2E9, 0x208771F6, 0x304EE204, 0x1E004673, 0xF3AC22F9, 0xA8561FEB, 0xDED13435,
    0xD03E7513, 0xDAE66BC2, 0x01C20BE1, 0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270,
    0xB04F4481, 0xF31B8AD7, 0x86DD7A46, 0x03E72091, 0x96A22589, 0x74DCB7D4, 0x12D0FC03, 0x474A16E8,
    0x2FF5717C, 0x54BDED92, 0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15,
};

// Piece-square tables for white, files a-d of each rank, rank 8 first; files
// e-h mirror them. Each pair is middlegame / endgame.
// clang-format off
const int16_t pawnTable[8][4][2] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{-43, -5}, {-12, -10}, {2, -15}, {20, -20}},
    {{-46, -10}, {-15, -15}, {0, -20}, {17, -25}},
    {{-48, -12}, {-17, -17}, {-2, -23}, {15, -28}},
    {{-53, -15}, {-23, -20}, {-7, -25}, {10, -30}},
    {{-56, -17}, {-25, -23}, {-10, -28}, {7, -33}},
    {{-58, -17}, {-28, -23}, {-12, -28}, {5, -33}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
};
const int16_t knightTable[8][4][2] = {
    {{-307, -38}, {-53, -25}, {-25, -12}, {-15, -5}},
    {{-40, -20}, {0, -2}, {28, 7}, {38, 12}},
    {{-17, -7}, {23, 7}, {51, 20}, {61, 25}},
    {{-12, -10}, {28, 2}, {56, 15}, {66, 25}},
    {{-28, -15}, {12, -2}, {40, 10}, {51, 20}},
    {{-51, -25}, {-10, -10}, {17, 2}, {28, 7}},
    {{-92, -38}, {-51, -20}, {-23, -10}, {-12, -5}},
    {{-148, -56}, {-107, -43}, {-79, -30}, {-69, -23}},
};
const int16_t bishopTable_[8][4][2] = {
    {{-5, 0}, {-7, -2}, {-15, -5}, {-20, -5}},
    {{-7, -2}, {7, 2}, {0, 0}, {-5, 0}},
    {{-15, -5}, {0, 0}, {17, 7}, {15, 5}},
    {{-20, -5}, {-5, 0}, {15, 5}, {38, 12}},
    {{-20, -5}, {-5, 0}, {15, 5}, {38, 12}},
    {{-15, -5}, {0, 0}, {17, 7}, {15, 5}},
    {{-7, -2}, {7, 2}, {0, 0}, {-5, 0}},
    {{-17, 0}, {-20, -2}, {-28, -5}, {-33, -5}},
};
const int16_t rookTable_[8][4][2] = {
    {{-15, -5}, {-8, -5}, {0, -5}, {10, -5}},
    {{-15, 2}, {-8, 2}, {0, 2}, {10, 2}},
    {{-15, 2}, {-8, 2}, {0, 2}, {10, 2}},
    {{-15, 2}, {-8, 2}, {0, 2}, {10, 2}},
    {{-15, 0}, {-8, 0}, {0, 0}, {10, 0}},
    {{-15, 0}, {-8, 0}, {0, 0}, {10, 0}},
    {{-15, 0}, {-8, 0}, {0, 0}, {10, 0}},
    {{-15, 0}, {-8, 0}, {0, 0}, {10, 0}},
};
const int16_t queenTable[8][4][2] = {
    {{-28, -38}, {-17, -25}, {-10, -20}, {-5, -17}},
    {{-17, -25}, {-2, -12}, {2, -7}, {7, -5}},
    {{-10, -20}, {2, -7}, {12, 0}, {15, 5}},
    {{-5, -17}, {7, -5}, {15, 5}, {23, 12}},
    {{-5, -17}, {7, -5}, {15, 5}, {23, 12}},
    {{-10, -20}, {2, -7}, {12, 0}, {15, 5}},
    {{-17, -25}, {-2, -12}, {2, -7}, {7, -5}},
    {{-40, -38}, {-30, -25}, {-23, -20}, {-17, -17}},
};
const int16_t kingTable[8][4][2] = {
    {{12, -135}, {25, -76}, {-51, -35}, {-102, -20}},
    {{38, -89}, {51, -25}, {-25, 5}, {-76, 20}},
    {{64, -61}, {76, -7}, {0, 30}, {-51, 46}},
    {{76, -46}, {89, 7}, {12, 46}, {-38, 69}},
    {{89, -58}, {102, -5}, {25, 33}, {-25, 56}},
    {{97, -74}, {110, -20}, {33, 17}, {-17, 33}},
    {{104, -102}, {117, -38}, {40, -7}, {-10, 7}},
    {{112, -186}, {125, -128}, {48, -87}, {-2, -71}},
};
// clang-format on

void fillPsq(int type, const int16_t (*table)[4][2]) {
  for (Square s = 0; s < 64; ++s) {
    // The file folds onto columns a-d, so file f (5) reads column 7-5 = 2, the same as c. Row
    // 7-rank is used because the tables list rank 8 first: a1 reads row 7.
    int file = s & 7, rank = s >> 3;
    int column = file < 4 ? file : 7 - file;
    const int16_t* cell = table[7 - rank][column];
    PackedScore value = pack(cell[0], cell[1]);
    psqTable[2 * type][s] = value;
    // s^56 flips the rank. White's entry for e2 (12) becomes black's entry for e7 (52), negated.
    psqTable[2 * type + 1][s ^ 56] = -value;
  }
}

}  // namespace

const PackedScore pieceValue[16] = {
    0, 0, PawnValue, -PawnValue, 0, 0, KnightValue, -KnightValue, BishopValue, -BishopValue,
    RookValue, -RookValue, QueenValue, -QueenValue, 0, 0,
};

namespace {
// Puts the weight in the total field and again in the colour's own field. A white knight gives 4 |
// 4<<10 = 4100, and a black knight gives 4 | 4<<20. Summing these over the board fills all three
// fields at once.
constexpr int32_t packedWeight(int32_t weight, int colour) {
  return weight | weight << (PhaseFieldBits * (1 + colour));
}
}  // namespace

// Knight and bishop 4, rook 12, queen 24; pawns and kings nothing.
const int32_t phaseWeight[16] = {
    0,
    0,
    0,
    0,
    0,
    0,
    packedWeight(4, White),
    packedWeight(4, Black),
    packedWeight(4, White),
    packedWeight(4, Black),
    packedWeight(12, White),
    packedWeight(12, Black),
    packedWeight(24, White),
    packedWeight(24, Black),
    0,
    0,
};

void seedGenerator(LaggedGenerator& generator) {
  for (int i = 0; i < 55; ++i) generator.s[i] = seeds[i];
  // These starting indices match the defaults in LaggedGenerator.
  generator.j = 23;
  generator.k = 54;
}

uint32_t next32(LaggedGenerator& g) {
  // Adds s[j] into s[k] in 64-bit arithmetic and returns the low 32 bits of the result. Both
  // indices then step down together, wrapping to 54.
  g.s[g.k] += g.s[g.j];
  uint32_t result = uint32_t(g.s[g.k]);
  if (--g.j == 0) g.j = 54;
  if (--g.k == 0) g.k = 54;
  return result;
}

uint64_t next64(LaggedGenerator& g) {
  // The high half is drawn in its own statement, so the two calls always run in this order.
  uint64_t high = next32(g);
  return high << 32 | next32(g);
}

void initKeys() {
  LaggedGenerator generator;
  seedGenerator(generator);
  // The loop is square-major and covers all 16 codes, including ones no piece uses. This keeps the
  // draw sequence, and so every later key, fixed.
  for (Square s = 0; s < 64; ++s)
    for (int code = 0; code < 16; ++code) pieceKeys[code][s] = next64(generator);
  // Only six values are drawn here. Files 6 and 7 get zero keys.
  for (int file = 0; file < 6; ++file) epKeys[file] = next64(generator);
  epKeys[6] = epKeys[7] = 0;
  castleKeys[0] = 0;
  for (int rights = 1; rights < 16; ++rights) {
    // A single-bit right draws its own key. A combination is the XOR of its bits' keys: rights 5
    // gives castleKeys[1]^castleKeys[4]. Every bit below a combination is drawn before it, so a
    // change of rights can be hashed by XORing the key of the bits that changed.
    if ((rights & (rights - 1)) == 0) {
      castleKeys[rights] = next64(generator);
    } else {
      castleKeys[rights] = 0;
      for (int bit = 1; bit < 16; bit <<= 1)
        if (rights & bit) castleKeys[rights] ^= castleKeys[bit];
    }
  }
  // Only the white side key is nonzero.
  sideKeys[White] = ~0ull;
  sideKeys[Black] = 0;
}

void initPsq() {
  // Codes that fillPsq never writes keep value 0.
  for (auto& row : psqTable)
    for (auto& value : row) value = 0;
  fillPsq(PawnType, pawnTable);
  fillPsq(KingType, kingTable);
  fillPsq(KnightType, knightTable);
  fillPsq(BishopType, bishopTable_);
  fillPsq(RookType, rookTable_);
  fillPsq(QueenType, queenTable);
}
