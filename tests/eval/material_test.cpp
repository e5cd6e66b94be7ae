// The material table: imbalance values, phase, scale factors, flags and the
// recognizer chosen for each configuration.
#include <gtest/gtest.h>

#include "eval/evalinfo.h"
#include "eval/material.h"
#include "eval/recognizers.h"
#include "support/board_fixture.h"
#include "tablebase/tablebase.h"

namespace {

// One expected material-table entry per position: the imbalance value, phase, both scales, the raw
// flag bits and the recognizer pointer, nullptr where none is chosen.
struct MaterialCase {
  const char* fen;
  int value, phase, whiteScale, blackScale, flags;
  Recognizer recognizer;
};

// Scales of 0 make drawish material worth nothing; fewPiecesScale gives the
// scales of thin material unless a later rule overrides them.
const MaterialCase materialCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 128, 128, 128, 3, nullptr},
    // KRKR: equal material without pawns, both scales 0.
    {"8/8/4k3/8/8/4K3/8/R6r w - - 0 1", 0, 24, 0, 0, 3, nullptr},
    {"8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1", 212, 24, 98, 0, 7, recognizeKRPKR<White>},
    // Bishops of opposite and of the same colour get different entries.
    {"2b5/8/4k3/8/8/4K3/8/2B5 w - - 0 1", 0, 8, 48, 48, 0x10, recognizeMinorsOnly},
    {"5b2/8/4k3/8/8/4K3/8/2B5 w - - 0 1", 0, 8, 120, 120, 0x10, recognizeMinorsOnly},
    {"2b5/8/4k3/8/4P3/4K3/8/2B5 w - - 0 1", 83, 8, 52, 0, 4, recognizeWrongBishop},
    {"8/8/4k3/8/8/4K3/4P3/8 w - - 0 1", 288, 0, 184, 0, 4, recognizeKPK<White>},
    {"8/8/4k3/8/8/4K3/3PP3/8 w - - 0 1", 576, 0, 176, 176, 0, recognizeKingVsPawns<White>},
    {"8/8/4k3/8/8/4K3/8/1NN5 w - - 0 1", 0, 8, 128, 128, 0x11, recognizeLoneKing<White>},
    // Two knights against a bishop: at most two minors a side, a pawnless draw.
    {"8/8/4k3/8/8/4K3/8/1NN2b2 w - - 0 1", 72, 12, 128, 128, 1, recognizePawnlessDraw},
    {"8/4p3/4k3/8/8/4K3/8/1NN5 w - - 0 1", 0, 8, 0, 128, 1, nullptr},
    {"8/8/4k3/8/8/4K3/8/R4b2 w - - 0 1", 54, 16, 0, 0, 5, nullptr},
    {"3q4/8/4k3/8/8/4K3/8/RR6 w - - 0 1", 0, 48, 128, 128, 3, nullptr},
    // The registry matches the raw material key: same-coloured bishops too.
    {"7n/8/4k3/8/8/B3K3/8/2B5 w - - 0 1", 786, 12, 0, 0, 5, recognizeKBBKN<White>},
    {"2b2b2/8/4k3/8/8/4K3/8/1N6 w - - 0 1", -874, 12, 0, 128, 6, recognizeKBBKN<Black>},
    // Imbalance terms: knight and pawns against rook and pawns, the bishop
    // pair, two rooks against a queen.
    {"4k2r/pppp4/8/8/8/8/PPPPPP2/1N2K3 w - - 0 1", 5, 16, 128, 128, 6, nullptr},
    {"4k2r/ppppp3/8/8/8/8/PPPPP3/2B1KB2 w - - 0 1", 439, 20, 128, 128, 3, nullptr},
    {"3qk3/ppppp3/8/8/8/8/PPPPP3/R3K2R w - - 0 1", -65, 48, 128, 128, 3, nullptr},
};

// The table has static storage, so its MaterialTableSize entries are not on the stack. It is
// cleared once, and every position is probed with a tablebase limit of 0.
TEST(MaterialTable, EntriesOfKnownConfigurations) {
  static MaterialEntry table[MaterialTableSize];
  markMaterialTableEmpty(table);
  for (const MaterialCase& c : materialCases) {
    TestBoard board(c.fen);
    const MaterialEntry* e = probeMaterial(board.position, table, 0);
    EXPECT_EQ(e->key, materialHash(board.position)) << c.fen;
    EXPECT_EQ(e->value, c.value) << c.fen;
    EXPECT_EQ(e->phase, c.phase) << c.fen;
    EXPECT_EQ(e->whiteScale, c.whiteScale) << c.fen;
    EXPECT_EQ(e->blackScale, c.blackScale) << c.fen;
    EXPECT_EQ(e->flags, c.flags) << c.fen;
    EXPECT_EQ(e->recognizer, c.recognizer) << c.fen;
    // Only the starting position reaches phase 104 or more (128), so it is the only case here that
    // expects a space weight of 64; the others expect 0.
    EXPECT_EQ(e->spaceWeight, c.phase >= 104 ? 64 : 0) << c.fen;
    // A second probe must return the same pointer, which shows the first probe stored the entry
    // under the position's material key.
    EXPECT_EQ(probeMaterial(board.position, table, 0), e) << "second probe hits " << c.fen;
  }
}

// The scales the two thin-material functions give on their own, before the material table's later
// rules can override them.
struct ScaleCase {
  const char* fen;
  int fewPieces, fewPawnsWhite, fewPawnsBlack;  // -1: more than one pawn, no few-pawns scale
};

const ScaleCase scaleCases[] = {
    {"8/8/4k3/8/8/4K3/8/R6r w - - 0 1", 96, 13, 13},
    {"8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1", 98, 102, 13},
    {"2b5/8/4k3/8/8/4K3/8/2B5 w - - 0 1", 48, 0, 0},
    {"2b5/8/4k3/8/4P3/4K3/8/2B5 w - - 0 1", 52, 38, 0},
    {"8/8/4k3/8/8/4K3/4P3/8 w - - 0 1", 184, 128, 0},
    {"8/8/4k3/8/8/4K3/3PP3/8 w - - 0 1", 176, -1, 0},
    {"8/8/4k3/8/8/4K3/8/R4b2 w - - 0 1", 128, 13, 0},
    {"3q4/8/4k3/8/8/4K3/8/RR6 w - - 0 1", 128, 26, 13},
    {"3qk3/8/8/8/8/8/8/2B1KR2 w - - 0 1", 128, 128, 13},
    {"4k2r/8/8/8/8/8/8/2B1KR2 w - - 0 1", 128, 13, 128},
    {"4k2r/8/8/8/8/8/8/1NB1KB2 w - - 0 1", 128, 90, 128},
    {"3qk3/8/8/8/8/8/8/2B1KRQ1 w - - 0 1", 128, 115, 128},
    {"2b1k2r/4p3/8/8/8/8/3P4/2B1K2R w - - 0 1", 113, 38, 38},
    {"1n2k3/4p3/8/8/8/8/4P3/1N2K3 w - - 0 1", 129, 38, 38},
    {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 112, 13, 13},
};

// These functions are called directly, with no table. For KRKR fewPiecesScale gives 96 and each
// side's few-pawns scale gives 13, yet the table entry above has both scales at 0, so a later rule
// replaces them. For KPK, 184 and black's 0 reach the entry unchanged.
TEST(MaterialTable, ScaleFactorsForThinMaterial) {
  for (const ScaleCase& c : scaleCases) {
    TestBoard board(c.fen);
    EXPECT_EQ(fewPiecesScale(board.position), c.fewPieces) << c.fen;
    // A value of -1 skips the few-pawns check for that colour, as the field comment describes.
    if (c.fewPawnsWhite >= 0) {
      EXPECT_EQ(fewPawnsScale(board.position, White), c.fewPawnsWhite) << c.fen;
    }
    if (c.fewPawnsBlack >= 0) {
      EXPECT_EQ(fewPawnsScale(board.position, Black), c.fewPawnsBlack) << c.fen;
    }
  }
}

// tablebaseMenInSearch reads the globals tablebasesLoaded and tbMaxPieces. In these rows, usages 1
// and 3 give the library's reach of 5 when it is loaded; usages 2 and 0, or an unloaded library,
// give 0.
TEST(MaterialTable, TablebaseFlagFollowsTheSettings) {
  // The in-search limit from the library's reach and "Tablebase Usage".
  const struct {
    bool loaded;
    int maxPieces, usage, men;
  } limits[] = {
      {true, 5, 1, 5}, {true, 5, 3, 5}, {true, 5, 2, 0}, {false, 5, 3, 0}, {true, 5, 0, 0}};
  // The globals are saved so later tests see their settings again; EXPECT_EQ never returns early,
  // so the restore below always runs.
  const bool savedLoaded = tablebasesLoaded;
  const int savedMax = tbMaxPieces;
  for (const auto& c : limits) {
    tablebasesLoaded = c.loaded;
    tbMaxPieces = c.maxPieces;
    EXPECT_EQ(tablebaseMenInSearch(c.usage), c.men)
        << "loaded " << c.loaded << " usage " << c.usage;
  }
  tablebasesLoaded = savedLoaded;
  tbMaxPieces = savedMax;

  // The material table marks what lies within the limit.
  const char* kpk = "8/8/4k3/8/8/4K3/4P3/8 w - - 0 1";
  const struct {
    int tablebaseMen;
    const char* fen;
    bool expected;
  } cases[] = {
      {5, kpk, true}, {3, kpk, true}, {2, kpk, false}, {0, kpk, false},
      {8, "4k2r/pp6/8/8/8/8/PP6/R3K3 w - - 0 1", false},  // eight men
  };
  // The table is cleared before each case because a second probe returns the cached entry. Without
  // the clear, KPK would keep the flags computed under the first limit.
  static MaterialEntry table[MaterialTableSize];
  for (const auto& c : cases) {
    markMaterialTableEmpty(table);
    TestBoard board(c.fen);
    // KPK has three men, so limits 5 and 3 mark it and limits 2 and 0 do not. The eight-man case
    // stays unmarked even with a limit of 8.
    EXPECT_EQ((probeMaterial(board.position, table, c.tablebaseMen)->flags & TablebaseRange) != 0,
              c.expected)
        << c.fen << " men " << c.tablebaseMen;
  }
}

// materialSignature turns a name into two material keys: one with the first-named king white and
// one with the colours exchanged. KPKP is its own mirror, so both of its FENs are the same
// position.
TEST(MaterialTable, SignaturesMatchTheMaterialKey) {
  const struct {
    const char* name;
    const char* fen;          // first-named king white
    const char* swappedFen;   // colours exchanged
  } cases[] = {
      {"KRPKR", "8/8/4k3/8/8/4K3/4P3/R6r w - - 0 1", "r6R/4p3/4k3/8/8/4K3/8/8 w - - 0 1"},
      {"KBBKN", "7n/8/4k3/8/8/B3K3/8/2B5 w - - 0 1", "2b2b2/8/4k3/8/8/4K3/8/1N6 w - - 0 1"},
      {"KPKP", "8/4p3/4k3/8/8/4K3/4P3/8 w - - 0 1", "8/4p3/4k3/8/8/4K3/4P3/8 w - - 0 1"},
  };
  for (const auto& c : cases) {
    const MaterialSignature s = materialSignature(c.name);
    EXPECT_EQ(s.signature, TestBoard(c.fen).position.state->materialKey) << c.name;
    EXPECT_EQ(s.swapped, TestBoard(c.swappedFen).position.state->materialKey) << c.name;
  }
}

// Entry indices are checked one by one. The two colour versions of KRPPKRP fill slots 0 and 1, and
// KPKP is last at 18, registered under its own signature.
TEST(MaterialTable, RegistryOrderAndBishopPair) {
  ASSERT_EQ(recognizers.count, 19);
  EXPECT_EQ(recognizers.entries[0].recognizer, Recognizer(recognizeKRPPKRP<White>));
  EXPECT_EQ(recognizers.entries[1].recognizer, Recognizer(recognizeKRPPKRP<Black>));
  EXPECT_EQ(recognizers.entries[7].recognizer, Recognizer(recognizeLoneKing<Black>));
  EXPECT_EQ(recognizers.entries[16].recognizer, Recognizer(recognizeKPK<White>));
  EXPECT_EQ(recognizers.entries[18].recognizer, Recognizer(recognizeKPKP));
  EXPECT_EQ(recognizers.entries[18].signature, materialSignature("KPKP").signature);

  // The bonus table is read at single indices. Indices 3 and 7 hold pack(81, 113), index 12 holds
  // its negation, and indices 6 and 15 hold 0.
  EXPECT_EQ(bishopPairBonus[3], pack(81, 113));
  EXPECT_EQ(bishopPairBonus[7], pack(81, 113));
  EXPECT_EQ(bishopPairBonus[12], -pack(81, 113));
  EXPECT_EQ(bishopPairBonus[15], 0);
  EXPECT_EQ(bishopPairBonus[6], 0);
}

}  // namespace
