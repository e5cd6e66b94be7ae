// Pseudo-random numbers with per-thread state: the main thread and the
// engine thread each own a generator (the book's weighted choice draws from it).
#pragma once

#include <cstdint>

struct RandomGenerator {
  uint32_t state = 1;
};

void seedRandom(RandomGenerator& generator, uint32_t seed);
uint32_t nextRandom(RandomGenerator& generator);  // 0 .. 2^31 - 1

extern RandomGenerator mainRandom;    // used on the main thread
extern RandomGenerator engineRandom;  // used on the engine thread
