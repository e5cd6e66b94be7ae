// Passed-pawn terms that depend on the pieces and the attack sets: remote
// passers, the path to promotion, obstruction and rook-file corrections.
#include "eval/passed.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/pawns.h"

namespace {

// By the passer's own rank; ranks 0, 1, 2 and 7 are 0 throughout.
// clang-format off
constexpr PackedScore remotePasserBonus[8] = {
    0, 0, 0, 0, pack(5, 13), pack(13, 26), pack(26, 52), 0};
constexpr PackedScore unobstructedPasserBonus[8] = {
    0, 0, 0, pack(0, 2), pack(0, 6), pack(0, 12), pack(0, 20), 0};
constexpr PackedScore pathContested[8] = {
    0, 0, 0, pack(0, 16), pack(0, 48), pack(0, 96), pack(0, 160), 0};
constexpr PackedScore pathContestedCovered[8] = {
    0, 0, 0, pack(0, 26), pack(0, 78), pack(0, 156), pack(0, 260), 0};
constexpr PackedScore pathFree[8] = {
    0, 0, 0, pack(0, 30), pack(0, 90), pack(0, 180), pack(0, 300), 0};
constexpr PackedScore pathFreeCovered[8] = {
    0, 0, 0, pack(0, 34), pack(0, 102), pack(0, 204), pack(0, 340), 0};
constexpr PackedScore RookInFrontOnSixth = pack(0, 15);
constexpr PackedScore RookInFrontOnSeventh = pack(20, 35);
// clang-format on

}  // namespace

// The squares in front of the passer: free, contested or covered by the own
// side. A rook or queen behind the passer on its file, seeing it, contests
// every one of them.
template <int Us>
PackedScore passerPathTerm(const Position& p, const PlyState& st, Square s) {
  using T = ColourTraits<Us>;
  const int r = T::relativeRank(s);
  const Bitboard front = forwardFile[Us][s], behind = forwardFile[T::Them][s];
  const Bitboard own = front & st.attacks[Us];
  Bitboard enemy = front & (st.attacks[T::Them] | p.pieces[T::Them]);
  const Bitboard heavy = (p.pieces[T::TheirRook] | p.pieces[T::TheirQueen]) & behind;
  if (heavy && (rookAttacksFrom(s, occupied(p)) & heavy)) enemy = front;
  if (!enemy) return own == front ? pathFreeCovered[r] : pathFree[r];
  return (enemy & ~own) ? pathContested[r] : pathContestedCovered[r];
}

template <int Us>
PackedScore passerTerm(const EvalInfo& info, int f) {
  using T = ColourTraits<Us>;
  const Position& p = *info.position;
  const PawnEntry& pawns = *info.pawnEntry;
  // The most advanced own pawn of the file is the passer.
  const Bitboard onFile = p.pieces[T::Pawn] & fileMask[f];
  const Square s = Us == White ? highestSquare(onFile) : lowestSquare(onFile);
  const int r = T::relativeRank(s);
  const Bitboard front = forwardFile[Us][s];
  PackedScore t = filesApart[f][pawns.pawnFiles[T::Them]] ? remotePasserBonus[r] : 0;
  if (!p.board[s + T::Up]) t += passerPathTerm<Us>(p, *info.state, s);
  if (!(p.pieces[Us] & front)) {
    t += unobstructedPasserBonus[r];
  } else if ((p.pieces[T::Rook] & front) && p.pieceCount[Us] == p.pieceCount[T::Rook] && r >= 5) {
    t -= RookInFrontOnSixth;
    if (r == 6) t -= RookInFrontOnSeventh;
  }
  // A rook pawn runs well against a lone knight and badly against heavy pieces.
  if (f == 0 || f == 7) {
    const int x = int16_t(egOf(passedBonus[r]) + egOf(t));
    const int them = T::Them;
    if (p.pieceCount[them] == 1 && p.pieceCount[makePiece(KnightType, them)] == 1) t += x / 4;
    else if (p.pieces[T::TheirRook] | p.pieces[T::TheirQueen]) t -= x / 4;
  }
  return t;
}

namespace {

template <int Us>
PackedScore passedPawnTerm(const EvalInfo& info) {
  PackedScore total = 0;
  for (unsigned files = info.pawnEntry->passedFiles[Us]; files; files &= files - 1)
    total += passerTerm<Us>(info, __builtin_ctz(files));
  return total;
}

}  // namespace

ColourTerms passedPawnTerms(const EvalInfo& info) {
  const PackedScore white = passedPawnTerm<White>(info);
  return {white, -passedPawnTerm<Black>(info)};
}

template PackedScore passerTerm<White>(const EvalInfo&, int);
template PackedScore passerTerm<Black>(const EvalInfo&, int);
template PackedScore passerPathTerm<White>(const Position&, const PlyState&, Square);
template PackedScore passerPathTerm<Black>(const Position&, const PlyState&, Square);
