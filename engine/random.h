// Pseudo-random numbers with per-thread state: the engine thread owns the
// generator that the book's weighted choice draws from.
#pragma once

#include <cstdint>

struct RandomGenerator {
  uint32_t state = 1;
};

void seedRandom(RandomGenerator& generator, uint32_t seed);
uint32_t nextRandom(RandomGenerator& generator);  // 0 .. 2^31 - 1

extern RandomGenerator engineRandom;  // used on the engine thread
