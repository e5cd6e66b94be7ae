// The attack computation: what each colour attacks, the checkers of the side
// to move, and the blockers and pinners of both kings, for the current record.
#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/makemove.h"

namespace {

// The squares one colour's knights and sliders attack.
template <int C>
Bitboard pieceAttacksOf(const Position& p) {
  const Bitboard occ = p.pieces[OccupiedIndex];
  Bitboard result = 0;
  using T = ColourTraits<C>;
  for (Bitboard b = p.pieces[T::Knight]; b;) result |= knightAttackTable[popLowest(b)];
  for (Bitboard b = p.pieces[T::Bishop] | p.pieces[T::Queen]; b;)
    result |= bishopAttacksFrom(popLowest(b), occ);
  for (Bitboard b = p.pieces[T::Rook] | p.pieces[T::Queen]; b;)
    result |= rookAttacksFrom(popLowest(b), occ);
  return result;
}

// Pieces standing alone between a slider of colour C and the enemy king.
template <int C>
void findBlockers(const Position& p, PlyState& st) {
  constexpr int Enemy = 1 - C;
  const Square king = p.kingSquare[Enemy];
  const Bitboard occ = p.pieces[OccupiedIndex];
  using T = ColourTraits<C>;
  const Bitboard queens = p.pieces[T::Queen];
  Bitboard sliders = ((p.pieces[T::Bishop] | queens) & bishopPseudo[king]) |
                     ((p.pieces[T::Rook] | queens) & rookPseudo[king]);
  while (sliders) {
    Square s = popLowest(sliders);
    Bitboard inBetween = between[king][s] & occ;
    if (!inBetween) {
      if (C != p.sideToMove) st.checkers |= squareBit[s];
    } else if (!hasMoreThanOne(inBetween)) {
      st.blockers[C] |= inBetween;
      st.pinner[C][lowestSquare(inBetween)] = int8_t(s);
    }
  }
}

template <int Us>
void computeAttacksFor(Position& p) {
  constexpr int Them = 1 - Us;
  PlyState& st = *p.state;
  const Square ourKing = p.kingSquare[Us];
  st.blockers[0] = st.blockers[1] = 0;
  st.attacks[White] = kingAttackTable[p.kingSquare[White]] |
                      whitePawnAttacksOf(p.pieces[WhitePawn]) | pieceAttacksOf<White>(p);
  st.attacks[Black] = kingAttackTable[p.kingSquare[Black]] |
                      blackPawnAttacksOf(p.pieces[BlackPawn]) | pieceAttacksOf<Black>(p);
  st.checkers = (pawnAttackTable[Us][ourKing] & p.pieces[ColourTraits<Them>::Pawn]) |
                (knightAttackTable[ourKing] & p.pieces[ColourTraits<Them>::Knight]);
  findBlockers<Them>(p, st);
  findBlockers<Us>(p, st);
}

}  // namespace

void computeAttacks(Position& p) {
  if (p.sideToMove == White) computeAttacksFor<White>(p);
  else computeAttacksFor<Black>(p);
}
