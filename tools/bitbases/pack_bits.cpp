// The stored form of a solved table: one bit per position.
#include "tools/bitbases/solver.h"

std::vector<uint8_t> packBits(const std::vector<Outcome>& outcomes, Outcome marked) {
  std::vector<uint8_t> bits((outcomes.size() + 7) / 8);
  for (size_t i = 0; i < outcomes.size(); ++i)
    if (outcomes[i] == marked) bits[i / 8] |= uint8_t(1u << (i % 8));
  return bits;
}
