// The term and piece-square tables of the "eval" and "psq" commands. The
// term table takes its rows from the walk of the term groups that the search
// sums, so that the rows cannot drift from what is evaluated.
#include "eval/diagnostics.h"

#include "board/bitops.h"
#include "board/keys.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/taper.h"
#include "eval/terms.h"

namespace {

const char* const pieceRowNames[7] = {"", "pawn", "king", "knight", "bishop", "rook", "queen"};

// How each term row shows: its name, the white piece whose piece-square sums
// it adds (NoPiece: none), and whether it shows only when it scores.
struct TermRowLayout {
  const char* name;
  PieceCode piece;
  bool onlyWhenScoring;
};

constexpr TermRowLayout termRowLayout[TermRowCount] = {
    {"pawn", WhitePawn, false},
    {"castling", NoPiece, true},
    {"king wings", NoPiece, true},
    {"knight", WhiteKnight, false},
    {"bishop", WhiteBishop, false},
    {"rook", WhiteRook, false},
    {"queen", WhiteQueen, false},
    {"king", WhiteKing, false},
    {"passed pawns", NoPiece, false},
    {"development", NoPiece, false},
    {"hanging pcs", NoPiece, true},
};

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
  for (int code = WhitePawn; code <= BlackQueen; ++code)
    material[pieceColour(code)] += p.pieceCount[code] * pieceValue[code];
  addRow(t, "material", material[White], material[Black]);
  t.materialBonus = entry.value - taper(t.phase, material[White] + material[Black]);

  ColourTerms rows[TermRowCount];
  itemizeTermGroups(info, p, st, entry, rows);
  for (int row = 0; row < TermRowCount; ++row) {
    const TermRowLayout& layout = termRowLayout[row];
    ColourTerms terms = rows[row];
    if (layout.onlyWhenScoring && !terms.white && !terms.black) continue;
    if (layout.piece) {
      terms.white += psqOf(p, layout.piece);
      terms.black += psqOf(p, layout.piece + 1);
    }
    addRow(t, layout.name, terms.white, terms.black);
  }

  const PawnEntry& pawns = *info.pawnEntry;
  t.pawnRace = (p.pieceCount[White] == 0 && pawns.passedFiles[Black]) ||
               (p.pieceCount[Black] == 0 && pawns.passedFiles[White]);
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
