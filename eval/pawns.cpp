// The pawn table and what it holds: the structure terms of both colours, the
// castling bonus, the king shelters and the opposite-wings term, computed
// once per pawn structure.
#include "eval/pawns.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/position.h"
#include "eval/evalinfo.h"

// clang-format off
const PackedScore passedBonus[8] = {
    0, pack(0, 10), pack(0, 20), pack(40, 50), pack(120, 100), pack(240, 170), pack(400, 260), 0};
// clang-format on

namespace {

// By the pawn's own rank 0..7, or by file a..h where said; the penalty
// tables by [open ahead].
// clang-format off
constexpr PackedScore connectedBonus[8] = {  // by file
    pack(10, 2), pack(12, 3), pack(12, 3), pack(15, 4),
    pack(15, 4), pack(12, 3), pack(12, 3), pack(10, 2)};
constexpr PackedScore isolatedPenalty[2] = {pack(12, 20), pack(38, 51)};
constexpr PackedScore doubledPenalty[2] = {pack(5, 10), pack(10, 20)};
constexpr PackedScore doubledIsolatedPenalty[2] = {pack(5, 10), pack(15, 25)};
constexpr PackedScore backwardPenalty[2] = {pack(24, 24), pack(38, 48)};
constexpr PackedScore candidateBonus[8] = {
    0, pack(10, 20), pack(10, 20), pack(20, 40), pack(30, 60), pack(50, 100), 0, 0};
constexpr PackedScore protectedPasserBonus[8] = {
    0, 0, pack(0, 12), pack(0, 24), pack(0, 36), pack(0, 48), pack(0, 60), 0};
constexpr PackedScore connectedPasserBonus[8] = {
    0, 0, 0, 0, pack(13, 26), pack(26, 38), pack(51, 77), 0};
constexpr PackedScore passerKingWeight[8] = {
    0, 0, 0, pack(0, 2), pack(0, 6), pack(0, 12), pack(0, 20), 0};
constexpr PackedScore LeverBonus = pack(0, 256);
constexpr PackedScore FullWidthPenalty = pack(10, 0);
constexpr int IslandPenaltyEg = 7;
constexpr PackedScore OppositeWingPawn = pack(25, 8);
constexpr int CastlingShelterCost = 11;  // of taking the shelter on the castled square
constexpr int MissingShelter = 25;       // when every shelter pawn stands on its second rank

// Symmetric in the ranks, so it serves both colours. Rank 1 first.
constexpr uint8_t pawnSquareWeight[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 2, 2, 2, 2, 1, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 5, 5, 3, 2, 1,
    1, 2, 3, 3, 3, 3, 2, 1,
    1, 1, 2, 2, 2, 2, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
};

// By the file's place from the board edge toward the centre, then by the
// relative rank of the pawn found (0: none).
constexpr int shelterPenalty[3][8] = {
    {77, 0, 13, 38, 51, 64, 64, 64},
    {141, 0, 38, 102, 128, 141, 141, 141},
    {77, 0, 26, 51, 64, 77, 77, 77},
};
constexpr int stormPenalty[3][8] = {
    {13, 0, 90, 38, 13, 0, 0, 0},
    {26, 0, 128, 51, 26, 0, 0, 0},
    {26, 0, 128, 51, 26, 0, 0, 0},
};
// clang-format on


constexpr Bitboard QueenSideFiles = 0x0F0F0F0F0F0F0F0Full;

inline int squareColour(Square s) { return (LightSquares & squareBit[s]) ? 0 : 1; }

// The ranks at and behind `s` from Us's side, and those strictly ahead.
template <int Us>
Bitboard ranksUpTo(Square s) {
  return Us == White ? ~ranksAbove[rankOf(s)] : ~ranksBelow[rankOf(s)];
}
template <int Us>
Bitboard ranksAhead(Square s) {
  return Us == White ? ranksAbove[rankOf(s)] : ranksBelow[rankOf(s)];
}

// King distance with a square that may lie one rank beyond the board.
int chebyshev(Square king, int file, int rank) {
  return std::max(std::abs(fileOf(king) - file), std::abs(rankOf(king) - rank));
}

// A pawn not connected, not free of enemy pawns ahead and not isolated is
// backward when the squares from which it could be supported, walked up
// from its capture squares to the first pawn, end under enemy control.
template <int Us>
bool isBackward(Square s, Bitboard own, Bitboard their) {
  using T = ColourTraits<Us>;
  const int f = fileOf(s);
  if (own & adjacentFiles[f] & ranksUpTo<Us>(s)) return false;
  const Bitboard captures = pawnAttackTable[Us][s];
  if (captures & their) return false;
  const Bitboard all = own | their;
  Bitboard m = captures;
  while (m && !(m & all)) m = T::forward(m);
  return (m | T::forward(m)) & their;
}

// A pawn with an enemy pawn in front of it on the sixth rank, beside an own
// pawn on the fifth with no enemy pawn on that wing's sixth and seventh ranks,
// threatens to break through.
template <int Us>
bool isLever(Square s, Bitboard own, Bitboard their) {
  using T = ColourTraits<Us>;
  const int f = fileOf(s);
  const Bitboard fifth = T::relativeRankMask(4);
  const Bitboard (&wing)[2][8] = Us == White ? wingHigh : wingLow;
  if (f > 0 && (own & fifth & fileMask[f - 1]) && !(their & wing[0][f])) return true;
  return f < 7 && (own & fifth & fileMask[f + 1]) && !(their & wing[1][f]);
}

// The passed pawn's terms: its rank, its protection, the connected passers
// already met and the kings' distances to its path.
template <int Us>
PackedScore passerTerms(const Position& p, Square s, Bitboard own, Bitboard earlierPassers) {
  using T = ColourTraits<Us>;
  const int r = T::relativeRank(s);
  PackedScore t = passedBonus[r];
  if (own & pawnAttackTable[T::Them][s]) t += protectedPasserBonus[r];
  Bitboard neighbours = earlierPassers & nearAdjacent[s];
  for (int i = 0; i < 2 && neighbours; ++i)
    t += connectedPasserBonus[r] + connectedPasserBonus[T::relativeRank(popLowest(neighbours))];
  if (passerKingWeight[r]) {
    const int f = fileOf(s), step = T::Up / 8;
    const int frontRank = rankOf(s) + step, nextRank = rankOf(s) + 2 * step;
    const Square ownKing = p.kingSquare[Us], theirKing = p.kingSquare[T::Them];
    t += passerKingWeight[r] *
         (6 * chebyshev(theirKing, f, frontRank) - 3 * chebyshev(ownKing, f, frontRank) -
          chebyshev(ownKing, f, nextRank));
  }
  return t;
}

template <int Us>
void fillShelter(const Position& p, PawnEntry& e) {
  using T = ColourTraits<Us>;
  int shelter = kingShelter(p, Us, p.kingSquare[Us]);
  const int rights = p.state->castling;
  const CastleRecord* records = &p.castling.castleRecords[Us * 2];
  if (rights & T::ShortRight)
    shelter = std::min(shelter, kingShelter(p, Us, records[0].kingTarget) + CastlingShelterCost);
  if (rights & T::LongRight)
    shelter = std::min(shelter, kingShelter(p, Us, records[1].kingTarget) + CastlingShelterCost);
  e.shelter[Us] = int16_t(shelter);
}

}  // namespace

PackedScore castlingRightsTerm(int rights, int colour) {
  const int shortRight = colour == White ? WhiteShort : BlackShort;
  const int longRight = colour == White ? WhiteLong : BlackLong;
  PackedScore bonus = 0;
  if (rights & shortRight) bonus += pack(11, 0);
  if (rights & longRight) bonus += pack(11, 0);
  return colour == White ? bonus : -bonus;
}

PackedScore oppositeWingsTerm(const Position& p, int colour) {
  const Square white = p.kingSquare[White], black = p.kingSquare[Black];
  if (!((white ^ black) & 4)) return 0;
  const Bitboard pawns = p.pieces[WhitePawn] | p.pieces[BlackPawn];
  const Bitboard whiteWing = (white & 4) ? ~QueenSideFiles : QueenSideFiles;
  return colour == White ? popCount(pawns & whiteWing) * OppositeWingPawn
                         : -(popCount(pawns & ~whiteWing) * OppositeWingPawn);
}

template <int Us>
PackedScore pawnTerms(const Position& p, PawnEntry& e) {
  using T = ColourTraits<Us>;
  const Bitboard own = p.pieces[T::Pawn], their = p.pieces[T::TheirPawn], all = own | their;
  PackedScore t = 0;
  Bitboard passers = 0;
  // Lowest square first for both colours: the connected-passer pairs are
  // counted once either way.
  for (Bitboard b = own; b;) {
    const Square s = popLowest(b);
    const int f = fileOf(s), r = T::relativeRank(s);
    e.pawnFiles[Us] |= uint8_t(1 << f);
    const bool isolated = !(own & adjacentFiles[f]);
    const bool doubled = own & fileMask[f] & ~squareBit[s];
    const bool spanFree = !(their & passedMask[Us][s]);
    const Bitboard besideOrBehind = rankMask[rankOf(s)] | rankMask[rankOf(s) - T::Up / 8];
    const bool connected = own & adjacentFiles[f] & besideOrBehind;
    const int open = (all & forwardFile[Us][s]) ? 0 : 1;
    const bool backward = !connected && !spanFree && !isolated && isBackward<Us>(s, own, their);
    bool candidate = false;
    if (!spanFree && !(their & forwardFile[Us][s])) {
      const int supporters = popCount(own & adjacentFiles[f] & ranksUpTo<Us>(s));
      const int sentries = popCount(their & adjacentFiles[f] & ranksAhead<Us>(s));
      candidate = supporters >= sentries;
    }
    if (connected) t += connectedBonus[f];
    if (candidate) t += candidateBonus[r];
    if (doubled) t -= doubledPenalty[open];
    if (doubled && isolated) t -= doubledIsolatedPenalty[open];
    if (isolated) t -= isolatedPenalty[open];
    if (backward) t -= backwardPenalty[open];
    if (spanFree && !(own & forwardFile[Us][s])) {
      e.passedFiles[Us] |= uint8_t(1 << f);
      t += passerTerms<Us>(p, s, own, passers);
      passers |= squareBit[s];
    }
    const bool blockedByPawn = their & squareBit[s + T::Up];
    if (r == 5 && blockedByPawn && isLever<Us>(s, own, their)) t += LeverBonus;
    const int weight = pawnSquareWeight[s] * (blockedByPawn ? 2 : 1);
    e.pawnsOnColour[squareColour(s)][Us] = uint8_t(e.pawnsOnColour[squareColour(s)][Us] + weight);
  }
  if (e.pawnFiles[Us] == 0xFF) t -= FullWidthPenalty;
  t -= pack(0, IslandPenaltyEg * fileIslands[e.pawnFiles[Us]]);
  return t;
}

template PackedScore pawnTerms<White>(const Position&, PawnEntry&);
template PackedScore pawnTerms<Black>(const Position&, PawnEntry&);

int kingShelter(const Position& p, int colour, Square king) {
  const bool white = colour == White;
  const Bitboard own = p.pieces[makePiece(PawnType, colour)],
                 their = p.pieces[makePiece(PawnType, 1 - colour)];
  const Bitboard ownRanks = white ? ~ranksBelow[rankOf(king)] : ~ranksAbove[rankOf(king)];
  auto relativeRank = [&](Square s) { return white ? rankOf(s) : 7 - rankOf(s); };
  // The pawn nearest the own side: lowest for white, highest for black.
  auto nearest = [&](Bitboard b) { return white ? lowestSquare(b) : highestSquare(b); };
  int shelterSum = 0, stormSum = 0;
  for (int i = 0; i < 3; ++i) {
    const Bitboard file = shelterFiles[fileOf(king)][i];
    const Bitboard shield = own & file & ownRanks;
    const int ro = shield ? relativeRank(nearest(shield)) : 0;
    shelterSum += shelterPenalty[i][ro];
    const Bitboard storm = their & file;
    const int re = storm ? relativeRank(nearest(storm)) : 0;
    stormSum += re - ro == 1 ? stormPenalty[i][re] / 2 : stormPenalty[i][re];
  }
  return stormSum + (shelterSum != 0 ? shelterSum : MissingShelter);
}

void probePawns(EvalInfo& info) {
  const Position& p = *info.position;
  const uint64_t key = info.state->pawnKey;
  PawnEntry& entry = info.pawnTable[key & (PawnTableSize - 1)];
  ++info.pawnProbes;
  info.pawnEntry = &entry;
  if (entry.key == key) {
    ++info.pawnHits;
    return;
  }
  entry = PawnEntry{};
  entry.key = key;
  const int rights = info.state->castling;
  entry.score = castlingRightsTerm(rights, White) + castlingRightsTerm(rights, Black);
  entry.score += pawnTerms<White>(p, entry);
  entry.score -= pawnTerms<Black>(p, entry);
  fillShelter<White>(p, entry);
  fillShelter<Black>(p, entry);
  entry.score += oppositeWingsTerm(p, White) + oppositeWingsTerm(p, Black);
}
