// Exact solutions of the two bitbases the program stores, by our own
// retrograde analysis: KPK (the pawn side white, the pawn on files a-d) and
// KQKP (the queen side white, the black pawn on a2 or c2, one step from
// promoting). Used by the generator and by the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bitbases/retrograde.h"

enum class Outcome : uint8_t { Impossible, Draw, WhiteWins, BlackWins };

inline Outcome outcomeOf(Value value, int sideToMove) {
  switch (value) {
    case Value::Win: return sideToMove == 0 ? Outcome::WhiteWins : Outcome::BlackWins;
    case Value::Loss: return sideToMove == 0 ? Outcome::BlackWins : Outcome::WhiteWins;
    case Value::Draw: return Outcome::Draw;
    default: return Outcome::Impossible;
  }
}

// KpkBytes * 8 outcomes in kpkIndex order. Needs the attack tables.
std::vector<Outcome> solveKpk();

// 2 * KqkpHalfBits outcomes: the pawn on a2, then on c2, each in kqkpIndex
// order (black king on ranks 1-4). `kpk` is solveKpk's result, which the
// positions after black takes the queen end in.
std::vector<Outcome> solveKqkp(const std::vector<Outcome>& kpk);

// One bit per outcome, set when it is `marked`; bit i is bit i % 8 of byte i / 8.
std::vector<uint8_t> packBits(const std::vector<Outcome>& outcomes, Outcome marked);
