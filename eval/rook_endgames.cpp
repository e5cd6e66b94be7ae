// Endgame recognizers with rooks: the rook against a pawn, the rook pawn
// and rook against rook, two pawns against one with rooks, and the queen
// against a rook fortress.
#include "eval/recognizers.h"

#include <cstdlib>

#include "board/keys.h"
#include "eval/endgame_view.h"
#include "eval/material.h"

namespace {

// Rook against pawn: how far the pawn is from being stopped (ranks in the
// rook side's frame; the pawn runs down the board).
template <int Strong>
int rookAgainstPawn(const EndgameView<Strong>& view, Square rook, Square pawn) {
  const Square strongKing = view.strongKing, weakKing = view.weakKing;
  const int wtm = view.wtm();
  const int kingToPawn = distance[strongKing][pawn];
  const int rookWins = egOf(RookValue) - 8 * kingToPawn;
  if (fileOf(strongKing) == fileOf(pawn) && rankOf(strongKing) < rankOf(pawn)) return rookWins;
  if (distance[weakKing][pawn] + wtm > 3 && distance[weakKing][rook] > 2) return rookWins;
  if (rankOf(pawn) <= 2 && distance[weakKing][pawn] == 1 && rankOf(strongKing) >= 3 &&
      kingToPawn - wtm > 2)
    return 8 * (10 - kingToPawn);
  const Square front = pawn - 8;
  return 200 + 8 * (rankOf(pawn) + distance[weakKing][front] - distance[strongKing][front]);
}

// Rook and pawn against rook, files mirrored so the pawn is on a-d: the
// known drawing set-ups. Returns the scale, or -1 when none applies.
int rookPawnAgainstRook(Square strongKing, Square weakKing, Square pawn, Square strongRook,
                        Square weakRook, int wtm) {
  const Square promotion = makeSquare(fileOf(pawn), 7);
  const int pawnRank = rankOf(pawn);
  const bool kingNearPromotion = distance[weakKing][promotion] <= 1;
  if (pawnRank < 5 && kingNearPromotion && rankOf(strongKing) < 5) {
    if (rankOf(weakRook) == 5 || (pawnRank <= 2 && rankOf(strongRook) != 5)) return 0;
  }
  if (pawnRank == 5 && kingNearPromotion && rankOf(strongKing) + wtm <= 5) {
    if (rankOf(weakRook) == 0) return 0;
    if (!wtm && std::abs(fileOf(weakRook) - fileOf(pawn)) >= 3) return 0;
  }
  if (pawnRank >= 5 && weakKing == promotion && rankOf(weakRook) == 0) {
    if (!wtm || distance[strongKing][pawn] >= 2) return 0;
  }
  if (pawnRank < 5 && weakKing == pawn + 8) {
    if (distance[strongKing][pawn] - wtm >= 2 && distance[strongKing][weakRook] - wtm >= 2)
      return 0;
  }
  if (pawnRank <= 3 && weakKing > strongKing) {
    const int fileGap = std::abs(fileOf(weakKing) - fileOf(pawn));
    if (fileGap == 0) return 16;
    const int kings = distance[strongKing][weakKing];
    if (fileGap == 1 && kings > 2) return 128 / (kings + 2);
  }
  return -1;
}

}  // namespace

template <int Strong>
bool recognizeKRKP(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  value = rookAgainstPawn(view, view.square(View::S::Rook), view.square(View::W::Pawn)) * view.sign;
  return true;
}

template <int Strong>
bool recognizeKRPKR(Position& position, MaterialEntry&, int&, int* scale) {
  using View = EndgameView<Strong>;
  const View view(position);
  const Square pawn = view.square(View::S::Pawn);
  const int flip = fileOf(pawn) >= 4 ? 7 : 0;
  const int result = rookPawnAgainstRook(view.strongKing ^ flip, view.weakKing ^ flip, pawn ^ flip,
                                         view.square(View::S::Rook) ^ flip,
                                         view.square(View::W::Rook) ^ flip, view.wtm());
  if (result >= 0) scale[Strong] = uint8_t(result);
  return false;
}

// Two pawns against one with rooks: without a passer, a king in front of
// both pawns holds.
template <int Strong>
bool recognizeKRPPKRP(Position& position, MaterialEntry&, int&, int* scale) {
  using View = EndgameView<Strong>;
  const Bitboard pawns = position.pieces[View::S::Pawn];
  for (Bitboard b = pawns; b;) {
    if (!(passedMask[Strong][popLowest(b)] & position.pieces[View::W::Pawn])) return false;
  }
  const View view(position);
  const Square first = View::relative(lowestSquare(pawns)),
               second = View::relative(highestSquare(pawns));
  const int kingFile = fileOf(view.weakKing);
  if (std::abs(kingFile - fileOf(first)) > 1 || std::abs(kingFile - fileOf(second)) > 1)
    return false;
  const int higher = rankOf(first) > rankOf(second) ? rankOf(first) : rankOf(second);
  if (rankOf(view.weakKing) <= higher) return false;
  scale[Strong] = uint8_t(higher < 3 ? 16 : 128 / (7 - higher));
  return false;
}

// Queen against rook and pawns: the rook on the sixth, defended by a pawn
// next to the king, is a fortress the queen cannot break.
template <int Strong>
bool recognizeKQKRP(Position& position, MaterialEntry&, int&, int* scale) {
  using View = EndgameView<Strong>;
  using S = typename View::S;
  const View view(position);
  if (rankOf(view.weakKing) < 6 || rankOf(view.strongKing) > 4) return false;
  const Bitboard rooks = position.pieces[View::W::Rook], pawns = position.pieces[View::W::Pawn];
  if (!(rooks & S::relativeRankMask(5))) return false;
  if (!(pawns & S::relativeRankMask(6) & kingAttackTable[position.kingSquare[View::Weak]]))
    return false;
  if (!(pawnAttacksOf<View::Weak>(pawns) & rooks)) return false;
  scale[Strong] = 0;
  return false;
}

template bool recognizeKRKP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPKR<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPKR<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPPKRP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPPKRP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKRP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKRP<Black>(Position&, MaterialEntry&, int&, int*);
