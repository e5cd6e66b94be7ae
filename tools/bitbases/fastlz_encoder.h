// Encoder of FastLZ blocks, for the bitbase generator and the codec tests.
// Greedy LZ77 over a hash of three bytes; any valid block decodes the same,
// so its choices only affect the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// level 1 or 2. An empty input gives an empty block.
std::vector<uint8_t> fastlzCompress(const uint8_t* input, size_t size, int level);
