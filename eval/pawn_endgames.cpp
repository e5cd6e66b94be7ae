// Endgame recognizers with pawns: king and pawn against king (from the
// bitbase), one pawn each, the queen against a pawn about to promote, rook
// pawns the defending king stops, the wrong bishop and the knight's pawn on
// the seventh.
#include "eval/recognizers.h"

#include "board/makemove.h"
#include "eval/bitbases.h"
#include "eval/endgame_view.h"
#include "eval/material.h"

namespace {

constexpr int A7 = 48, A8 = 56, B8 = 57, C7 = 50;
constexpr int A2 = 8, C2 = 10;

// Files e-h are mirrored onto a-d, as the bitbases store them.
constexpr int fileFlipFor(Square pawn) { return fileOf(pawn) >= 4 ? 7 : 0; }

// The KPK bit for the pawn side `Strong`, with `strongToMove` from its view.
template <int Strong>
bool isKpkWin(const Position& p, Square pawnAbsolute, bool strongToMove) {
  using View = EndgameView<Strong>;
  const Square pawn = View::relative(pawnAbsolute);
  const int flip = fileFlipFor(pawn);
  return kpkProbe(View::relative(p.kingSquare[Strong]) ^ flip,
                  View::relative(p.kingSquare[1 - Strong]) ^ flip, pawn ^ flip,
                  strongToMove ? 0 : 1);
}

// The most advanced of a set of the strong side's pawns, as a rank of its frame.
template <int Strong>
int mostAdvancedRank(Bitboard pawns) {
  const Square s = Strong == White ? highestSquare(pawns) : lowestSquare(pawns);
  return ColourTraits<Strong>::relativeRank(s);
}

// All pawns on the a-file or all on the h-file.
inline bool onOneRookFile(Bitboard pawns) {
  return (pawns & ~fileMask[0]) == 0 || (pawns & ~fileMask[7]) == 0;
}

// The wrong bishop for side Us: rook pawns whose promotion square the
// bishop does not cover, and the defending king near that corner.
template <int Us>
void scaleWrongBishop(const Position& p, int* scale) {
  using View = EndgameView<Us>;
  const Bitboard pawns = p.pieces[View::S::Pawn];
  if (p.pieceCount[Us] != 1 || p.pieceCount[View::S::Bishop] != 1 || !pawns ||
      !onOneRookFile(pawns))
    return;
  const View view(p);
  const Square promotion = makeSquare(fileOf(lowestSquare(pawns)), 7);
  const Square promotionAbsolute = View::relative(promotion);
  const Bitboard promotionColour =
      (LightSquares & squareBit[promotionAbsolute]) ? LightSquares : DarkSquares;
  if (p.pieces[View::S::Bishop] & promotionColour) return;
  const int file = fileOf(promotion);
  if (fileOf(view.weakKing) < file - 1 || fileOf(view.weakKing) > file + 1) return;
  if (distance[view.weakKing][promotion] <= 1 ||
      rankOf(view.weakKing) >= mostAdvancedRank<Us>(pawns))
    scale[Us] = 0;
}

// Knight and pawn on the seventh rank of the a-file (pieces in the a-file
// frame): can the defender hold the corner?
bool knightPawnHeld(Square strongKing, Square weakKing, Square knight, bool strongToMove) {
  const bool knightCoversCorner = knightAttackTable[knight] & squareBit[A8];
  const bool knightCoversC7 = knightAttackTable[knight] & squareBit[C7];
  if (strongToMove) {
    if (knightCoversCorner) return false;
    if (distance[strongKing][A7] > 1) return true;
    return !knightCoversC7;
  }
  if (distance[strongKing][A7] > 1) return true;
  if (weakKing == B8) return !(knight == C7 || knightCoversC7);
  if (weakKing == A8) return !knightCoversCorner;
  return true;
}

}  // namespace

template <int Strong>
bool recognizeKPK(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  const Square pawnAbsolute = lowestSquare(position.pieces[View::S::Pawn]);
  if (isKpkWin<Strong>(position, pawnAbsolute, view.strongToMove)) {
    value = view.sign * (2285 + View::S::relativeRank(pawnAbsolute)) * 8;
    return true;
  }
  value = 0;
  markFinal(position);
  return true;
}

// Pawns far apart: each pawn side that could not win even without the
// other pawn cannot win with it either.
bool recognizeKPKP(Position& position, MaterialEntry&, int&, int* scale) {
  const Square whitePawn = lowestSquare(position.pieces[WhitePawn]);
  const Square blackPawn = lowestSquare(position.pieces[BlackPawn]);
  if (distance[whitePawn][blackPawn] == 1) return false;
  const Square whitePromotion = makeSquare(fileOf(whitePawn), 7);
  const Square blackPromotion = makeSquare(fileOf(blackPawn), 0);
  const bool whiteToMove = position.sideToMove == White;
  if (!(between[position.kingSquare[Black]][whitePromotion] & squareBit[blackPawn]) &&
      rankOf(whitePawn) <= 4 && !isKpkWin<White>(position, whitePawn, whiteToMove))
    scale[White] = 0;
  if (!(between[position.kingSquare[White]][blackPromotion] & squareBit[whitePawn]) &&
      7 - rankOf(blackPawn) <= 4 && !isKpkWin<Black>(position, blackPawn, !whiteToMove))
    scale[Black] = 0;
  return false;
}

template <int Strong>
bool recognizeKQKP(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  const Square pawnRelative = view.square(View::W::Pawn);
  const int flip = fileFlipFor(pawnRelative);
  const Square pawn = pawnRelative ^ flip, weakKing = view.weakKing ^ flip;
  if ((pawn != A2 && pawn != C2) || rankOf(weakKing) > 3) return false;
  if (!kqkpProbe(view.strongKing ^ flip, weakKing, view.square(View::S::Queen) ^ flip, pawn,
                 view.strongToMove ? 0 : 1))
    return false;
  value = 0;
  markFinal(position);
  return true;
}

// Rook pawns only: the defending king in the promotion corner, or on the
// file in front of every pawn, cannot be driven out.
template <int Strong>
bool recognizeKingVsPawns(Position& position, MaterialEntry&, int& value, int*) {
  using View = EndgameView<Strong>;
  const Bitboard pawns = position.pieces[View::S::Pawn];
  if (!onOneRookFile(pawns)) return false;
  const View view(position);
  const int file = fileOf(lowestSquare(pawns));
  const bool inCorner = distance[view.weakKing][makeSquare(file, 7)] <= 1;
  const bool inFront =
      fileOf(view.weakKing) == file && rankOf(view.weakKing) > mostAdvancedRank<Strong>(pawns);
  if (!inCorner && !inFront) return false;
  value = 0;
  return true;
}

bool recognizeWrongBishop(Position& position, MaterialEntry&, int&, int* scale) {
  scaleWrongBishop<White>(position, scale);
  scaleWrongBishop<Black>(position, scale);
  return false;
}

template <int Strong>
bool recognizeKNPK(Position& position, MaterialEntry& entry, int& value, int*) {
  using View = EndgameView<Strong>;
  const View view(position);
  computeAttacks(position);
  entry.flags |= RecognizerAttacks;
  value = 0;
  const Bitboard around = kingAttackTable[position.kingSquare[View::Weak]];
  if (!view.strongToMove && position.state->checkers == 0 &&
      (around & ~position.state->attacks[Strong]) == 0) {
    markFinal(position);
    return true;
  }
  const Square pawn = view.square(View::S::Pawn);
  if (pawn != A7 && pawn != A7 + 7) return false;
  const int flip = fileOf(pawn) == 7 ? 7 : 0;
  const Square weakKing = view.weakKing ^ flip;
  if (distance[weakKing][A8] > 1) return false;
  return knightPawnHeld(view.strongKing ^ flip, weakKing, view.square(View::S::Knight) ^ flip,
                        view.strongToMove);
}

template bool recognizeKPK<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKPK<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKingVsPawns<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKingVsPawns<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKNPK<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKNPK<Black>(Position&, MaterialEntry&, int&, int*);
