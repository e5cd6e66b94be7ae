// What the endgame recognizers share: each rule is written for white as the
// strong side, and its black twin reads the board mirrored vertically. The
// view turns squares into the strong side's frame (the strong side plays up
// the board) and gives the score sign of the side to move.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/position.h"

// By the distance between the kings: the attacker's king should come close.
inline constexpr uint8_t kingCloseness[8] = {0, 0, 100, 80, 60, 40, 20, 10};
// By the distance of the defending king from its knight: far apart is good
// for the attacker.
inline constexpr uint8_t knightAway[8] = {0, 0, 5, 10, 20, 30, 40, 80};
// By the lone king's square: mates happen on the edge, most easily in a corner.
inline constexpr uint8_t edgeBonus[64] = {
    100, 90, 80, 70, 70, 80, 90, 100,  //
    90,  70, 60, 50, 50, 60, 70, 90,   //
    80,  60, 40, 30, 30, 40, 60, 80,   //
    70,  50, 30, 20, 20, 30, 50, 70,   //
    70,  50, 30, 20, 20, 30, 50, 70,   //
    80,  60, 40, 30, 30, 40, 60, 80,   //
    90,  70, 60, 50, 50, 60, 70, 90,   //
    100, 90, 80, 70, 70, 80, 90, 100,
};

template <int Strong>
struct EndgameView {
  static constexpr int Weak = 1 - Strong;
  using S = ColourTraits<Strong>;
  using W = ColourTraits<Weak>;

  static constexpr Square relative(Square s) { return Strong == White ? s : mirrorSquare(s); }

  const Position& position;
  Square strongKing, weakKing;  // in the strong side's frame
  bool strongToMove;
  int sign;  // of a strong-side score, to the side to move's view

  explicit EndgameView(const Position& p)
      : position(p),
        strongKing(relative(p.kingSquare[Strong])),
        weakKing(relative(p.kingSquare[Weak])),
        strongToMove(p.sideToMove == Strong),
        sign(p.sideToMove == Strong ? 1 : -1) {}

  // The square of the one piece of this code (or the lowest of several), in
  // the strong side's frame.
  Square square(PieceCode code) const { return relative(lowestSquare(position.pieces[code])); }
  int wtm() const { return strongToMove ? 1 : 0; }
};

// Marks the record's value as final: a repeated evaluation of this ply
// returns it without asking again.
inline void markFinal(Position& position) { position.state->evalFlags |= EvalFinal; }
