// Polyglot keys and moves.
#include "book/polyglot.h"

#include "board/bitops.h"

namespace {

// Offsets into polyglotRandom after the 768 piece entries (12 kinds times 64 squares): four
// castling entries from 768, eight en-passant file entries from 772, and the single side-to-move
// entry at 780, the last of the 781.
constexpr int CastlingBase = 768, EnPassantBase = 772, WhiteToMoveEntry = 780;

// Polyglot numbers piece kinds black first: pawn 0/1, knight 2/3, bishop
// 4/5, rook 6/7, queen 8/9, king 10/11.
int polyglotKind(PieceCode code) {
  // Indexed by pieceType, so entry 0 is never read for an occupied square; white adds one, so a
  // white knight (type 3) gives 2 + 1 = 3.
  static const int kindOfType[7] = {0, 0, 10, 2,
                                    4, 6, 8};  // by our type: pawn 1, king 2, knight 3 ...
  return kindOfType[pieceType(code)] + (pieceColour(code) == White ? 1 : 0);
}

}  // namespace

uint64_t polyglotKey(const Position& position) {
  uint64_t key = 0;
  for (Bitboard b = occupied(position); b;) {
    const Square s = popLowest(b);
    // A white knight (kind 3) on square 6 toggles entry 64 * 3 + 6 = 198.
    key ^= polyglotRandom[64 * polyglotKind(position.board[s]) + s];
  }
  const int castling = position.state->castling;
  if (castling & WhiteShort) key ^= polyglotRandom[CastlingBase + 0];
  if (castling & WhiteLong) key ^= polyglotRandom[CastlingBase + 1];
  if (castling & BlackShort) key ^= polyglotRandom[CastlingBase + 2];
  if (castling & BlackLong) key ^= polyglotRandom[CastlingBase + 3];
  if (position.state->epSquare != NoSquare)
    key ^= polyglotRandom[EnPassantBase + fileOf(position.state->epSquare)];
  // Toggled only when White is to move; a position with Black to move has no such term.
  if (position.sideToMove == White) key ^= polyglotRandom[WhiteToMoveEntry];
  return key;
}

Move decodePolyglotMove(const Position& position, uint16_t code) {
  // The code packs the to-square in bits 0-5, the from-square in bits 6-11 and the promotion in
  // bits 12-14: code 796 is (12 << 6) + 28, so it goes from 12 to 28 with no promotion.
  const Square to = code & 63, from = (code >> 6) & 63;
  const int promotion = (code >> 12) & 7;
  const PieceCode piece = position.board[from];
  if (piece == NoPiece) return 0;
  const PieceCode target = position.board[to];
  const int us = pieceColour(piece);
  if (pieceType(piece) == PawnType) {
    static const int promotionType[5] = {0, KnightType, BishopType, RookType, QueenType};
    const PieceCode promoted =
        promotion >= 1 && promotion <= 4 ? makePiece(promotionType[promotion], us) : 0;
    return encodePawnMove(position, piece, from, to, promoted);
  }
  // Polyglot writes castling as the king moving onto its own rook, as we do.
  if (pieceType(piece) == KingType && target == makePiece(RookType, us))
    return encodeMove(from, to, piece, 0, 0, MoveCastle);
  return encodeMove(from, to, piece, target);
}
