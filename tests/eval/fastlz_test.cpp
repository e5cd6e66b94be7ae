// The FastLZ codec: known blocks decoded to exact bytes, the distance and
// length limits of both levels, encoder round trips, and one malformed block
// per decoder check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eval/fastlz.h"
#include "tools/bitbases/fastlz_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes repeated(const Bytes& unit, size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; ++i)
    out = out + unit;
  return out;
}

Bytes randomBytes(size_t size, uint32_t seed) {
  Bytes out(size);
  for (uint8_t& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

// The shape of a bitbase table: long runs of 0x00 and 0xFF, short repeating
// patterns, repeats one rank or one king square back, and noise.
Bytes bitbaseLike(size_t size, uint32_t seed) {
  Bytes out;
  uint32_t state = seed;
  auto next = [&state](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  while (out.size() < size) {
    const uint32_t kind = next(5);
    const size_t length = 8 + next(kind < 2 ? 600 : 120);
    if (kind < 2) {
      out.insert(out.end(), length, kind == 0 ? 0x00 : 0xff);
    } else if (kind == 2) {
      const Bytes pattern = randomBytes(1 + next(8), state);
      out = out + repeated(pattern, length / pattern.size());
    } else if (kind == 3 && out.size() > 1024) {
      const size_t back = next(2) ? 16 : 1024;
      for (size_t i = 0; i < length; ++i)
        out.push_back(static_cast<uint8_t>(out[out.size() - back] ^ (next(16) == 0)));
    } else {
      out = out + randomBytes(length / 8, state);
    }
  }
  out.resize(size);
  return out;
}

// A block that stores `data` as plain literal runs: a prefix for hand-made
// matches to copy from.
Bytes literalBlock(const Bytes& data, int level) {
  Bytes block;
  for (size_t i = 0; i < data.size(); i += 32) {
    const size_t count = std::min<size_t>(32, data.size() - i);
    block.push_back(static_cast<uint8_t>(count - 1));
    block.insert(block.end(), data.begin() + i, data.begin() + i + count);
  }
  if (level == 2 && !block.empty())
    block[0] |= 0x20;
  return block;
}

struct Decoded {
  int64_t result;
  Bytes output;
};

// The output buffer is exactly `capacity` bytes, so that the sanitizers see
// any write past it.
Decoded decode(const Bytes& block, size_t capacity) {
  Bytes output(capacity);
  const int64_t result = fastlzDecompress(block.data(), block.size(), output.data(), capacity);
  output.resize(result < 0 ? 0 : static_cast<size_t>(result));
  return {result, output};
}

struct GoldenCase {
  const char* name;
  Bytes block;
  Bytes expected;
};

void expectDecodesTo(const GoldenCase& c) {
  SCOPED_TRACE(c.name);
  // The exact size must suffice and one byte less must not.
  const Decoded d = decode(c.block, c.expected.size());
  ASSERT_EQ(d.result, static_cast<int64_t>(c.expected.size()));
  EXPECT_EQ(d.output, c.expected);
  EXPECT_EQ(decode(c.block, c.expected.size() - 1).result, -1);
}

// "ABCDEFGH", 300 zero bytes, "ABCDEFGHxyz0123456789".
Bytes workedExampleInput() {
  return bytesOf("ABCDEFGH") + Bytes(300, 0) + bytesOf("ABCDEFGHxyz0123456789");
}

Bytes prefixThenCopy(const Bytes& prefix, size_t distance, size_t length) {
  Bytes out = prefix;
  for (size_t i = 0; i < length; ++i)
    out.push_back(out[out.size() - distance]);
  return out;
}

TEST(FastLzGolden, KnownBlocksDecodeToExactBytes) {
  const Bytes farPrefix = randomBytes(10000, 7);
  const GoldenCase cases[] = {
      {"literal run", {0x02, 0x41, 0x42, 0x43}, bytesOf("ABC")},
      {"short match", {0x03, 0x41, 0x42, 0x43, 0x44, 0x20, 0x02}, bytesOf("ABCDBCD")},
      {"run from one byte", {0x00, 0x61, 0x40, 0x00}, bytesOf("aaaaa")},
      {"overlapping long match", {0x01, 0x44, 0x45, 0xe0, 0x01, 0x01}, bytesOf("DEDEDEDEDEDE")},
      {"worked example, level 2",
       {0x28, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x00, 0xe0, 0xff, 0x23, 0x00, 0xc1,
        0x33, 0x0c, 0x78, 0x79, 0x7a, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39},
       workedExampleInput()},
      {"worked example, level 1",
       {0x08, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x00, 0xe0,
        0xfd, 0x00, 0xe0, 0x1c, 0x00, 0xc1, 0x33, 0x0c, 0x78, 0x79, 0x7a,
        0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39},
       workedExampleInput()},
      // Both far forms end the block: the last instruction may be a far match.
      {"short far match", literalBlock(farPrefix, 2) + Bytes{0x7f, 0xff, 0x07, 0x10},
       prefixThenCopy(farPrefix, 10000, 5)},
      {"long far match", literalBlock(farPrefix, 2) + Bytes{0xff, 0x1f, 0xff, 0x07, 0x10},
       prefixThenCopy(farPrefix, 10000, 40)},
      {"far match then literal",
       literalBlock(farPrefix, 2) + Bytes{0x7f, 0xff, 0x07, 0x10, 0x00, 0x2a},
       prefixThenCopy(farPrefix, 10000, 5) + Bytes{0x2a}},
  };
  for (const GoldenCase& c : cases)
    expectDecodesTo(c);
}

// Thirteen set bits are the distance 8192 at level 1 but the far escape at
// level 2, where 8192 needs the far form with X = Y = 0.
TEST(FastLzGolden, DistanceLimitsOfBothLevels) {
  const Bytes prefix8191 = randomBytes(8191, 11);
  const Bytes prefix8192 = randomBytes(8192, 12);
  const GoldenCase cases[] = {
      {"level 1, distance 8192", literalBlock(prefix8192, 1) + Bytes{0x3f, 0xff},
       prefixThenCopy(prefix8192, 8192, 3)},
      {"level 1, distance 8191", literalBlock(prefix8191, 1) + Bytes{0x3f, 0xfe},
       prefixThenCopy(prefix8191, 8191, 3)},
      {"level 2, near distance 8191", literalBlock(prefix8191, 2) + Bytes{0x3f, 0xfe},
       prefixThenCopy(prefix8191, 8191, 3)},
      {"level 2, far distance 8192", literalBlock(prefix8192, 2) + Bytes{0x7f, 0xff, 0x00, 0x00},
       prefixThenCopy(prefix8192, 8192, 5)},
  };
  for (const GoldenCase& c : cases)
    expectDecodesTo(c);
}

// Level 2 chains length bytes while they are 255; level 1 has one length
// byte, and 255 there is just the longest match, 264.
TEST(FastLzGolden, LongMatchLengths) {
  const Bytes abc = bytesOf("abc");
  struct LengthCase {
    int level;
    Bytes lengthBytes;
    size_t length;
  };
  const LengthCase cases[] = {
      {2, {0xfe}, 263},       {2, {0xff, 0x00}, 264},       {2, {0xff, 0x01}, 265},
      {2, {0xff, 0xfe}, 518}, {2, {0xff, 0xff, 0x00}, 519}, {2, {0xff, 0xff, 0x01}, 520},
      {1, {0xfe}, 263},       {1, {0xff}, 264},
  };
  for (const LengthCase& c : cases) {
    const std::string name =
        "level " + std::to_string(c.level) + ", length " + std::to_string(c.length);
    const Bytes block = literalBlock(abc, c.level) + Bytes{0xe0} + c.lengthBytes + Bytes{0x02};
    expectDecodesTo({name.c_str(), block, prefixThenCopy(abc, 3, c.length)});
  }
}

struct RoundTripInput {
  const char* name;
  Bytes data;
};

std::vector<RoundTripInput> roundTripInputs() {
  const Bytes distant = randomBytes(9000, 21);
  return {
      {"1 random byte", randomBytes(1, 1)},
      {"2 random bytes", randomBytes(2, 2)},
      {"3 equal bytes", Bytes(3, 0x55)},
      {"17 random bytes", randomBytes(17, 3)},
      {"70,000 random bytes", randomBytes(70000, 4)},
      {"24,576 zero bytes", Bytes(24576, 0x00)},
      {"65,536 bytes of 0xFF", Bytes(65536, 0xff)},
      {"runs of 8 to 519 bytes",
       repeated(Bytes(8, 1) + Bytes(263, 2) + Bytes(264, 3) + Bytes(265, 4) + Bytes(519, 5), 3)},
      {"repeats 9 to 40 KB back",
       distant + randomBytes(31000, 22) + distant + randomBytes(200, 23) + distant},
      {"bitbase-like, 24,576 bytes", bitbaseLike(24576, 31)},
      {"bitbase-like, 65,536 bytes", bitbaseLike(65536, 32)},
  };
}

TEST(FastLzRoundTrip, EncodedBlocksDecodeToTheInput) {
  for (const RoundTripInput& input : roundTripInputs()) {
    for (int level : {1, 2}) {
      SCOPED_TRACE(std::string(input.name) + ", level " + std::to_string(level));
      const Bytes block = fastlzCompress(input.data.data(), input.data.size(), level);
      ASSERT_FALSE(block.empty());
      EXPECT_EQ(block[0] >> 5, level - 1);
      const Decoded d = decode(block, input.data.size());
      ASSERT_EQ(d.result, static_cast<int64_t>(input.data.size()));
      EXPECT_EQ(d.output, input.data);
      EXPECT_EQ(decode(block, input.data.size() - 1).result, -1);
    }
  }
}

TEST(FastLzRoundTrip, EmptyInputGivesEmptyBlock) {
  EXPECT_TRUE(fastlzCompress(nullptr, 0, 1).empty());
  EXPECT_TRUE(fastlzCompress(nullptr, 0, 2).empty());
}

// Matches must actually be found: runs collapse at both levels, and only
// level 2 reaches repeats more than 8 KB back.
TEST(FastLzRoundTrip, EncoderFindsNearAndFarMatches) {
  const Bytes zeros(65536, 0);
  EXPECT_LT(fastlzCompress(zeros.data(), zeros.size(), 1).size(), 1000u);
  EXPECT_LT(fastlzCompress(zeros.data(), zeros.size(), 2).size(), 300u);
  const Bytes distant = randomBytes(20000, 41);
  const Bytes input = distant + distant;
  EXPECT_GT(fastlzCompress(input.data(), input.size(), 1).size(), 40000u);
  EXPECT_LT(fastlzCompress(input.data(), input.size(), 2).size(), 21000u);
}

struct MalformedCase {
  const char* name;
  Bytes block;
  size_t capacity;
};

TEST(FastLzMalformed, EachCheckRefusesItsBlock) {
  const Bytes endlessLength = Bytes{0x20, 0x61, 0xe0} + Bytes(100000, 0xff) + Bytes{0x00, 0x00};
  const MalformedCase cases[] = {
      {"empty block", {}, 16},
      {"tag 2", {0x40, 0x61}, 16},
      {"tag 3", {0x60, 0x61}, 16},
      {"tag 4", {0x80, 0x61}, 16},
      {"tag 5", {0xa0, 0x61}, 16},
      {"tag 6", {0xc0, 0x61}, 16},
      {"tag 7", {0xe0, 0x61}, 16},
      {"tag byte alone", {0x00}, 16},
      {"literal run past input end", {0x02, 0x41, 0x42}, 16},
      {"later literal run past input end", {0x00, 0x41, 0x01, 0x42}, 16},
      {"literal run past capacity", {0x02, 0x41, 0x42, 0x43}, 2},
      {"level 1, short match without D", {0x00, 0x61, 0x40}, 16},
      {"level 2, short match without D", {0x20, 0x61, 0x40}, 16},
      {"level 1, long match without length", {0x00, 0x61, 0xe0}, 300},
      {"level 1, long match without D", {0x00, 0x61, 0xe0, 0x01}, 300},
      {"level 2, long match without last length byte", {0x20, 0x61, 0xe0, 0xff}, 300},
      {"level 2, long match without D", {0x20, 0x61, 0xe0, 0xff, 0x00}, 300},
      {"far match without X", {0x20, 0x61, 0x7f, 0xff}, 16},
      {"far match without Y", {0x20, 0x61, 0x7f, 0xff, 0x00}, 16},
      {"distance one past the output start", {0x01, 0x61, 0x62, 0x20, 0x02}, 16},
      {"far distance past the output start", {0x20, 0x61, 0x7f, 0xff, 0x00, 0x00}, 16},
      {"short match past capacity", {0x00, 0x61, 0x40, 0x00}, 4},
      {"long match past capacity", {0x20, 0x61, 0xe0, 0xff, 0x00, 0x00}, 264},
      {"endless chain of length bytes", endlessLength, 65536},
      {"chain of length bytes to the block end", Bytes{0x20, 0x61, 0xe0} + Bytes(1000, 0xff),
       1u << 20},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.block, c.capacity).result, -1);
  }
}

// A cut at an instruction boundary still decodes, to a prefix of the input:
// the format has no size, so only the caller's size check notices. A cut
// inside an instruction is refused. Neither may read or write out of bounds.
TEST(FastLzMalformed, TruncatedBlocksGiveAShorterPrefixOrNothing) {
  const Bytes head = randomBytes(600, 51);
  const Bytes input = head + Bytes(8000, 0) + randomBytes(100, 52) + Bytes(1000, 'x') +
                      Bytes(head.begin(), head.begin() + 300) + bytesOf("ABCABCABCABC");
  for (int level : {1, 2}) {
    const Bytes block = fastlzCompress(input.data(), input.size(), level);
    for (size_t cut = 0; cut < block.size(); ++cut) {
      SCOPED_TRACE("level " + std::to_string(level) + ", cut at " + std::to_string(cut));
      const Decoded d = decode(Bytes(block.begin(), block.begin() + cut), input.size());
      if (d.result == -1)
        continue;
      ASSERT_LT(d.output.size(), input.size());
      ASSERT_TRUE(std::equal(d.output.begin(), d.output.end(), input.begin()));
    }
  }
}

}  // namespace
