// Without pawns the board may be mirrored left-right and top-bottom, so the
// white king is kept in the a1-d4 quadrant: a quarter of the positions. The
// king never stands on a mirror axis, so every position has exactly one
// stored form and a move between two classes of positions is counted once
// forward and once backward, which the retrograde counters rely on.
#include "tools/bitbases/pawnless.h"

namespace {

constexpr uint32_t QuadrantSquares = 16;

struct PawnlessGame {
  PieceSet pieces;
  CaptureTables captures;
};

uint32_t pieceSquares(int type) { return type == NoPieceType ? 1 : 64; }

uint32_t positionCount(const PawnlessGame& game) {
  return 2 * QuadrantSquares * 64 * pieceSquares(game.pieces.white) *
         pieceSquares(game.pieces.black);
}

Men canonical(Men men) {
  const int flip = (fileOf(men.whiteKing) >= 4 ? 7 : 0) | (rankOf(men.whiteKing) >= 4 ? 56 : 0);
  auto mirror = [flip](Square s) { return s == NoSquare ? s : s ^ flip; };
  return {mirror(men.whiteKing), mirror(men.blackKing), mirror(men.whitePiece),
          mirror(men.blackPiece), men.sideToMove};
}

// For men already in canonical form.
uint32_t indexOf(const PieceSet& pieces, const Men& men) {
  uint32_t index =
      men.sideToMove * QuadrantSquares + rankOf(men.whiteKing) * 4 + fileOf(men.whiteKing);
  index = index * 64 + men.blackKing;
  if (pieces.white != NoPieceType) index = index * 64 + men.whitePiece;
  if (pieces.black != NoPieceType) index = index * 64 + men.blackPiece;
  return index;
}

Men menAt(const PieceSet& pieces, uint32_t index) {
  Men men{NoSquare, NoSquare, NoSquare, NoSquare, 0};
  if (pieces.black != NoPieceType) men.blackPiece = Square(index % 64), index /= 64;
  if (pieces.white != NoPieceType) men.whitePiece = Square(index % 64), index /= 64;
  men.blackKing = Square(index % 64), index /= 64;
  const uint32_t quadrant = index % QuadrantSquares;
  men.whiteKing = makeSquare(quadrant % 4, quadrant / 4);
  men.sideToMove = int(index / QuadrantSquares);
  return men;
}

void tallyCapture(const PawnlessGame& game, const Men& after, MoveTally& tally) {
  const PawnlessTable* table = after.sideToMove == Black ? game.captures.afterWhiteCaptures
                                                         : game.captures.afterBlackCaptures;
  addExit(tally, table ? valueBeforeMove(pawnlessValue(*table, after)) : Value::Draw);
}

bool tallyMoves(const PawnlessGame& game, uint32_t index, MoveTally& tally) {
  const Men men = menAt(game.pieces, index);
  if (!isLegal(game.pieces, men)) return false;
  tally.inCheck = inCheck(game.pieces, men);
  const Bitboard enemy = bitOf(pieceOf(men, men.sideToMove ^ 1));
  for (bool king : {true, false}) {
    const Bitboard targets = legalTargets(game.pieces, men, king);
    tally.tableMoves += popCount(targets & ~enemy);
    if (targets & enemy) tallyCapture(game, afterMove(men, king, lowestSquare(enemy)), tally);
  }
  return true;
}

// Index steps of each man; moves of all men but the white king, and its
// moves inside the quadrant, change one digit of the index.
struct Strides {
  uint32_t blackPiece, whitePiece, blackKing, whiteKing, sideToMove;
};

Strides stridesOf(const PieceSet& pieces) {
  Strides strides{1, pieceSquares(pieces.black), 0, 0, 0};
  strides.blackKing = strides.whitePiece * pieceSquares(pieces.white);
  strides.whiteKing = strides.blackKing * 64;
  strides.sideToMove = strides.whiteKing * QuadrantSquares;
  return strides;
}

uint32_t quadrantOf(Square s) { return rankOf(s) * 4 + fileOf(s); }
bool inQuadrant(Square s) { return fileOf(s) < 4 && rankOf(s) < 4; }

// Leaving the quadrant, the king's un-move mirrors the whole position.
template <class Visit>
void unmoveWhiteKing(const PieceSet& pieces, const Men& men, uint32_t whiteToMove,
                     const Strides& strides, Visit visit) {
  for (Bitboard from = kingAttackTable[men.whiteKing] & ~occupancy(men); from;) {
    const Square before = popLowest(from);
    if (inQuadrant(before)) {
      visit(whiteToMove + (quadrantOf(before) - quadrantOf(men.whiteKing)) * strides.whiteKing);
    } else {
      Men mirrored = men;
      mirrored.whiteKing = before;
      mirrored.sideToMove = White;
      visit(indexOf(pieces, canonical(mirrored)));
    }
  }
}

template <class Visit>
void forEachPredecessor(const PawnlessGame& game, uint32_t index, Visit visit) {
  const Men men = menAt(game.pieces, index);
  const int mover = men.sideToMove ^ 1;
  const Strides strides = stridesOf(game.pieces);
  const uint32_t moverToMove =
      mover == White ? index - strides.sideToMove : index + strides.sideToMove;
  const Bitboard empty = ~occupancy(men);
  auto stepBack = [&](Square at, int type, uint32_t stride) {
    for (Bitboard from = attacksOfType(type, at, ~empty) & empty; from;)
      visit(moverToMove + (uint32_t(popLowest(from)) - uint32_t(at)) * stride);
  };
  const Square piece = pieceOf(men, mover);
  if (piece != NoSquare)
    stepBack(piece, typeOfPiece(game.pieces, mover),
             mover == White ? strides.whitePiece : strides.blackPiece);
  if (mover == White) unmoveWhiteKing(game.pieces, men, moverToMove, strides, visit);
  else stepBack(men.blackKing, KingType, strides.blackKing);
}

}  // namespace

PawnlessTable solvePawnless(PieceSet pieces, CaptureTables captures) {
  return {pieces, solveRetrograde(PawnlessGame{pieces, captures})};
}

Value pawnlessValue(const PawnlessTable& table, const Men& men) {
  return table.values[indexOf(table.pieces, canonical(men))];
}
