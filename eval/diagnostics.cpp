// The term and piece-square tables of the "eval" and "psq" commands. They
// call the same term routines as the search, one colour at a time with the
// running sum reset, so that the rows cannot drift from what is evaluated.
#include "eval/diagnostics.h"

#include "board/bitops.h"
#include "board/keys.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/taper.h"
#include "eval/terms.h"

namespace {

const char* const pieceRowNames[7] = {"", "pawn", "king", "knight", "bishop", "rook", "queen"};

PackedScore psqOf(const Position& p, PieceCode code) {
  PackedScore sum = 0;
  for (Bitboard b = p.pieces[code]; b;) sum += psqTable[code][popLowest(b)];
  return sum;
}

void addRow(EvalTable& t, const char* name, PackedScore white, PackedScore black) {
  t.rows[t.rowCount++] = EvalTermRow{name, white, black};
  t.totalWhite += white;
  t.totalBlack += black;
}

// One piece type's row: its piece-square sums and its routine's terms.
void addPieceRow(EvalTable& t, EvalInfo& info, const Position& p, PieceCode whiteCode, void (*whiteTerms)(EvalInfo&),
                 void (*blackTerms)(EvalInfo&)) {
  info.score = 0;
  whiteTerms(info);
  const PackedScore white = psqOf(p, whiteCode) + info.score;
  info.score = 0;
  blackTerms(info);
  const PackedScore black = psqOf(p, whiteCode + 1) + info.score;
  addRow(t, pieceRowNames[pieceType(whiteCode)], white, black);
}

}  // namespace

void computeEvalTable(EvalInfo& info, Position& p, EvalTable& t) {
  t = EvalTable{};
  PlyState& st = *p.state;
  info.position = &p;
  info.state = &st;
  st.kingThreat[White] = st.kingThreat[Black] = 0;
  MaterialEntry& entry = *probeMaterial(p, info.materialTable, info.tablebaseMen);
  info.materialEntry = &entry;
  t.phase = entry.phase;
  int scale[2] = {entry.whiteScale, entry.blackScale};
  if (entry.recognizer) {
    int ignored = 0;
    entry.recognizer(p, entry, ignored, scale);  // only for what it does to the scale factors
  }
  t.whiteScale = scale[White];
  t.blackScale = scale[Black];

  PackedScore material[2] = {0, 0};
  for (int code = WhitePawn; code <= BlackQueen; ++code) material[pieceColour(code)] += p.pieceCount[code] * pieceValue[code];
  addRow(t, "material", material[White], material[Black]);
  t.materialBonus = entry.value - taper(t.phase, material[White] + material[Black]);

  // Pawns without the pawn entry's king terms: the shelters count in the
  // king row, the castling rights and kings on opposite wings in rows of
  // their own when they score.
  startFullEvaluation(info, p, st);
  probePawns(info);
  PawnEntry scratch;
  const PackedScore whitePawns = psqOf(p, WhitePawn) + pawnTerms<White>(p, scratch) - blockedPawns<White>(p) * BlockedPawn;
  const PackedScore blackPawns = psqOf(p, BlackPawn) - pawnTerms<Black>(p, scratch) + blockedPawns<Black>(p) * BlockedPawn;
  addRow(t, "pawn", whitePawns, blackPawns);
  const PackedScore whiteRights = castlingRightsTerm(st.castling, White), blackRights = castlingRightsTerm(st.castling, Black);
  if (whiteRights || blackRights) addRow(t, "castling", whiteRights, blackRights);
  const PackedScore whiteWing = oppositeWingsTerm(p, White), blackWing = oppositeWingsTerm(p, Black);
  if (whiteWing || blackWing) addRow(t, "king wings", whiteWing, blackWing);

  addPawnAttacks<White>(info, p, st);
  addPawnAttacks<Black>(info, p, st);
  setMobilityAreas(info, p);
  addPieceRow(t, info, p, WhiteKnight, evaluateKnights<White>, evaluateKnights<Black>);
  addPieceRow(t, info, p, WhiteBishop, evaluateBishops<White>, evaluateBishops<Black>);
  mergeAttacks(info, info.knightAttacks);
  mergeAttacks(info, info.bishopAttacks);
  addPieceRow(t, info, p, WhiteRook, evaluateRooks<White>, evaluateRooks<Black>);
  mergeAttacks(info, info.rookAttacks);
  addPieceRow(t, info, p, WhiteQueen, evaluateQueens<White>, evaluateQueens<Black>);
  mergeAttacks(info, info.queenAttacks);
  mergeAttacks(info, info.kingAttacks);
  st.attacks[White] = info.attacked[White];
  st.attacks[Black] = info.attacked[Black];
  addPieceRow(t, info, p, WhiteKing, evaluateKingSafety<White>, evaluateKingSafety<Black>);

  info.score = 0;
  evaluatePassedPawns<White>(info);
  const PackedScore whitePassed = info.score;
  info.score = 0;
  evaluatePassedPawns<Black>(info);
  addRow(t, "passed pawns", whitePassed, info.score);

  PackedScore whiteDevelopment = developmentTerm<White>(info), blackDevelopment = -developmentTerm<Black>(info);
  if (entry.spaceWeight != 0) {
    whiteDevelopment += spaceTerm<White>(info, p, entry.spaceWeight);
    blackDevelopment -= spaceTerm<Black>(info, p, entry.spaceWeight);
  }
  addRow(t, "development", whiteDevelopment, blackDevelopment);

  // White's column holds what black's threatened pieces give white.
  const PackedScore whiteHanging = -multipleThreatsTerm<Black>(info), blackHanging = multipleThreatsTerm<White>(info);
  if (whiteHanging || blackHanging) addRow(t, "hanging pcs", whiteHanging, blackHanging);

  const PawnEntry& pawns = *info.pawnEntry;
  t.pawnRace = (p.pieceCount[White] == 0 && pawns.passedFiles[Black]) || (p.pieceCount[Black] == 0 && pawns.passedFiles[White]);
  // Tapered as the evaluation tapers it: the material table's value, then the
  // other terms in one sum (tapering the material apart would round twice).
  const PackedScore terms = t.totalWhite + t.totalBlack - material[White] - material[Black];
  t.finalScore = entry.value + taper(t.phase, terms);
}

void computePsqTable(EvalInfo& info, const Position& p, EvalTable& t) {
  t = EvalTable{};
  t.phase = probeMaterial(p, info.materialTable, info.tablebaseMen)->phase;
  for (int type = PawnType; type <= QueenType; ++type) {
    const PieceCode white = makePiece(type, White);
    addRow(t, pieceRowNames[type], psqOf(p, white), psqOf(p, white + 1));
  }
}
