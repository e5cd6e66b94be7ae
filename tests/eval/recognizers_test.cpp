// Endgame recognizers: the verdict or scale of each, on positions whose
// answer is known, and the same on every position's colour-mirrored twin.
#include <gtest/gtest.h>

#include "eval/evalinfo.h"
#include "eval/material.h"
#include "eval/recognizers.h"
#include "support/board_fixture.h"

namespace {

constexpr int Unchanged = -1;  // the scale the material table gave
constexpr int NoVerdict = 99999;

struct RecognizerCase {
  const char* fen;
  Recognizer recognizer;
  int value;  // side to move's view, or NoVerdict
  bool final;
  int whiteScale = Unchanged, blackScale = Unchanged;
};

struct Verdict {
  Recognizer recognizer = nullptr;
  bool decides = false;
  int value = 0;
  int scale[2] = {128, 128};
  int entryScale[2] = {128, 128};
  bool final = false;
};

Verdict runRecognizer(Position& position) {
  static MaterialEntry table[MaterialTableSize];
  markMaterialTableEmpty(table);
  MaterialEntry& entry = *probeMaterial(position, table, 0);
  Verdict v;
  v.recognizer = entry.recognizer;
  v.scale[White] = v.entryScale[White] = entry.whiteScale;
  v.scale[Black] = v.entryScale[Black] = entry.blackScale;
  position.state->evalFlags = entry.flags;  // as the evaluation starts a ply
  if (entry.recognizer) v.decides = entry.recognizer(position, entry, v.value, v.scale);
  v.final = position.state->evalFlags & EvalFinal;
  return v;
}

const RecognizerCase recognizerCases[] = {
    // Against a lone king: closeness, edge, the endgame material, and the
    // decided-ending bonus for material that mates.
    {"8/8/8/4k3/8/8/8/1Q2K3 w - - 0 1", recognizeLoneKing<White>, 60 + 20 + 2841 + 18000, false},
    {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", recognizeLoneKing<White>, 60 + 20 + 1458 + 18000, false},
    {"8/8/8/4k3/8/8/8/1BB1K3 w - - 0 1", recognizeLoneKing<White>, 60 + 20 + 2 * 866 + 18000,
     false},
    {"8/8/8/4k3/8/8/8/1BN1K3 w - - 0 1", recognizeLoneKing<White>, 60 + 20 + 866 + 832, false},
    {"8/8/8/4k3/8/8/8/1B1BK3 w - - 0 1", recognizeLoneKing<White>, 0, true},
    {"8/8/8/4k3/8/8/8/NN2K3 w - - 0 1", recognizeLoneKing<White>, 0, true},
    {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", recognizeLoneKing<White>, 0, true},  // stalemate
    {"k7/8/1Q6/8/8/8/8/7K w - - 0 1", recognizeLoneKing<White>, 10 + 100 + 2841 + 18000, false},
    {"k7/1Q6/8/8/8/8/8/7K b - - 0 1", recognizeLoneKing<White>, 0, true},   // Kxb7
    {"k7/1R6/2K5/8/8/8/8/8 b - - 0 1", recognizeLoneKing<White>, 0, true},  // defended: stalemate
    // The king can take one of two rooks: no bonus.
    {"k7/1R6/8/8/8/8/8/6RK b - - 0 1", recognizeLoneKing<White>, -(10 + 100 + 2 * 1458), false},
    // Minor pieces only: a draw unless the side to move is mated; the bishop
    // can take the checking knight.
    {"6bk/5N2/6K1/8/8/8/8/8 b - - 0 1", recognizeMinorsOnly, 0, true},
    {"6nk/5N2/6K1/8/8/8/8/8 b - - 0 1", recognizeMinorsOnly, -32767, true},
    {"8/8/4k3/8/8/4K3/8/1NN2b2 w - - 0 1", recognizePawnlessDraw, 0, false},
    // Rook against knight: below a pawn.
    {"k7/8/8/8/8/8/1R6/4K2n w - - 0 1", recognizeKRKN<White>, 100 + 80, false},
    {"k7/8/8/8/8/8/8/BB2K2n w - - 0 1", recognizeKBBKN<White>, 930 + 10 + 8 * (4 * 3 - 2), false},
    {"k7/8/8/8/8/8/8/B1B1K2n w - - 0 1", recognizeKBBKN<White>, 0, true},
    // King and pawn against king, from the bitbase.
    {"3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", recognizeKPK<White>, (2285 + 4) * 8, false},
    {"3k4/8/3K4/3P4/8/8/8/8 b - - 0 1", recognizeKPK<White>, -(2285 + 4) * 8, false},
    {"8/3k4/8/3K4/3P4/8/8/8 w - - 0 1", recognizeKPK<White>, 0, true},
    {"8/3k4/8/3K4/3P4/8/8/8 b - - 0 1", recognizeKPK<White>, -(2285 + 3) * 8, false},
    {"k7/8/8/8/8/8/P7/4K3 w - - 0 1", recognizeKPK<White>, 0, true},
    {"8/8/8/8/8/8/4PK2/7k w - - 0 1", recognizeKPK<White>, (2285 + 1) * 8,
     false},  // e-h files mirrored
    // Queen against a pawn on its seventh: the drawn set-ups decide, wins are
    // left to the search, and so is a win of the pawn side (axb1=Q).
    {"7K/8/8/8/8/7Q/p7/1k6 w - - 0 1", recognizeKQKP<White>, 0, true},
    {"7K/8/8/8/8/7Q/p7/1k6 b - - 0 1", recognizeKQKP<White>, 0, true},
    {"8/8/8/8/8/1K5Q/p7/1k6 w - - 0 1", recognizeKQKP<White>, NoVerdict, false},
    {"7K/8/8/8/8/2k5/p7/1Q6 b - - 0 1", recognizeKQKP<White>, NoVerdict, false},
    {"7K/8/8/8/8/7Q/1p6/2k5 w - - 0 1", recognizeKQKP<White>, NoVerdict, false},
    {"K7/8/8/8/8/Q7/3p4/4k3 w - - 0 1", recognizeKQKP<White>, NoVerdict, false},
    // Rook against pawn, one row per rule: king in front, pawn out of
    // reach, pawn escorted far down, the race.
    {"7k/R7/8/8/3p4/8/3K4/8 w - - 0 1", recognizeKRKP<White>, 1458 - 8 * 2, false},
    {"7K/8/8/8/3k4/2p5/8/R7 w - - 0 1", recognizeKRKP<White>, 8 * (10 - 5), false},
    {"8/8/8/2pk4/8/8/8/R6K w - - 0 1", recognizeKRKP<White>, 200, false},
    // Rook pawns and king fortresses.
    {"k7/8/8/8/P7/P7/8/4K3 w - - 0 1", recognizeKingVsPawns<White>, 0, false},
    {"8/8/8/8/P7/P7/8/4K2k w - - 0 1", recognizeKingVsPawns<White>, NoVerdict, false},
    {"1k6/8/8/P7/8/8/8/2B1K3 w - - 0 1", recognizeWrongBishop, NoVerdict, false, 0},
    {"1k6/8/8/P7/8/8/8/1B2K3 w - - 0 1", recognizeWrongBishop, NoVerdict, false},
    // Knight and rook pawn on the seventh.
    {"k7/P7/8/8/8/8/8/N3K3 w - - 0 1", recognizeKNPK<White>, 0, false},
    {"1k6/P7/1K2N3/8/8/8/8/8 b - - 0 1", recognizeKNPK<White>, NoVerdict, false},
    {"k7/P7/1K6/8/8/8/8/7N b - - 0 1", recognizeKNPK<White>, 0, true},  // stalemate
    // One pawn each, far apart: neither pawn wins alone, the black one does.
    {"k7/7p/8/8/8/P7/8/4K3 w - - 0 1", recognizeKPKP, NoVerdict, false, 0, 0},
    {"k7/7p/8/8/8/P7/8/K7 w - - 0 1", recognizeKPKP, NoVerdict, false, 0},
    // Scale factors with rooks: the sixth-rank defence, a king in front of
    // two pawns, the queen against a rook fortress.
    {"3k4/8/r7/8/3P4/2K5/8/7R w - - 0 1", recognizeKRPKR<White>, NoVerdict, false, 0},
    {"8/6k1/6p1/5PP1/8/8/r7/4K2R w - - 0 1", recognizeKRPPKRP<White>, NoVerdict, false, 128 / 3},
    {"6k1/6p1/5r2/8/8/8/8/Q3K3 w - - 0 1", recognizeKQKRP<White>, NoVerdict, false, 0},
};

void expectCase(const RecognizerCase& c, const Verdict& v, const char* what) {
  EXPECT_EQ(v.decides, c.value != NoVerdict) << what << c.fen;
  if (c.value != NoVerdict) {
    EXPECT_EQ(v.value, c.value) << what << c.fen;
  }
  EXPECT_EQ(v.final, c.final) << what << c.fen;
}

TEST(Recognizers, VerdictsAndScalesOnKnownPositions) {
  for (const RecognizerCase& c : recognizerCases) {
    TestBoard board(c.fen);
    const Verdict v = runRecognizer(board.position);
    ASSERT_EQ(v.recognizer, c.recognizer) << c.fen;
    expectCase(c, v, "");
    EXPECT_EQ(v.scale[White], c.whiteScale == Unchanged ? v.entryScale[White] : c.whiteScale)
        << c.fen;
    EXPECT_EQ(v.scale[Black], c.blackScale == Unchanged ? v.entryScale[Black] : c.blackScale)
        << c.fen;
  }
}

// The black twin of every rule: the same verdict from the side to move's
// view, and the scale written for the other colour.
TEST(Recognizers, MirroredTwinsAgree) {
  for (const RecognizerCase& c : recognizerCases) {
    TestBoard board(c.fen);
    const Verdict v = runRecognizer(board.position);
    flip(board.position);
    const Verdict twin = runRecognizer(board.position);
    expectCase(c, twin, "mirrored ");
    EXPECT_EQ(twin.scale[White], v.scale[Black]) << "mirrored " << c.fen;
    EXPECT_EQ(twin.scale[Black], v.scale[White]) << "mirrored " << c.fen;
  }
}

}  // namespace
