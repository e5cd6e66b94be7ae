// Piece terms (knights, bishops, rooks, queens) and king safety, written once
// for white and mirrored by the colour template. Besides their terms the
// routines build the attack sets, the king-attack counters, and the check
// and pin data of the current record.
#include "eval/pieces.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/keys.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/pawns.h"

namespace {

// clang-format off
// Outposts by square from white's side (black reads the square xor 56).
constexpr uint8_t knightOutpost[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 4, 8, 8, 4, 0, 0,
    0, 4, 16, 24, 24, 16, 4, 0,
    0, 8, 24, 32, 32, 24, 8, 0,
    0, 4, 16, 16, 16, 16, 4, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};
constexpr uint8_t bishopOutpost[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 5, 5, 5, 5, 0, 0,
    0, 5, 10, 10, 10, 10, 5, 0,
    0, 10, 20, 20, 20, 20, 10, 0,
    0, 5, 8, 8, 8, 8, 5, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// Pin and discovery values by the code of the single piece between a white
// slider and the black king (a black slider reads the colour-swapped code).
constexpr PackedScore bishopPin[16] = {
    0, 0, pack(7, 13), pack(5, 13), pack(7, 13), 0, pack(7, 13), pack(5, 13),
    0, 0, pack(7, 13), pack(38, 64), 0, pack(25, 51), 0, 0};
constexpr PackedScore rookPin[16] = {
    0, 0, 0, pack(5, 13), pack(7, 13), 0, pack(7, 13), pack(5, 13),
    pack(7, 13), pack(5, 13), 0, 0, 0, pack(25, 51), 0, 0};
constexpr PackedScore queenDiagonalPin[16] = {
    0, 0, pack(2, 5), 0, pack(5, 13), 0, pack(5, 10), pack(5, 13),
    0, 0, pack(5, 10), pack(5, 13), 0, 0, 0, 0};
constexpr PackedScore queenLinePin[16] = {
    0, 0, 0, 0, pack(5, 13), 0, pack(5, 10), pack(5, 13),
    pack(5, 10), pack(5, 13), 0, 0, 0, 0, 0, 0};

// By the number of enemy units attacking the king's zone.
constexpr int kingAttackScale[16] = {0, 1, 4, 9, 16, 25, 36, 49, 50, 50, 50, 50, 50, 50, 50, 50};
// clang-format on

constexpr int KnightAttackWeight = 38, BishopAttackWeight = 38, RookAttackWeight = 64,
              QueenAttackWeight = 102;

constexpr PackedScore NearOwnKingKnight = pack(10, 5), NearOwnKingBishop = pack(5, 3);
constexpr PackedScore NearOwnKingRook = pack(7, 2), NearOwnKingQueen = pack(12, 5);
constexpr PackedScore AttacksPawnMinor = pack(7, 10), AttacksMinorMinor = pack(13, 13);
constexpr PackedScore AttacksPawnRook = pack(5, 8), AttacksMinorRook = pack(10, 13);
constexpr PackedScore AttacksPieceQueen = pack(10, 10);
constexpr PackedScore MinorAttacksMajor = pack(18, 26), RookAttacksQueen = pack(13, 13);
constexpr PackedScore MinorUnderPawnAttack = pack(13, 18), RookUnderPawnAttack = pack(18, 26);
constexpr PackedScore QueenUnderPawnAttack = pack(20, 30);
constexpr PackedScore KnightMobility = pack(15, 18), BishopMobility = pack(12, 13);
constexpr PackedScore RookMobility = pack(5, 8), QueenMobility = pack(5, 5);
constexpr PackedScore KnightWithOneSquare = pack(12, 25), KnightWithNoSquare = pack(51, 77);
constexpr PackedScore BishopPawnOnColour = pack(2, 2), EnemyPawnOnBishopColour = pack(0, 5);
constexpr PackedScore TrappedBishop = pack(100, 100);
constexpr PackedScore CornerBishopBlocked = pack(200, 200), CornerBishopHemmed = pack(100, 100);
constexpr PackedScore CornerBishop = pack(50, 50);
constexpr PackedScore RookOnSeventh = pack(30, 75), RookDoubledOnSeventh = pack(13, 26),
                      RookOnEighth = pack(13, 26);
constexpr PackedScore QueenOnSeventh = pack(13, 64), QueenWithRookOnSeventh = pack(25, 38);
constexpr PackedScore RookOnHalfOpenFile = pack(8, 15), RookBeforeMinor = pack(37, 13),
                      RookBeforeLoneMinor = pack(25, 0);
constexpr PackedScore RookOnOpenFile = pack(57, 21), RookBeforeWeakPawn = pack(12, 12),
                      RookWithRoomAhead = pack(25, 0);
constexpr PackedScore QueenContactThreat = pack(13, 18), QueenContactMate = pack(20, 31);
constexpr PackedScore KingAttacksPawn = pack(0, 15);
constexpr PackedScore KingOnEdgeFile = pack(0, 12), KingOnEdgeOpenFile = pack(12, 36);

// The squares ahead of `s` from Us's side (ranks strictly beyond its own).
template <int Us>
Bitboard ranksAhead(Square s) {
  return Us == White ? ranksAbove[rankOf(s)] : ranksBelow[rankOf(s)];
}

// Rank and file of a square from Us's side, as square indices of white.
template <int Us>
constexpr Square relativeSquare(Square s) {
  return Us == White ? s : s ^ 56;
}

inline Bitboard sameColourSquares(Square s) {
  return (LightSquares & squareBit[s]) ? LightSquares : DarkSquares;
}

// Per-routine view of the evaluation: the position, the record and the
// colour-relative piece sets.
template <int Us>
struct Side {
  using T = ColourTraits<Us>;
  EvalInfo& info;
  const Position& p;
  PlyState& st;
  explicit Side(EvalInfo& i) : info(i), p(*i.position), st(*i.state) {}
  Bitboard their(PieceCode ownCode) const { return p.pieces[ownCode ^ 1]; }
  bool attackedByPawn(Square s) const { return info.pawnAttacks[T::Them] & squareBit[s]; }
  // Counts an attack on the enemy king's zone with its weight.
  void attackZone(Bitboard attacks, int weight) {
    if (!(attacks & info.kingZone[T::Them])) return;
    ++info.kingAttackers[T::Them];
    info.kingAttackWeight[T::Them] += weight;
  }
};

// A slider on s on a line of its kind with the enemy king: a check when
// nothing stands between, a pin or discovery when exactly one piece does.
template <int Us>
PackedScore sliderOnKingLine(Side<Us>& side, Square s, const PackedScore* pinValues) {
  const Position& p = side.p;
  const Square king = p.kingSquare[1 - Us];
  const Bitboard inBetween = between[s][king] & occupied(p);
  if (!inBetween) {
    side.st.checkers |= squareBit[s];
    return 0;
  }
  if (hasMoreThanOne(inBetween)) return 0;
  const Square b = lowestSquare(inBetween);
  side.st.blockers[Us] |= squareBit[b];
  side.st.pinner[Us][b] = int8_t(s);
  return pinValues[Us == White ? p.board[b] : p.board[b] ^ 1];
}

// Most sliders share no line with the enemy king: the groups test that
// first, against the squares on the lines of the slider's kind through the
// king (`kingLines`).
template <int Us>
PackedScore sliderLine(Side<Us>& side, Square s, Bitboard kingLines, const PackedScore* pinValues) {
  return (kingLines & squareBit[s]) ? sliderOnKingLine(side, s, pinValues) : 0;
}

// The queen's pin values depend on the kind of line it shares with the king.
template <int Us>
PackedScore queenLine(Side<Us>& side, Square s) {
  const Square king = side.p.kingSquare[1 - Us];
  if (!(queenPseudo[king] & squareBit[s])) return 0;
  return sliderOnKingLine(side, s,
                          (direction[s][king] & BishopLines) ? queenDiagonalPin : queenLinePin);
}

}  // namespace

// A minor piece on an outpost square that no enemy pawn can ever attack:
// more when an own pawn defends it, most when no enemy minor can contest it.
template <int Us>
PackedScore outpostTerm(const EvalInfo& info, Square s, bool knight) {
  using T = ColourTraits<Us>;
  const Position& p = *info.position;
  const int l = (knight ? knightOutpost : bishopOutpost)[relativeSquare<Us>(s)];
  if (!l || (p.pieces[T::TheirPawn] & adjacentFiles[fileOf(s)] & ranksAhead<Us>(s))) return 0;
  if (!(info.pawnAttacks[Us] & squareBit[s])) return pack(l, l);
  const Bitboard contesting =
      (p.pieces[makePiece(KnightType, T::Them)] | p.pieces[makePiece(BishopType, T::Them)]) &
      sameColourSquares(s);
  const int v = contesting ? l + l / 2 : l / 2 + 2 * l;
  return pack(v, v);
}

// A bishop caught on a7/h7 (a6/h6) behind an enemy pawn one step
// diagonally toward the centre; worse when that pawn is defended.
template <int Us>
PackedScore trappedBishopTerm(const EvalInfo& info, Square s) {
  using T = ColourTraits<Us>;
  Square blocker;
  switch (relativeSquare<Us>(s)) {
    case 48: blocker = 41; break;  // a7, b6
    case 55: blocker = 46; break;  // h7, g6
    case 40: blocker = 33; break;  // a6, b5
    case 47: blocker = 38; break;  // h6, g5
    default: return 0;
  }
  blocker = relativeSquare<Us>(blocker);
  if (!(info.position->pieces[T::TheirPawn] & squareBit[blocker])) return 0;
  return (info.pawnAttacks[T::Them] & squareBit[blocker]) ? -2 * TrappedBishop : -TrappedBishop;
}

// Chess960: a bishop in its corner behind an own b- or g-pawn.
template <int Us>
PackedScore cornerBishopTerm(const EvalInfo& info, Square s) {
  using T = ColourTraits<Us>;
  const Position& p = *info.position;
  const Square rel = relativeSquare<Us>(s);
  if (rel != 0 && rel != 7) return 0;
  const bool aFile = rel == 0;
  const Square front = relativeSquare<Us>(aFile ? 9 : 14);      // b2 / g2
  const Square ahead = relativeSquare<Us>(aFile ? 17 : 22);     // b3 / g3
  const Square diagonal = relativeSquare<Us>(aFile ? 18 : 21);  // c3 / f3
  if (p.board[front] != T::Pawn) return 0;
  if (p.board[ahead]) return -CornerBishopBlocked;
  if (p.board[diagonal] == T::Pawn) return -CornerBishopHemmed;
  return -CornerBishop;
}

namespace {

// The two rook terms below share their first test, whether an own pawn
// stands ahead of the rook; the rook group makes it once and runs the one
// term that can count.
template <int Us>
bool ownPawnAhead(const Position& p, Square s) {
  return p.pieces[ColourTraits<Us>::Pawn] & forwardFile[Us][s];
}

template <int Us>
PackedScore rookFileValue(const EvalInfo& info, Square s) {
  using T = ColourTraits<Us>;
  const Position& p = *info.position;
  const Bitboard front = forwardFile[Us][s];
  auto nearest = [](Bitboard b) { return Us == White ? lowestSquare(b) : highestSquare(b); };
  PackedScore t = RookOnHalfOpenFile;
  const Bitboard theirPawns = p.pieces[T::TheirPawn] & front;
  if (!theirPawns) {
    const Bitboard minors =
        front &
        (p.pieces[makePiece(KnightType, T::Them)] | p.pieces[makePiece(BishopType, T::Them)]) &
        info.pawnAttacks[T::Them];
    if (minors) {
      const Square m = nearest(minors);
      const Bitboard behindMinor = Us == White ? ranksBelow[rankOf(m)] : ranksAbove[rankOf(m)];
      t += (p.pieces[T::Pawn] & adjacentFiles[fileOf(m)] & behindMinor) ? RookBeforeMinor
                                                                        : RookBeforeLoneMinor;
    } else {
      t += RookOnOpenFile;
    }
  } else {
    const Square pawn = nearest(theirPawns);
    if (!(p.pieces[T::TheirPawn] & adjacentFiles[fileOf(pawn)] & ranksAhead<Us>(pawn)))
      t += RookBeforeWeakPawn;
  }
  if (front) t += RookWithRoomAhead;
  return t;
}

template <int Us>
PackedScore rookTrapValue(const EvalInfo& info, Square s, int mobility) {
  using T = ColourTraits<Us>;
  const Position& p = *info.position;
  const Square k = p.kingSquare[Us];
  const int kf = fileOf(k), rf = fileOf(s);
  if (T::relativeRank(k) != 0 && rankOf(k) != rankOf(s)) return 0;
  unsigned files;
  if (kf >= 4 && rf > kf) files = (0xFFu << (kf + 1)) & 0xFFu;
  else if (kf <= 3 && rf < kf) files = (1u << kf) - 1;
  else return 0;
  if (!(info.pawnEntry->pawnFiles[Us] & files)) return 0;
  int penalty = 130 - 16 * mobility;
  if (info.state->castling & (T::ShortRight | T::LongRight)) penalty /= 2;
  return -pack(penalty, 0);
}

}  // namespace

// A rook on a file without own pawns ahead; on an open file it counts
// whether an enemy minor, defended by a pawn, stands in its way.
template <int Us>
PackedScore rookFileTerm(const EvalInfo& info, Square s) {
  return ownPawnAhead<Us>(*info.position, s) ? 0 : rookFileValue<Us>(info, s);
}

// A rook shut in by its own uncastled king: on the king's wing, with own
// pawns on the files between the king and the edge, and little mobility.
template <int Us>
PackedScore rookTrappedByKingTerm(const EvalInfo& info, Square s, int mobility) {
  if (!ownPawnAhead<Us>(*info.position, s) || mobility > 4) return 0;
  return rookTrapValue<Us>(info, s, mobility);
}

namespace {

// A queen contact check next to the king that only the king defends,
// supported by another enemy piece. Raises kingThreat to 1, and to 2 when
// the queen can reach such a square with every flight covered, unpinned and
// without uncovering the square to a defending slider.
template <int Us>
PackedScore queenContact(Side<Us>& side) {
  using T = ColourTraits<Us>;
  EvalInfo& info = side.info;
  const Position& p = side.p;
  const int them = T::Them;
  const Bitboard zone = info.kingZone[Us];
  const Bitboard defended = info.pieceAttacks[Us] | info.queenAttacks[Us] | info.pawnAttacks[Us];
  const Bitboard support =
      info.pieceAttacks[them] | info.kingAttacks[them] | info.pawnAttacks[them];
  const Bitboard contact =
      zone & info.attacked[them] & ~defended & info.queenAttacks[them] & support & ~p.pieces[them];
  if (!contact) return 0;
  const Square king = p.kingSquare[Us];
  info.threatened[Us] |= squareBit[king];
  side.st.kingThreat[Us] = 1;
  PackedScore term = -QueenContactThreat;
  const Bitboard flights = zone & ~(p.pieces[Us] | support);
  const Bitboard occ = occupied(p);
  const Bitboard straight = p.pieces[T::Rook] | p.pieces[T::Queen];
  const Bitboard diagonal = p.pieces[T::Bishop] | p.pieces[T::Queen];
  for (Bitboard b = contact; b;) {
    const Square t = popLowest(b);
    if (flights & ~queenAttacksFrom(t, occ)) continue;
    for (const int8_t* q = firstOf(p, T::TheirQueen); *q >= 0; ++q) {
      if (!(queenAttacksFrom(*q, occ) & squareBit[t]) || (side.st.blockers[Us] & squareBit[*q]))
        continue;
      const Bitboard without = occ ^ squareBit[*q];
      if ((rookAttacksFrom(t, without) & straight) || (bishopAttacksFrom(t, without) & diagonal))
        continue;
      term -= QueenContactMate;
      side.st.kingThreat[Us] = 2;
    }
  }
  return term;
}

// The group routines return their terms from Us's own view.
template <int Us>
PackedScore evaluateKnights(EvalInfo& info) {
  using T = ColourTraits<Us>;
  Side<Us> side(info);
  const Position& p = side.p;
  info.knightAttacks[Us] = 0;
  PackedScore t = 0;
  for (const int8_t* sq = firstOf(p, T::Knight); *sq >= 0; ++sq) {
    const Square s = *sq;
    const Bitboard a = knightAttackTable[s];
    info.knightAttacks[Us] |= a;
    info.pieceAttacks[Us] |= a;
    if (a & squareBit[p.kingSquare[T::Them]]) side.st.checkers |= squareBit[s];
    side.attackZone(a, KnightAttackWeight);
    if (a & info.kingZone[Us]) t += NearOwnKingKnight;
    if (a & p.pieces[T::TheirPawn] & info.pawnSafe[Us]) t += AttacksPawnMinor;
    if (a & side.their(T::Bishop) & info.pawnSafe[Us]) t += AttacksMinorMinor;
    if (const Bitboard majors = a & (p.pieces[T::TheirRook] | p.pieces[T::TheirQueen])) {
      info.threatened[T::Them] |= majors;
      t += MinorAttacksMajor;
    }
    if (side.attackedByPawn(s)) t -= MinorUnderPawnAttack;
    t += popCount(a & info.mobilityArea[Us] & ranksAhead<Us>(s)) * KnightMobility;
    const Bitboard free = a & ~p.pieces[T::Pawn];
    if (!free) t -= KnightWithNoSquare;
    else if (!hasMoreThanOne(free)) t -= KnightWithOneSquare;
    if (T::relativeRank(s) == 0) ++info.undeveloped[Us];
    t += outpostTerm<Us>(info, s, true);
  }
  return t;
}

template <int Us>
PackedScore evaluateBishops(EvalInfo& info) {
  using T = ColourTraits<Us>;
  Side<Us> side(info);
  const Position& p = side.p;
  info.bishopAttacks[Us] = 0;
  const Bitboard occ = occupied(p);
  const Bitboard xrayers = p.pieces[T::Queen] | p.pieces[T::Bishop];
  const Bitboard kingDiagonals = bishopPseudo[p.kingSquare[T::Them]];
  PackedScore t = 0;
  for (const int8_t* sq = firstOf(p, T::Bishop); *sq >= 0; ++sq) {
    const Square s = *sq;
    const Bitboard a = bishopAttacksFrom(s, occ);
    // Through own bishops and queens; the same set when none stands in the way.
    const Bitboard x = (a & xrayers) ? bishopAttacksFrom(s, occ & ~xrayers) : a;
    info.pieceAttacks[Us] |= x;
    side.attackZone(x, BishopAttackWeight);
    info.bishopAttacks[Us] |= a;
    t += sliderLine(side, s, kingDiagonals, bishopPin);
    if (a & info.kingAttacks[Us]) t += NearOwnKingBishop;
    if (a & p.pieces[T::TheirPawn] & info.pawnSafe[Us]) t += AttacksPawnMinor;
    if (a & side.their(T::Knight) & info.pawnSafe[Us]) t += AttacksMinorMinor;
    if (const Bitboard majors = a & (p.pieces[T::TheirRook] | p.pieces[T::TheirQueen])) {
      info.threatened[T::Them] |= majors;
      t += MinorAttacksMajor;
    }
    if (side.attackedByPawn(s)) t -= MinorUnderPawnAttack;
    t += popCount(a & info.mobilityArea[Us] & ranksAhead<Us>(s)) * BishopMobility;
    if (T::relativeRank(s) == 0) ++info.undeveloped[Us];
    const int colour = (LightSquares & squareBit[s]) ? 0 : 1;
    const int own = info.pawnEntry->pawnsOnColour[colour][Us],
              other = info.pawnEntry->pawnsOnColour[colour][T::Them];
    t += (-own - other / 2) * BishopPawnOnColour;
    const Bitboard behind = Us == White ? ranksBelow[rankOf(s)] : ranksAbove[rankOf(s)];
    t += popCount(p.pieces[T::TheirPawn] & sameColourSquares(s) & behind & info.pawnSafe[Us]) *
         EnemyPawnOnBishopColour;
    t += outpostTerm<Us>(info, s, false);
    t += trappedBishopTerm<Us>(info, s);
    if (info.chess960) t += cornerBishopTerm<Us>(info, s);
  }
  return t;
}

template <int Us>
PackedScore evaluateRooks(EvalInfo& info) {
  using T = ColourTraits<Us>;
  Side<Us> side(info);
  const Position& p = side.p;
  info.rookAttacks[Us] = 0;
  const Bitboard occ = occupied(p);
  const Bitboard xrayers = p.pieces[T::Queen] | p.pieces[T::Rook];
  const Square theirKing = p.kingSquare[T::Them];
  const Bitboard kingLines = rookPseudo[theirKing];
  const bool kingOnEighth = T::relativeRank(theirKing) == 7;
  const bool targetsOnSeventh = kingOnEighth || T::relativeRank(theirKing) == 6 ||
                                (p.pieces[T::TheirPawn] & (T::Rank7 | T::Rank8));
  // Squares a rook cannot use safely: attacked by enemy pawns or minors, or
  // taken by own pawns.
  const Bitboard unsafe = info.pawnAttacks[T::Them] | info.knightAttacks[T::Them] |
                          info.bishopAttacks[T::Them] | p.pieces[T::Pawn];
  PackedScore t = 0;
  for (const int8_t* sq = firstOf(p, T::Rook); *sq >= 0; ++sq) {
    const Square s = *sq;
    const Bitboard a = rookAttacksFrom(s, occ);
    // Through own rooks and queens; the same set when none stands in the way.
    const Bitboard x = (a & xrayers) ? rookAttacksFrom(s, occ & ~xrayers) : a;
    info.pieceAttacks[Us] |= x;
    side.attackZone(x, RookAttackWeight);
    info.rookAttacks[Us] |= a;
    const int rank = T::relativeRank(s);
    if (rank == 6 && targetsOnSeventh) {
      t += RookOnSeventh;
      if ((a & (p.pieces[T::Rook] | p.pieces[T::Queen]) & T::Rank7) && kingOnEighth)
        t += RookDoubledOnSeventh;
    } else if (rank == 7 && kingOnEighth) {
      t += RookOnEighth;
    }
    t += sliderLine(side, s, kingLines, rookPin);
    if (a & info.kingAttacks[Us]) t += NearOwnKingRook;
    if (a & p.pieces[T::TheirPawn] & info.pawnSafe[Us]) t += AttacksPawnRook;
    if (a & (side.their(T::Knight) | side.their(T::Bishop)) & info.pawnSafe[Us])
      t += AttacksMinorRook;
    if (const Bitboard queens = a & p.pieces[T::TheirQueen]) {
      info.threatened[T::Them] |= queens;
      t += RookAttacksQueen;
    }
    if (side.attackedByPawn(s)) t -= RookUnderPawnAttack;
    const int mobility = popCount(a & ~unsafe);
    t += mobility * RookMobility;
    if (!ownPawnAhead<Us>(p, s)) t += rookFileValue<Us>(info, s);
    else if (mobility <= 4) t += rookTrapValue<Us>(info, s, mobility);
  }
  return t;
}

template <int Us>
PackedScore evaluateQueens(EvalInfo& info) {
  using T = ColourTraits<Us>;
  Side<Us> side(info);
  const Position& p = side.p;
  info.queenAttacks[Us] = 0;
  const Bitboard occ = occupied(p);
  const Square theirKing = p.kingSquare[T::Them];
  const bool kingOnEighth = T::relativeRank(theirKing) == 7;
  const bool targetsOnSeventh = kingOnEighth || T::relativeRank(theirKing) == 6 ||
                                (p.pieces[T::TheirPawn] & (T::Rank7 | T::Rank8));
  PackedScore t = 0;
  for (const int8_t* sq = firstOf(p, T::Queen); *sq >= 0; ++sq) {
    const Square s = *sq;
    const Bitboard a = queenAttacksFrom(s, occ);
    info.queenAttacks[Us] |= a;
    t += queenLine(side, s);
    if (a & info.kingZone[T::Them]) {
      ++info.kingAttackers[T::Them];
      info.kingAttackWeight[T::Them] += QueenAttackWeight;
      info.queenInZone[T::Them] = 1;
    }
    if (a & info.kingAttacks[Us]) t += NearOwnKingQueen;
    if (a & p.pieces[T::Them] & info.pawnSafe[Us]) t += AttacksPieceQueen;
    if (side.attackedByPawn(s)) t -= QueenUnderPawnAttack;
    if (T::relativeRank(s) == 6 && targetsOnSeventh) {
      t += QueenOnSeventh;
      if ((a & p.pieces[T::Rook] & T::Rank7) && kingOnEighth) t += QueenWithRookOnSeventh;
    }
    t += popCount(a & ~(p.pieces[Us] | info.pawnAttacks[T::Them] | info.pieceAttacks[T::Them])) *
         QueenMobility;
  }
  return t;
}

template <int Us>
PackedScore evaluateKingSafety(EvalInfo& info) {
  using T = ColourTraits<Us>;
  Side<Us> side(info);
  const Position& p = side.p;
  const int them = T::Them;
  // More attackers than the table knows (possible only in a set-up
  // position) count as its last entry.
  const int attackers = std::min(info.kingAttackers[Us], 15);
  int danger =
      kingAttackScale[attackers] * info.kingAttackWeight[Us] / 8 + info.pawnEntry->shelter[Us];
  PackedScore term = 0;
  if (!p.pieces[T::TheirQueen]) {
    const int pieces = p.pieceCount[makePiece(RookType, them)] +
                       p.pieceCount[makePiece(BishopType, them)] +
                       p.pieceCount[makePiece(KnightType, them)];
    danger = (danger * pieces) >> 3;
  } else if (info.queenInZone[Us] && info.kingAttackers[Us] >= 2) {
    term += queenContact(side);
  }
  const Square king = p.kingSquare[Us];
  if (info.kingAttacks[Us] & p.pieces[T::TheirPawn] & ~info.attacked[them]) term += KingAttacksPawn;
  const int kf = fileOf(king);
  if (kf == 0 || kf == 7) {
    const Bitboard nextFile = fileMask[kf == 0 ? 1 : 6];
    if (nextFile & (p.pieces[T::TheirRook] | p.pieces[T::TheirQueen])) {
      term -= KingOnEdgeFile;
      if (!(nextFile & (p.pieces[WhitePawn] | p.pieces[BlackPawn]))) term -= KingOnEdgeOpenFile;
    }
  }
  return term - pack(danger, 0);
}

// A side without pieces of a kind adds nothing but an empty attack set;
// endings skip most of the groups this way.
template <PackedScore (*WhiteGroup)(EvalInfo&), PackedScore (*BlackGroup)(EvalInfo&)>
ColourTerms runGroup(EvalInfo& info, PieceCode whiteCode, Bitboard (&attacks)[2]) {
  const Position& p = *info.position;
  ColourTerms t;
  if (p.pieces[whiteCode]) t.white = WhiteGroup(info);
  else attacks[White] = 0;
  if (p.pieces[whiteCode + 1]) t.black = -BlackGroup(info);
  else attacks[Black] = 0;
  return t;
}

}  // namespace

ColourTerms knightTerms(EvalInfo& info) {
  return runGroup<evaluateKnights<White>, evaluateKnights<Black>>(info, WhiteKnight,
                                                                  info.knightAttacks);
}

ColourTerms bishopTerms(EvalInfo& info) {
  return runGroup<evaluateBishops<White>, evaluateBishops<Black>>(info, WhiteBishop,
                                                                  info.bishopAttacks);
}

ColourTerms rookTerms(EvalInfo& info) {
  return runGroup<evaluateRooks<White>, evaluateRooks<Black>>(info, WhiteRook, info.rookAttacks);
}

ColourTerms queenTerms(EvalInfo& info) {
  return runGroup<evaluateQueens<White>, evaluateQueens<Black>>(info, WhiteQueen,
                                                                info.queenAttacks);
}

ColourTerms kingSafetyTerms(EvalInfo& info) {
  const PackedScore white = evaluateKingSafety<White>(info);
  return {white, -evaluateKingSafety<Black>(info)};
}

template PackedScore outpostTerm<White>(const EvalInfo&, Square, bool);
template PackedScore outpostTerm<Black>(const EvalInfo&, Square, bool);
template PackedScore trappedBishopTerm<White>(const EvalInfo&, Square);
template PackedScore trappedBishopTerm<Black>(const EvalInfo&, Square);
template PackedScore cornerBishopTerm<White>(const EvalInfo&, Square);
template PackedScore cornerBishopTerm<Black>(const EvalInfo&, Square);
template PackedScore rookFileTerm<White>(const EvalInfo&, Square);
template PackedScore rookFileTerm<Black>(const EvalInfo&, Square);
template PackedScore rookTrappedByKingTerm<White>(const EvalInfo&, Square, int);
template PackedScore rookTrappedByKingTerm<Black>(const EvalInfo&, Square, int);
