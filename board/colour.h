// Everything colour-relative, derived once at compile time for the colour
// parameter of the twin routines (generators, make, evaluation, material
// rules), so that each body reads as white's and mirrors itself.
#pragma once

#include "board/types.h"

template <int Us>
struct ColourTraits {
  static constexpr int Them = 1 - Us;
  static constexpr int Up = Us == White ? 8 : -8;  // one step forward
  static constexpr int Sign = Us == White ? 1 : -1;  // of white-view scores

  static constexpr PieceCode Pawn = makePiece(PawnType, Us), Knight = makePiece(KnightType, Us);
  static constexpr PieceCode Bishop = makePiece(BishopType, Us), Rook = makePiece(RookType, Us);
  static constexpr PieceCode Queen = makePiece(QueenType, Us), King = makePiece(KingType, Us);
  static constexpr PieceCode TheirPawn = makePiece(PawnType, Them),
                             TheirRook = makePiece(RookType, Them);
  static constexpr PieceCode TheirQueen = makePiece(QueenType, Them);

  // Ranks counted from the own side: Rank1 is the back rank.
  static constexpr Bitboard relativeRankMask(int rank) {
    return 0xFFull << (8 * (Us == White ? rank : 7 - rank));
  }
  static constexpr Bitboard Rank1 = relativeRankMask(0), Rank2 = relativeRankMask(1),
                            Rank3 = relativeRankMask(2);
  static constexpr Bitboard Rank7 = relativeRankMask(6), Rank8 = relativeRankMask(7);
  static constexpr int BackRank = Us == White ? 0 : 56;  // the a-square of the back rank
  static constexpr int relativeRank(Square s) { return Us == White ? rankOf(s) : 7 - rankOf(s); }

  static constexpr int ShortRight = Us == White ? WhiteShort : BlackShort;
  static constexpr int LongRight = Us == White ? WhiteLong : BlackLong;
  // bishopColours bits: own bishops on light and on dark squares.
  static constexpr int LightBishops = Us == White ? 1 : 4, DarkBishops = Us == White ? 2 : 8;

  static constexpr Bitboard forward(Bitboard b) { return Us == White ? b << 8 : b >> 8; }
};

// A square set moved by `Step` squares: up the board when positive, down when
// negative; pieces moved off the board are lost.
template <int Step>
constexpr Bitboard shiftBy(Bitboard b) {
  return Step > 0 ? b << Step : b >> -Step;
}
