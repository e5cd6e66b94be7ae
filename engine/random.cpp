// The per-thread pseudo-random generators.
#include "engine/random.h"

RandomGenerator engineRandom;

void seedRandom(RandomGenerator& generator, uint32_t seed) { generator.state = seed ? seed : 1; }

// xorshift32: a full period over the non-zero states, and cheap.
uint32_t nextRandom(RandomGenerator& generator) {
  uint32_t x = generator.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  generator.state = x;
  return x >> 1;
}
