// Endgame recognizers without pawns: bare kings, minor pieces only, and the
// mating endings against a lone king or a knight.
#include "eval/recognizers.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/endgame_view.h"
#include "eval/material.h"

namespace {

// A won ending scores this much more than any weighing, so the search keeps
// to it; the mate range stays above.
constexpr int WonEndingBonus = DecidedScore;
constexpr int WonEndingCap = MateBound;

bool hasLegalMove(const Position& position) {
  MoveEntry list[MaxMoves];
  return generateLegal(position, list) > 0;
}

// The weak side to move, not in check, with every king move covered: no
// move at all, since a lone king has nothing else.
template <int Strong>
bool isLoneKingStalemated(const Position& p) {
  const Bitboard around = kingAttackTable[p.kingSquare[1 - Strong]];
  return p.sideToMove != Strong && p.state->checkers == 0 &&
         (around & ~p.state->attacks[Strong]) == 0;
}

// The strong side's only man stands next to the lone king, undefended, and
// the king is to move: it takes it.
template <int Strong>
bool canTakeLastMan(const Position& p) {
  constexpr int Weak = 1 - Strong;
  const Bitboard men = p.pieces[Strong] & ~p.pieces[makePiece(KingType, Strong)];
  if (p.sideToMove != Weak || hasMoreThanOne(men)) return false;
  return (men & kingAttackTable[p.kingSquare[Weak]] & ~p.state->attacks[Strong]) != 0;
}

// The lone king to move can take an undefended man.
template <int Strong>
bool canTakeAnyMan(const Position& p) {
  constexpr int Weak = 1 - Strong;
  if (p.sideToMove != Weak) return false;
  return (p.pieces[Strong] & kingAttackTable[p.kingSquare[Weak]] & ~p.state->attacks[Strong]) != 0;
}

}  // namespace

bool recognizePawnlessDraw(Position&, MaterialEntry&, int& value, int*) {
  value = 0;
  return true;
}

// Nobody can win; only a mate on the board (a corner mate with the
// defender's own piece blocking its king) scores otherwise.
bool recognizeMinorsOnly(Position& position, MaterialEntry&, int& value, int*) {
  computeAttacks(position);
  value = 0;
  if (position.state->checkers && !hasLegalMove(position)) value = position.ply - MateScore;
  position.state->evalFlags |= EvalDrawn;
  return true;
}

template <int Strong>
bool recognizeLoneKing(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  computeAttacks(position);
  value = 0;
  if (isLoneKingStalemated<Strong>(position) || canTakeLastMan<Strong>(position)) {
    markFinal(position);
    return true;
  }
  const PlyState& st = *position.state;
  constexpr int Bishops = View::S::LightBishops | View::S::DarkBishops;
  const int knights = position.pieceCount[View::S::Knight],
            bishops = position.pieceCount[View::S::Bishop];
  const bool bothBishopColours = (st.bishopColours & Bishops) == Bishops;
  if (position.pieceCount[View::S::Pawn] == 0 && position.pieceCount[Strong] == 2 &&
      (knights == 2 || (bishops == 2 && !bothBishopColours))) {
    markFinal(position);
    return true;
  }
  int v = kingCloseness[distance[view.strongKing][view.weakKing]] + edgeBonus[view.weakKing] +
          View::S::Sign * egOf(st.material[Strong]);
  const bool canMate = position.pieceCount[View::S::Queen] || position.pieceCount[View::S::Rook] ||
                       bothBishopColours;
  if (canMate && !canTakeAnyMan<Strong>(position)) v += WonEndingBonus;
  if (v > WonEndingCap) v = WonEndingCap;
  value = v * view.sign;
  return true;
}

// The rook side can rarely more than press: drive the king to the edge and
// away from its knight.
template <int Strong>
bool recognizeKRKN(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  const Square knight = view.square(View::W::Knight);
  value = (edgeBonus[view.weakKing] + knightAway[distance[view.weakKing][knight]]) * view.sign;
  return true;
}

template <int Strong>
bool recognizeKBBKN(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  constexpr int Bishops = View::S::LightBishops | View::S::DarkBishops;
  if ((position.state->bishopColours & Bishops) != Bishops) {
    value = 0;
    markFinal(position);
    return true;
  }
  const Square knightAbsolute = lowestSquare(position.pieces[View::W::Knight]);
  const int knightSquares =
      popCount(knightAttackTable[knightAbsolute] & ~position.pieces[View::Weak]);
  const Square knight = View::relative(knightAbsolute);
  value = (930 + kingCloseness[distance[view.strongKing][view.weakKing]] +
           8 * (4 * distance[view.strongKing][knight] - knightSquares)) *
          view.sign;
  return true;
}

template bool recognizeLoneKing<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeLoneKing<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKN<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKN<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKBBKN<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKBBKN<Black>(Position&, MaterialEntry&, int&, int*);
