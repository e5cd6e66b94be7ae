// The assert build's check of make and unmake: every field they keep
// incrementally, recomputed from the board array.
#include "board/position.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"

namespace {

// Recomputes from the board array each material total, the packed piece-square sum and the packed
// phase sum, and compares them with the current record. Black's material adds up negative because
// pieceValue is negative for black codes.
bool sumsMatch(const Position& p) {
  const PlyState& st = *p.state;
  int32_t material[2] = {0, 0}, psq = 0, phase = 0;
  for (Square s = 0; s < 64; ++s) {
    const int code = p.board[s];
    if (!code) continue;
    material[pieceColour(code)] += pieceValue[code];
    psq += psqTable[code][s];
    phase += phaseWeight[code];
  }
  // The bits are 1 for a white bishop on a light square, 2 for a white bishop on a dark square, 4
  // and 8 for black's. White bishops on both colours and a black bishop on dark squares only give
  // 1|2|8 = 11.
  int bishopColours = 0;
  if (p.pieces[WhiteBishop] & LightSquares) bishopColours |= 1;
  if (p.pieces[WhiteBishop] & DarkSquares) bishopColours |= 2;
  if (p.pieces[BlackBishop] & LightSquares) bishopColours |= 4;
  if (p.pieces[BlackBishop] & DarkSquares) bishopColours |= 8;
  return material[White] == st.material[White] && material[Black] == st.material[Black] &&
         psq == st.psq && phase == st.phase && bishopColours == st.bishopColours;
}

// Each piece set must hold a square exactly when the board holds that code there. A square missing
// from its set fails, and so does a stray bit in any other set.
bool boardMatchesSets(const Position& p) {
  Bitboard colours[2] = {0, 0};
  for (Square s = 0; s < 64; ++s) {
    const int code = p.board[s];
    for (int c = 2; c < 14; ++c)
      if (bool(p.pieces[c] & squareBit[s]) != (code == c)) return false;
    // Empty squares hold code 0 and add to neither colour set.
    if (code) colours[pieceColour(code)] |= squareBit[s];
  }
  return colours[White] == p.pieces[White] && colours[Black] == p.pieces[Black] &&
         p.pieces[OccupiedIndex] == (colours[White] | colours[Black]) &&
         p.pieces[EmptyIndex] == ~p.pieces[OccupiedIndex] &&
         p.board[p.kingSquare[White]] == WhiteKing && p.board[p.kingSquare[Black]] == BlackKing;
}

// Counts by code and colour, and the piece lists: each segment holds exactly
// its code's squares, ended by -1, and listSlot points back into it.
bool countsAndListsMatch(const Position& p) {
  int pieces[2] = {0, 0};
  for (int code = 2; code < 14; ++code) {
    const int count = popCount(p.pieces[code]);
    if (p.pieceCount[code] != count) return false;
    // Codes below WhiteKnight have their counts checked here, but no list is checked and they do
    // not add to the per-colour pieceCount.
    if (code < WhiteKnight) continue;
    pieces[pieceColour(code)] += count;
    const int8_t* list = firstOf(p, code);
    for (int i = 0; i < count; ++i)
      if (list[i] < 0 || p.board[list[i]] != code || p.listSlot[list[i]] != listBase[code] + i)
        return false;
    // The -1 must follow straight after the last listed square. A longer list fails here.
    if (list[count] >= 0) return false;
  }
  return pieces[White] == p.pieceCount[White] && pieces[Black] == p.pieceCount[Black];
}

}  // namespace

// The cheaper checks run first and the && stops at the first mismatch. Only then are the three
// hash keys recomputed in full.
bool isConsistent(const Position& p) {
  const PlyState& st = *p.state;
  return p.opponent == 1 - p.sideToMove && boardMatchesSets(p) && countsAndListsMatch(p) &&
         sumsMatch(p) && st.key == computeKey(p) && st.pawnKey == computePawnKey(p) &&
         st.materialKey == computeMaterialKey(p);
}
