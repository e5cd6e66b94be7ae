// The few men of a bitbase position: two kings and at most one more man a
// side (a piece or a pawn), with the attack and legality tests every table's
// move generation shares.
#pragma once

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/types.h"

constexpr int NoPieceType = 0;

// Squares of the men; an absent man stands on NoSquare.
struct Men {
  Square whiteKing, blackKing, whitePiece, blackPiece;
  int sideToMove;
};

// The types of the two non-king men (NoPieceType when absent).
struct PieceSet {
  int white, black;
};

inline int typeOfPiece(const PieceSet& pieces, int colour) {
  return colour == White ? pieces.white : pieces.black;
}

inline Square& kingOf(Men& men, int colour) {
  return colour == White ? men.whiteKing : men.blackKing;
}
inline Square kingOf(const Men& men, int colour) {
  return colour == White ? men.whiteKing : men.blackKing;
}
inline Square& pieceOf(Men& men, int colour) {
  return colour == White ? men.whitePiece : men.blackPiece;
}
inline Square pieceOf(const Men& men, int colour) {
  return colour == White ? men.whitePiece : men.blackPiece;
}

inline Bitboard bitOf(Square s) { return s == NoSquare ? 0 : squareBit[s]; }
inline Bitboard menOf(const Men& men, int colour) {
  return bitOf(kingOf(men, colour)) | bitOf(pieceOf(men, colour));
}
inline Bitboard occupancy(const Men& men) { return menOf(men, White) | menOf(men, Black); }

inline Bitboard attacksOfMan(int type, int colour, Square from, Bitboard occupied) {
  return type == PawnType ? pawnAttackTable[colour][from] : attacksOfType(type, from, occupied);
}

inline bool attackedBy(const PieceSet& pieces, const Men& men, int colour, Square target) {
  const Bitboard targetBit = bitOf(target);
  if (kingAttackTable[kingOf(men, colour)] & targetBit) return true;
  const Square from = pieceOf(men, colour);
  return from != NoSquare &&
         (attacksOfMan(typeOfPiece(pieces, colour), colour, from, occupancy(men)) & targetBit);
}

inline bool inCheck(const PieceSet& pieces, const Men& men) {
  const int us = men.sideToMove;
  return attackedBy(pieces, men, us ^ 1, kingOf(men, us));
}

// Distinct squares, and the side that has just moved not in check (which
// also keeps the kings apart).
inline bool isLegal(const PieceSet& pieces, const Men& men) {
  const Square squares[4] = {men.whiteKing, men.blackKing, men.whitePiece, men.blackPiece};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (squares[i] != NoSquare && squares[i] == squares[j]) return false;
  const int them = men.sideToMove ^ 1;
  return !attackedBy(pieces, men, men.sideToMove, kingOf(men, them));
}

// The squares the side to move's king (king) or piece (!king, not a pawn)
// may go to without leaving its king attacked, the enemy piece's square
// included when it may be taken. Kings cannot stand side by side, so only the
// enemy piece can attack the king after a piece move: by a line the moving
// piece opened, which it may still close, or by an existing check.
inline Bitboard legalTargets(const PieceSet& pieces, const Men& men, bool king) {
  const int us = men.sideToMove, them = us ^ 1;
  const Square from = king ? kingOf(men, us) : pieceOf(men, us);
  if (from == NoSquare) return 0;
  const Bitboard occupied = occupancy(men);
  const Bitboard targets =
      attacksOfType(king ? KingType : typeOfPiece(pieces, us), from, occupied) & ~menOf(men, us) &
      ~bitOf(kingOf(men, them));
  const Square enemy = pieceOf(men, them);
  const Bitboard enemyAttacks = enemy == NoSquare ? 0
                                                  : attacksOfMan(typeOfPiece(pieces, them), them,
                                                                 enemy, occupied ^ squareBit[from]);
  if (king) return targets & ~enemyAttacks & ~kingAttackTable[kingOf(men, them)];
  const Square ourKing = kingOf(men, us);
  if (!(enemyAttacks & squareBit[ourKing])) return targets;
  return targets & (between[enemy][ourKing] | squareBit[enemy]);
}

// The position after the side to move's king or piece goes to `to`.
inline Men afterMove(const Men& men, bool king, Square to) {
  const int us = men.sideToMove, them = us ^ 1;
  Men after = men;
  (king ? kingOf(after, us) : pieceOf(after, us)) = to;
  if (to == pieceOf(men, them)) pieceOf(after, them) = NoSquare;
  after.sideToMove = them;
  return after;
}

// The reverse of a move to an empty square (again not for a pawn): every
// placement `before` from which the side that has just moved reached `men`
// with its king or piece. `before` may be illegal; the solver knows those.
template <class Visit>
void forEachUnmoveOf(const PieceSet& pieces, const Men& men, bool king, Visit visit) {
  const int mover = men.sideToMove ^ 1;
  const Square at = king ? kingOf(men, mover) : pieceOf(men, mover);
  if (at == NoSquare) return;
  const int type = king ? KingType : typeOfPiece(pieces, mover);
  const Bitboard empty = ~occupancy(men);
  for (Bitboard from = attacksOfType(type, at, ~empty) & empty; from;) {
    Men before = men;
    (king ? kingOf(before, mover) : pieceOf(before, mover)) = popLowest(from);
    before.sideToMove = mover;
    visit(before);
  }
}
