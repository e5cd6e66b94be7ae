// The two bitbases as stored in the program: FastLZ blocks (level 2) written
// by tools/bitbases/generate_bitbases into bitbase_data.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t kpkBlock[];
extern const size_t kpkBlockSize;
extern const uint8_t kqkpBlock[];
extern const size_t kqkpBlockSize;
