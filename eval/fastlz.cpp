// FastLZ block decoder. Every read is checked against the block end and every
// write against the output capacity before it happens, so a damaged block is
// refused instead of running off either buffer.
#include "eval/fastlz.h"

#include <cstring>

namespace {

constexpr unsigned LiteralRunType = 0;
constexpr unsigned LongMatchType = 7;
constexpr unsigned HighestValidTag = 1;  // 0 = level 1, 1 = level 2
constexpr size_t ShortMatchBase = 2;     // type t copies t + 2 bytes
constexpr size_t LongMatchBase = 9;
constexpr uint8_t MoreLengthFollows = 255;
constexpr unsigned FarEscapeHigh = 31;  // h = 31 and D = 255: all 13 bits set
constexpr uint8_t FarEscapeLow = 255;
constexpr size_t FarDistanceBase = 8192;

struct Decoder {
  const uint8_t* block;
  size_t blockSize;
  size_t ip;
  uint8_t* output;
  size_t capacity;
  size_t op;
  bool level2;
};

bool readByte(Decoder& d, uint8_t& value) {
  if (d.ip >= d.blockSize)
    return false;
  value = d.block[d.ip++];
  return true;
}

bool copyLiterals(Decoder& d, size_t count) {
  if (count > d.blockSize - d.ip || count > d.capacity - d.op)
    return false;
  std::memcpy(d.output + d.op, d.block + d.ip, count);
  d.ip += count;
  d.op += count;
  return true;
}

// Level 2 chains length bytes: 255 means "add 255 and read another". The sum
// is checked against the room left after every byte, so a run of 255s in a
// damaged block stops at the capacity instead of looping or overflowing.
bool readLongLength(Decoder& d, size_t& length) {
  const size_t room = d.capacity - d.op;
  length = LongMatchBase;
  for (;;) {
    uint8_t extra;
    if (length > room || !readByte(d, extra) || extra > room - length)
      return false;
    length += extra;
    if (!d.level2 || extra != MoreLengthFollows)
      return true;
  }
}

bool readDistance(Decoder& d, unsigned high, size_t& distance) {
  uint8_t low;
  if (!readByte(d, low))
    return false;
  if (d.level2 && high == FarEscapeHigh && low == FarEscapeLow) {
    uint8_t farHigh, farLow;
    if (!readByte(d, farHigh) || !readByte(d, farLow))
      return false;
    distance = FarDistanceBase + farHigh * 256u + farLow;
    return true;
  }
  distance = high * 256u + low + 1;
  return true;
}

// When the source overlaps the bytes being written (distance < length) the
// copy must go forward one byte at a time, so that the last `distance` bytes
// repeat; that is how the format writes runs.
void copyBack(Decoder& d, size_t distance, size_t length) {
  uint8_t* to = d.output + d.op;
  const uint8_t* from = to - distance;
  if (distance >= length) {
    std::memcpy(to, from, length);
  } else {
    for (size_t i = 0; i < length; ++i)
      to[i] = from[i];
  }
  d.op += length;
}

bool decodeMatch(Decoder& d, unsigned type, unsigned high) {
  size_t length = type + ShortMatchBase;
  if (type == LongMatchType && !readLongLength(d, length))
    return false;
  size_t distance;
  if (!readDistance(d, high, distance))
    return false;
  if (distance > d.op || length > d.capacity - d.op)
    return false;
  copyBack(d, distance, length);
  return true;
}

bool decodeInstruction(Decoder& d, uint8_t opcode) {
  const unsigned type = opcode >> 5;
  const unsigned low = opcode & 31u;
  if (type == LiteralRunType)
    return copyLiterals(d, low + 1);
  return decodeMatch(d, type, low);
}

}  // namespace

int64_t fastlzDecompress(const uint8_t* block, size_t blockSize, uint8_t* output, size_t capacity) {
  if (blockSize == 0)
    return -1;
  const unsigned tag = block[0] >> 5;
  if (tag > HighestValidTag)
    return -1;
  Decoder d{block, blockSize, 1, output, capacity, 0, tag == 1};
  // Byte 0 shares its top bits with the tag; its low bits are the first
  // instruction, always a literal run.
  uint8_t opcode = block[0] & 31u;
  for (;;) {
    if (!decodeInstruction(d, opcode))
      return -1;
    if (d.ip == d.blockSize)
      return static_cast<int64_t>(d.op);
    opcode = d.block[d.ip++];
  }
}
