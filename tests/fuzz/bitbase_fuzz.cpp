// The FastLZ decoder of the bitbases on arbitrary blocks and capacities: it
// may refuse a block but never writes past the capacity nor reports more
// than it wrote, whether the output is as large as the block, as a bitbase
// table (as start-up decodes) or of any size. Also the round trip: the input
// encoded at both levels by the generator's encoder decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eval/bitbases.h"
#include "eval/fastlz.h"
#include "fuzz_support.h"
#include "tools/bitbases/fastlz_encoder.h"

namespace {

void decodeWithCapacity(const uint8_t* block, size_t blockSize, size_t capacity) {
  // Exactly the capacity: the sanitizer catches a write one past it.
  std::vector<uint8_t> output(capacity);
  const int64_t written = fastlzDecompress(block, blockSize, output.data(), capacity);
  require(written >= -1 && written <= int64_t(capacity), "the count stays within the capacity");
}

// An empty input encodes to an empty block, which the decoder refuses as
// no block at all: there is nothing to compare.
void checkRoundTrip(const uint8_t* input, size_t size, int level) {
  if (size == 0) return;
  const std::vector<uint8_t> block = fastlzCompress(input, size, level);
  std::vector<uint8_t> output(size);
  const int64_t written = fastlzDecompress(block.data(), block.size(), output.data(), size);
  require(written == int64_t(size), "an encoded block decodes whole");
  require(std::memcmp(output.data(), input, size) == 0, "an encoded block decodes to its input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose a capacity from nothing to well past the block.
  const size_t capacity = size_t(data[0]) << 8 | data[1];
  const uint8_t* block = data + 2;
  const size_t blockSize = size - 2;
  decodeWithCapacity(block, blockSize, capacity);
  decodeWithCapacity(block, blockSize, blockSize);
  decodeWithCapacity(block, blockSize, KpkBytes);
  checkRoundTrip(block, blockSize, 1);
  checkRoundTrip(block, blockSize, 2);
  return 0;
}
