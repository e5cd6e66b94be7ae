// The exchange is played out on bitboards only, without making moves. It
// stops as soon as the verdict is certain: most questions end at the first
// comparison or at one of the quick refutations by a cheaper defender.
#include "board/see.h"

#include "board/attacks.h"
#include "board/bitops.h"

namespace {

// Exchange values by piece code: small integers, not the evaluation's.
constexpr int exchangeValue[16] = {0, 0, 1, 1, 99, 99, 3, 3, 3, 3, 5, 5, 9, 9, 0, 0};

// Recapturers are tried cheapest first; the king comes last.
constexpr int captureOrder[6] = {PawnType, KnightType, BishopType, RookType, QueenType, KingType};

struct Exchange {
  Bitboard occupancy;  // pieces still on the board
  Bitboard attackers;  // pieces of both colours that attack the square now
  Bitboard diagonal;   // bishops and queens that may join through vacated squares
  Bitboard straight;   // rooks and queens likewise
};

// Takes the cheapest attacker of `colour` off the square's attackers and lets
// the sliders behind it join. Returns its piece type, 0 when there is none.
// The king stays on the board and among the attackers: an exchange that
// reaches the kings is ended by their large values.
int takeCheapest(const Position& p, Exchange& x, int colour, Square to) {
  for (int type : captureOrder) {
    const Bitboard candidates = x.attackers & p.pieces[makePiece(type, colour)];
    if (!candidates) continue;
    if (type == KingType) return type;
    const Square from = lowestSquare(candidates);
    x.occupancy ^= squareBit[from];
    const bool straightLine =
        type == RookType || (type == QueenType && (rookPseudo[to] & squareBit[from]));
    // Endings often lack one kind of slider: no lookup for what cannot join.
    if (straightLine) {
      if (x.straight) x.attackers |= rookAttacksFrom(to, x.occupancy) & x.straight;
    } else if (type != KnightType && x.diagonal) {
      x.attackers |= bishopAttacksFrom(to, x.occupancy) & x.diagonal;
    }
    x.attackers &= x.occupancy;
    return type;
  }
  return 0;
}

// The opponent's pieces that may take part: a piece pinned to its king stays
// out, unless the move itself is made by its pinner, or the square lies on
// its pin line on the far side from its king so that it may capture there.
Bitboard allowedPieces(const Position& p, Square from, Square to) {
  const PlyState& st = *p.state;
  const int s = p.sideToMove, o = p.opponent;
  const Square theirKing = p.kingSquare[o];
  Bitboard allowed = ~0ull;
  for (Bitboard pinned = st.blockers[s] & p.pieces[o]; pinned;) {
    const Square sq = popLowest(pinned);
    if (st.pinner[s][sq] == from || direction[to][sq] == direction[sq][theirKing]) continue;
    allowed ^= squareBit[sq];
  }
  return allowed;
}

}  // namespace

bool seeGood(const Position& p, Move move) {
  if (isCastle(move)) return true;
  const int s = p.sideToMove, o = p.opponent;
  const Square from = moveFrom(move), to = moveTo(move);
  // 1. A capture of at least what the mover is worth cannot lose.
  const int mover = exchangeValue[movePiece(move)];
  const int victim = isEnPassant(move) ? 1 : exchangeValue[moveCaptured(move)];
  const int diff = mover - victim;
  if (diff <= 0) return true;

  // 2. Quick refutations by a cheaper defender, with the mover lifted.
  const Bitboard allowed = allowedPieces(p, from, to);
  const Bitboard occupancy = occupied(p) ^ squareBit[from];
  const Bitboard theirPawns = p.pieces[makePiece(PawnType, o)] & allowed;
  if (diff > 1 && (pawnAttackTable[s][to] & theirPawns)) return false;
  if (diff > 3 && (knightAttackTable[to] & p.pieces[makePiece(KnightType, o)] & allowed))
    return false;
  // The rays of a kind of slider neither side has are not looked up.
  const Bitboard queens = p.pieces[WhiteQueen] | p.pieces[BlackQueen];
  Exchange x;
  x.diagonal = (p.pieces[WhiteBishop] | p.pieces[BlackBishop] | queens) & allowed;
  x.straight = (p.pieces[WhiteRook] | p.pieces[BlackRook] | queens) & allowed;
  const Bitboard diagonalRays = x.diagonal ? bishopAttacksFrom(to, occupancy) : 0;
  if (diff > 3 && (diagonalRays & p.pieces[makePiece(BishopType, o)] & allowed)) return false;
  const Bitboard straightRays = x.straight ? rookAttacksFrom(to, occupancy) : 0;
  if (diff > 5 && (straightRays & p.pieces[makePiece(RookType, o)] & allowed)) return false;

  // 3. Every attacker of the square, both colours.
  x.occupancy = occupancy;
  x.attackers =
      (pawnAttackTable[o][to] & p.pieces[makePiece(PawnType, s)]) |
      (pawnAttackTable[s][to] & theirPawns) |
      (knightAttackTable[to] & (p.pieces[WhiteKnight] | p.pieces[BlackKnight]) & allowed) |
      (diagonalRays & x.diagonal) | (straightRays & x.straight) |
      (kingAttackTable[to] & (p.pieces[WhiteKing] | p.pieces[BlackKing]));
  x.attackers &= occupancy;

  // 4. Alternate recaptures. The balance is the mover's gain with the piece
  // that recaptured last already counted as lost.
  int balance = victim - mover;
  for (;;) {
    const int theirs = takeCheapest(p, x, o, to);
    if (!theirs) return true;
    balance += theirs == KingType ? 198 : exchangeValue[makePiece(theirs, o)];
    if (balance < 0) return false;

    const int ours = takeCheapest(p, x, s, to);
    if (!ours) return false;
    if (ours == KingType) {
      if (balance > 99) return true;
      balance -= 297;
    } else {
      balance -= exchangeValue[makePiece(ours, s)];
    }
    if (balance >= 0) return true;
  }
}
