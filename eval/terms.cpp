// The steps of the full evaluation shared by the driver and the term table:
// scratch and king zones, pawn attacks, blocked pawns, mobility areas,
// development, space and multiple threats.
#include "eval/terms.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/position.h"
#include "eval/evalinfo.h"

namespace {

// By the number of a side's knights and bishops on its own first rank.
constexpr int developmentPenalty[16] = {0, 3, 10, 15, 25, 38, 51, 77, 69, 79, 89, 100, 115, 115, 115, 115};

constexpr Bitboard CentreFiles = fileMaskOf(2) | fileMaskOf(3) | fileMaskOf(4) | fileMaskOf(5);
constexpr Bitboard WhiteSpace = CentreFiles & (rankMaskOf(1) | rankMaskOf(2) | rankMaskOf(3));
constexpr Bitboard BlackSpace = CentreFiles & (rankMaskOf(4) | rankMaskOf(5) | rankMaskOf(6));

inline Bitboard minorsAndMajors(const Position& p, int c) {
  return p.pieces[WhiteKnight + c] | p.pieces[WhiteBishop + c] | p.pieces[WhiteRook + c] | p.pieces[WhiteQueen + c];
}

}  // namespace

void startFullEvaluation(EvalInfo& info, const Position& p, PlyState& st) {
  for (int c = 0; c < 2; ++c) {
    info.pieceAttacks[c] = 0;
    info.kingAttackers[c] = info.kingAttackWeight[c] = 0;
    info.queenInZone[c] = 0;
    info.undeveloped[c] = 0;
    info.kingAttacks[c] = kingAttackTable[p.kingSquare[c]];
    info.kingZone[c] = info.kingAttacks[c] | squareBit[p.kingSquare[c]];
  }
  st.checkers = 0;
  st.blockers[White] = st.blockers[Black] = 0;
}

template <int Us>
void addPawnAttacks(EvalInfo& info, const Position& p, PlyState& st) {
  using T = ColourTraits<Us>;
  constexpr int Them = T::Them;
  constexpr int TowardA = T::Up - 1, TowardH = T::Up + 1;
  const Bitboard pawns = p.pieces[T::Pawn];
  const Bitboard enemyKing = squareBit[p.kingSquare[Them]];
  const Bitboard left = shiftBy<TowardA>(pawns & ~fileMask[0]);
  const Bitboard right = shiftBy<TowardH>(pawns & ~fileMask[7]);
  if (left & enemyKing) st.checkers |= shiftBy<-TowardA>(enemyKing);
  if (right & enemyKing) st.checkers |= shiftBy<-TowardH>(enemyKing);
  const Bitboard attacks = left | right;
  info.pawnAttacks[Us] = info.attacked[Us] = attacks;
  info.pawnSafe[Them] = ~attacks;
  info.threatened[Them] = minorsAndMajors(p, Them) & attacks;
  if (attacks & info.kingZone[Them]) info.kingAttackers[Them] += 1;
}

template void addPawnAttacks<White>(EvalInfo&, const Position&, PlyState&);
template void addPawnAttacks<Black>(EvalInfo&, const Position&, PlyState&);

// What the own pawns leave free and the enemy pawns do not guard, plus every
// enemy piece.
void setMobilityAreas(EvalInfo& info, const Position& p) {
  for (int c = 0; c < 2; ++c) {
    const int them = 1 - c;
    info.mobilityArea[c] =
        ~(p.pieces[c] | info.pawnAttacks[them]) | minorsAndMajors(p, them) | squareBit[p.kingSquare[them]];
  }
}

template <int Us>
int blockedPawns(const Position& p) {
  return popCount(ColourTraits<Us>::forward(p.pieces[ColourTraits<Us>::Pawn]) & occupied(p));
}

template int blockedPawns<White>(const Position&);
template int blockedPawns<Black>(const Position&);

template <int Us>
PackedScore developmentTerm(const EvalInfo& info) {
  return -pack(developmentPenalty[info.undeveloped[Us]], 0);
}

template PackedScore developmentTerm<White>(const EvalInfo&);
template PackedScore developmentTerm<Black>(const EvalInfo&);

// Safe central squares behind and beside the own pawns, weighted by the
// material table for positions with many minor pieces.
template <int Us>
PackedScore spaceTerm(const EvalInfo& info, const Position& p, int weight) {
  using T = ColourTraits<Us>;
  constexpr int Them = T::Them;
  constexpr Bitboard Area = Us == White ? WhiteSpace : BlackSpace;
  const Bitboard pawns = p.pieces[T::Pawn];
  const Bitboard contested = info.attacked[Them] & ~info.attacked[Us];
  const Bitboard safe = Area & ~pawns & ~info.pawnAttacks[Them] & ~contested;
  const Bitboard behind = pawns | shiftBy<-T::Up>(pawns) | shiftBy<-2 * T::Up>(pawns) | shiftBy<-3 * T::Up>(pawns);
  return pack((popCount(safe) + popCount(safe & behind)) * weight / 8, 0);
}

template PackedScore spaceTerm<White>(const EvalInfo&, const Position&, int);
template PackedScore spaceTerm<Black>(const EvalInfo&, const Position&, int);

template <int Us>
PackedScore multipleThreatsTerm(const EvalInfo& info) {
  const int n = popCount(info.threatened[Us]);
  return n > 1 ? -(n - 1) * MultipleThreat : 0;
}

template PackedScore multipleThreatsTerm<White>(const EvalInfo&);
template PackedScore multipleThreatsTerm<Black>(const EvalInfo&);

void mergeAttacks(EvalInfo& info, const Bitboard* sets) {
  info.attacked[White] |= sets[White];
  info.attacked[Black] |= sets[Black];
}
