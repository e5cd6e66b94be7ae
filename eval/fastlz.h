// Decoder of FastLZ blocks (levels 1 and 2), the format of the bitbases
// stored in the program. Strict: every literal run and match is checked
// against both buffers, so a malformed block yields no result rather than a
// read or write out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes `blockSize` bytes of `block` into at most `capacity` bytes of
// `output`. Returns the number of bytes written, or -1 when the block is
// malformed or does not fit. The format carries no size and no checksum: the
// caller compares the count with the size it expects.
int64_t fastlzDecompress(const uint8_t* block, size_t blockSize, uint8_t* output, size_t capacity);
