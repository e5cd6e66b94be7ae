// The term groups of the full evaluation in their one order, and the small
// steps between them: scratch and king zones, pawn attacks, blocked pawns,
// mobility areas, development, space and multiple threats.
#include "eval/terms.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"

namespace {

constexpr PackedScore BlockedPawn = pack(7, 21);
constexpr PackedScore MultipleThreat = pack(38, 64);

// By the number of a side's knights and bishops on its own first rank.
constexpr int developmentPenalty[16] = {0,  3,  10, 15,  25,  38,  51,  77,
                                        69, 79, 89, 100, 115, 115, 115, 115};

constexpr Bitboard CentreFiles = fileMaskOf(2) | fileMaskOf(3) | fileMaskOf(4) | fileMaskOf(5);
constexpr Bitboard WhiteSpace = CentreFiles & (rankMaskOf(1) | rankMaskOf(2) | rankMaskOf(3));
constexpr Bitboard BlackSpace = CentreFiles & (rankMaskOf(4) | rankMaskOf(5) | rankMaskOf(6));

inline Bitboard minorsAndMajors(const Position& p, int c) {
  return p.pieces[WhiteKnight + c] | p.pieces[WhiteBishop + c] | p.pieces[WhiteRook + c] |
         p.pieces[WhiteQueen + c];
}

// Clears the scratch of one full evaluation and the record's check and pin
// data, and sets the king neighbourhoods.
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

// Pawn attacks, checks by pawns, pieces attacked by pawns, and a pawn attack
// on the enemy king's zone.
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

// What the own pawns leave free and the enemy pawns do not guard, plus every
// enemy piece.
void setMobilityAreas(EvalInfo& info, const Position& p) {
  for (int c = 0; c < 2; ++c) {
    const int them = 1 - c;
    info.mobilityArea[c] = ~(p.pieces[c] | info.pawnAttacks[them]) | minorsAndMajors(p, them) |
                           squareBit[p.kingSquare[them]];
  }
}

// Us's pawns with any piece on the square in front.
template <int Us>
int blockedPawns(const Position& p) {
  return popCount(ColourTraits<Us>::forward(p.pieces[ColourTraits<Us>::Pawn]) & occupied(p));
}

// The development, space and multiple-threat terms are from Us's own view.
template <int Us>
PackedScore developmentTerm(const EvalInfo& info) {
  return -pack(developmentPenalty[info.undeveloped[Us]], 0);
}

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
  const Bitboard behind =
      pawns | shiftBy<-T::Up>(pawns) | shiftBy<-2 * T::Up>(pawns) | shiftBy<-3 * T::Up>(pawns);
  return pack((popCount(safe) + popCount(safe & behind)) * weight / 8, 0);
}

template <int Us>
PackedScore multipleThreatsTerm(const EvalInfo& info) {
  const int n = popCount(info.threatened[Us]);
  return n > 1 ? -(n - 1) * MultipleThreat : 0;
}

void mergeAttacks(EvalInfo& info, const Bitboard* sets) {
  info.attacked[White] |= sets[White];
  info.attacked[Black] |= sets[Black];
}

// The one order of the term groups. Itemized (the "eval" table), each group
// goes to its row; otherwise (the search) into info.score, and the rows and
// the table's extra steps compile away. A braced pair computes white's part
// first, as the groups run everywhere.
template <bool Itemized>
bool walkTermGroups(EvalInfo& info, Position& p, PlyState& st, const MaterialEntry& entry,
                    ColourTerms* rows) {
  auto add = [&](TermRow row, ColourTerms t) {
    if constexpr (Itemized) {
      rows[row].white += t.white;
      rows[row].black += t.black;
    } else {
      info.score += t.white + t.black;
    }
  };
  // 1. Scratch, king neighbourhoods.
  startFullEvaluation(info, p, st);
  // 2. Piece-square sum and pawn structure. The table takes the pawn entry
  // apart (its shelters count in the king row) and shows the piece-square
  // sums in the piece rows itself.
  probePawns(info);
  if constexpr (Itemized) {
    PawnEntry scratch;
    add(PawnRow, {pawnTerms<White>(p, scratch), -pawnTerms<Black>(p, scratch)});
    const int rights = st.castling;
    add(CastlingRow, {castlingRightsTerm(rights, White), castlingRightsTerm(rights, Black)});
    add(KingWingsRow, {oppositeWingsTerm(p, White), oppositeWingsTerm(p, Black)});
  } else {
    info.score = st.psq + info.pawnEntry->score;
  }
  // 3. Pawn attacks, pawn checks, pawn threats; blocked pawns; mobility areas.
  addPawnAttacks<White>(info, p, st);
  addPawnAttacks<Black>(info, p, st);
  add(PawnRow, {-blockedPawns<White>(p) * BlockedPawn, blockedPawns<Black>(p) * BlockedPawn});
  setMobilityAreas(info, p);
  // 4. Pieces and king safety; each group sees in `attacked` what the
  // earlier groups added.
  add(KnightRow, knightTerms(info));
  add(BishopRow, bishopTerms(info));
  mergeAttacks(info, info.knightAttacks);
  mergeAttacks(info, info.bishopAttacks);
  add(RookRow, rookTerms(info));
  mergeAttacks(info, info.rookAttacks);
  add(QueenRow, queenTerms(info));
  mergeAttacks(info, info.queenAttacks);
  mergeAttacks(info, info.kingAttacks);
  // The piece routines have filled the checkers, blockers and pinners; the
  // merged unions are the attack data the generators and legality tests use.
  st.attacks[White] = info.attacked[White];
  st.attacks[Black] = info.attacked[Black];
  add(KingRow, kingSafetyTerms(info));
  // 5. Mate shortcut; the table shows every row regardless.
  if (!Itemized && st.kingThreat[p.opponent] == 2 && st.checkers == 0) return false;
  // 6. Passed pawns, development, space, several pieces under attack at once.
  add(PassedPawnRow, passedPawnTerms(info));
  add(DevelopmentRow, {developmentTerm<White>(info), -developmentTerm<Black>(info)});
  if (const int weight = entry.spaceWeight)
    add(DevelopmentRow, {spaceTerm<White>(info, p, weight), -spaceTerm<Black>(info, p, weight)});
  // White's column holds what black's threatened pieces give white.
  add(HangingRow, {-multipleThreatsTerm<Black>(info), multipleThreatsTerm<White>(info)});
  return true;
}

}  // namespace

bool sumTermGroups(EvalInfo& info, Position& p, PlyState& st, const MaterialEntry& entry) {
  return walkTermGroups<false>(info, p, st, entry, nullptr);
}

void itemizeTermGroups(EvalInfo& info, Position& p, PlyState& st, const MaterialEntry& entry,
                       ColourTerms (&rows)[TermRowCount]) {
  walkTermGroups<true>(info, p, st, entry, rows);
}
