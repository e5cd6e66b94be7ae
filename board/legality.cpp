// Pseudo-legality of stored and typed moves, legality in and out of check,
// the gives-check test, and the small attack tests of the search.
#include "board/legality.h"

#include "board/attacks.h"
#include "board/bitops.h"

// Codes from outside the generator (book entries, typed moves) must be the
// very code it gives the move: make and unmake pick the kind of move by the
// flag and promotion bits alone, so a stray promotion code on a knight move
// or an en-passant capture would turn the piece into another. The code is
// rebuilt from the fields the move needs and compared whole.
bool isPseudoLegal(const Position& p, Move m) {
  if (!m) return false;
  const int s = p.sideToMove, o = p.opponent;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  // Code 0 has colour 0 and matches an empty square: refuse it outright.
  if (piece < WhitePawn || pieceColour(piece) != s || p.board[from] != piece) return false;
  const PlyState& st = *p.state;
  if (isEnPassant(m))
    return m == encodeMove(from, to, piece, piece ^ 1, 0, MoveEnPassant) && to == st.epSquare &&
           pieceType(piece) == PawnType && (pawnAttackTable[s][from] & squareBit[to]);
  if (isCastle(m)) {
    if (pieceType(piece) != KingType || m != encodeMove(from, to, piece, 0, 0, MoveCastle))
      return false;
    const int side = to > from ? 0 : 1;
    const int right =
        side == 0 ? (s == White ? WhiteShort : BlackShort) : (s == White ? WhiteLong : BlackLong);
    const int rank = s == White ? 0 : 7;
    if (!(st.castling & right)) return false;
    if (to != makeSquare(side == 0 ? p.shortRookFile[s] : p.longRookFile[s], rank)) return false;
    if (p.castling.castleEmpty[s][side] & occupied(p)) return false;
    if (p.castling.castlePath[s][side] & st.attacks[o]) return false;
    if (side == 1 && p.longRookFile[s] == 1) {
      PieceCode corner = p.board[makeSquare(0, rank)];
      if (corner == makePiece(RookType, o) || corner == makePiece(QueenType, o)) return false;
    }
    return true;
  }
  if (captured == 0) {
    if (p.board[to]) return false;
  } else if (pieceColour(captured) != o || p.board[to] != captured) {
    return false;
  }
  if (pieceType(piece) != PawnType)
    return m == encodeMove(from, to, piece, captured) &&
           (attacksOfType(pieceType(piece), from, occupied(p)) & squareBit[to]);
  // Typed and book moves reach here too, so the pawn's direction and its
  // promotion are tested, not taken on trust from a generator.
  const PieceCode promoted = movePromotion(m);
  const bool lastRank = rankOf(to) == (s == White ? 7 : 0);
  if (lastRank ? promoted < makePiece(KnightType, s) || promoted > makePiece(QueenType, s) ||
                     pieceColour(promoted) != s
               : promoted != 0)
    return false;
  const int up = s == White ? 8 : -8;
  const bool twoSquares = to == from + 2 * up;
  if (m != encodeMove(from, to, piece, captured, promoted, twoSquares ? MoveDoublePush : 0))
    return false;
  if (captured) return pawnAttackTable[s][from] & squareBit[to];
  if (to == from + up) return true;
  return twoSquares && rankOf(from) == (s == White ? 1 : 6) && !p.board[from + up];
}

namespace {

// A slider of `colour` reaches `target` along a line once `occ` is the occupancy.
bool slidersReach(const Position& p, int colour, Square target, Bitboard occ) {
  const Bitboard queens = p.pieces[makePiece(QueenType, colour)];
  return (rookAttacksFrom(target, occ) & (p.pieces[makePiece(RookType, colour)] | queens)) ||
         (bishopAttacksFrom(target, occ) & (p.pieces[makePiece(BishopType, colour)] | queens));
}

// The occupancy after an en-passant capture: the pawn moved, its victim gone.
Bitboard occupancyAfterEnPassant(const Position& p, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const Square victim = makeSquare(fileOf(to), rankOf(from));
  return (occupied(p) ^ squareBit[from] ^ squareBit[victim]) | squareBit[to];
}

bool lineOpen(Square a, Square b, int lines, Bitboard occ) {
  return (direction[a][b] & lines) && !(between[a][b] & occ);
}

}  // namespace

bool enPassantExposesKing(const Position& p, Move m) {
  return slidersReach(p, p.opponent, p.kingSquare[p.sideToMove], occupancyAfterEnPassant(p, m));
}

bool isLegalInCheck(const Position& p, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const PlyState& st = *p.state;
  const Square k = p.kingSquare[p.sideToMove];
  Bitboard checkers = st.checkers;
  const Square first = popLowest(checkers);
  const PieceCode theirPawn = makePiece(PawnType, p.opponent);
  if (pieceType(movePiece(m)) == KingType) {
    if (isCastle(m) || (st.attacks[p.opponent] & squareBit[to])) return false;
    Bitboard allowed = ~0ull;
    if (p.board[first] != theirPawn) allowed &= notBeyond[first][k];
    if (checkers) {
      Square second = lowestSquare(checkers);
      if (p.board[second] != theirPawn) allowed &= notBeyond[second][k];
    }
    return allowed & squareBit[to];
  }
  if (checkers) return false;
  if (st.blockers[p.opponent] & squareBit[from]) return false;
  if (to == first) return true;
  // Taking the checking pawn can still open a diagonal through its square onto
  // the king (a FEN may set that up even though no game reaches it).
  if (isEnPassant(m)) return p.board[first] == theirPawn && !enPassantExposesKing(p, m);
  return between[k][first] & squareBit[to];
}

bool isLegal(const Position& p, Move m) {
  if (!isPseudoLegal(p, m)) return false;
  return isInCheck(p) ? isLegalInCheck(p, m) : isLegalNotInCheck(p, m);
}

bool givesCheck(const Position& p, Move m) {
  const int s = p.sideToMove, o = p.opponent;
  const Square from = moveFrom(m), to = moveTo(m), e = p.kingSquare[o];
  const PieceCode piece = movePiece(m);
  const Bitboard occ = occupied(p);
  const bool discoverer = p.state->blockers[s] & squareBit[from];
  switch (pieceType(piece)) {
    case PawnType: {
      if (pawnAttackTable[o][e] & squareBit[to]) return true;
      if (discoverer && direction[e][from] != direction[e][to]) return true;
      if (PieceCode promoted = movePromotion(m))
        if (attacksOfType(pieceType(promoted), to, occ ^ squareBit[from]) & squareBit[e])
          return true;
      return isEnPassant(m) && slidersReach(p, s, e, occupancyAfterEnPassant(p, m));
    }
    case KnightType: return discoverer || (knightAttackTable[e] & squareBit[to]);
    case BishopType: return discoverer || lineOpen(e, to, BishopLines, occ);
    case RookType: return discoverer || lineOpen(e, to, RookLines, occ);
    case QueenType: return lineOpen(e, to, RookLines | BishopLines, occ);
    default: {
      if (isCastle(m)) {
        const CastleRecord& r = p.castling.castleRecords[s * 2 + (to < from)];
        const Bitboard after = (occ ^ squareBit[from] ^ squareBit[to]) | squareBit[r.kingTarget] |
                               squareBit[r.rookTarget];
        return lineOpen(e, r.rookTarget, RookLines, after);
      }
      return discoverer && direction[e][from] != direction[e][to];
    }
  }
}

bool pieceAttacksSquare(const Position& p, PieceCode code, Square from, Square to) {
  if (code < WhitePawn || code > BlackQueen) return false;
  if (pieceType(code) == PawnType) return pawnAttackTable[pieceColour(code)][from] & squareBit[to];
  return attacksOfType(pieceType(code), from, occupied(p)) & squareBit[to];
}

bool fewSafeMovers(const Position& p) {
  const int s = p.sideToMove, o = p.opponent;
  const PlyState& st = *p.state;
  const Bitboard safe = ~p.pieces[s] & ~st.attacks[o];
  const Bitboard occ = occupied(p);
  int count = (kingAttackTable[p.kingSquare[s]] & safe) ? 1 : 0;
  for (PieceCode piece = makePiece(KnightType, s); piece <= makePiece(QueenType, s); piece += 2)
    for (const int8_t* sq = firstOf(p, piece); *sq >= 0; ++sq) {
      if (st.blockers[o] & squareBit[*sq]) continue;
      if ((attacksOfType(pieceType(piece), *sq, occ) & safe) && ++count >= 2) return false;
    }
  return true;
}
