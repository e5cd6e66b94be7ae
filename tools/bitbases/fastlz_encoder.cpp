// FastLZ block encoder: greedy LZ77 over hash chains of three-byte prefixes.
// Among the candidates of a chain it keeps the match that saves the most
// bytes once its own encoding is paid for, so a long far match loses to a
// slightly shorter near one when that is cheaper.
#include "tools/bitbases/fastlz_encoder.h"

#include <algorithm>

namespace {

constexpr size_t MinMatch = 3;
constexpr size_t MinFarMatch = 5;  // a far match of 3 or 4 bytes saves nothing
constexpr size_t MaxShortMatch = 8;
constexpr size_t LongMatchBase = 9;
constexpr size_t MaxLevel1Match = 264;
// Level-1 pieces of a longer match: 262 keeps the remainder at 3 or more.
constexpr size_t Level1MatchPiece = 262;
constexpr size_t MaxLiteralRun = 32;
constexpr size_t MaxLevel1Distance = 8192;
constexpr size_t MaxNearDistance = 8191;
constexpr size_t FarDistanceBase = 8192;
constexpr size_t MaxFarDistance = 73727;
constexpr uint8_t Level2Tag = 0x20;
constexpr uint8_t LongMatchType = 7;
constexpr uint8_t MoreLengthFollows = 255;
constexpr int HashBits = 16;
constexpr int32_t NoPosition = -1;
// Bitbase tables repeat short patterns thousands of times; a bounded chain
// walk keeps the encoder linear on them and loses little.
constexpr int MaxChainSteps = 256;

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

struct Encoder {
  const uint8_t* input;
  size_t size;
  bool level2;
  std::vector<int32_t> head;
  std::vector<int32_t> previous;
  std::vector<uint8_t> block;
};

size_t hashAt(const uint8_t* p) {
  const uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - HashBits);
}

void insertPosition(Encoder& e, size_t pos) {
  if (pos + MinMatch > e.size)
    return;
  const size_t h = hashAt(e.input + pos);
  e.previous[pos] = e.head[h];
  e.head[h] = static_cast<int32_t>(pos);
}

size_t maxDistance(const Encoder& e) {
  return e.level2 ? MaxFarDistance : MaxLevel1Distance;
}

bool isFar(const Encoder& e, size_t distance) {
  return e.level2 && distance > MaxNearDistance;
}

// Bytes the match takes in the block.
size_t matchCost(const Encoder& e, const Match& m) {
  const size_t farBytes = isFar(e, m.distance) ? 2 : 0;
  if (m.length <= MaxShortMatch)
    return 2 + farBytes;
  if (e.level2)
    return 3 + (m.length - LongMatchBase) / 255 + farBytes;
  const size_t extraPieces =
      m.length > MaxLevel1Match
          ? (m.length - MaxLevel1Match + Level1MatchPiece - 1) / Level1MatchPiece
          : 0;
  return 3 * (1 + extraPieces);
}

bool isUsable(const Encoder& e, const Match& m) {
  return m.length >= (isFar(e, m.distance) ? MinFarMatch : MinMatch);
}

// Bytes saved over writing the match as literals (ignoring run headers).
long savings(const Encoder& e, const Match& m) {
  return static_cast<long>(m.length) - static_cast<long>(matchCost(e, m));
}

size_t commonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n < limit && a[n] == b[n])
    ++n;
  return n;
}

Match findMatch(const Encoder& e, size_t pos) {
  Match best;
  if (pos + MinMatch > e.size)
    return best;
  const size_t limit = e.size - pos;
  int32_t candidate = e.head[hashAt(e.input + pos)];
  for (int step = 0; candidate != NoPosition && step < MaxChainSteps; ++step) {
    const size_t distance = pos - static_cast<size_t>(candidate);
    if (distance > maxDistance(e))
      break;
    const Match m{commonLength(e.input + candidate, e.input + pos, limit), distance};
    if (isUsable(e, m) && (best.length == 0 || savings(e, m) > savings(e, best)))
      best = m;
    if (best.length == limit)
      break;
    candidate = e.previous[static_cast<size_t>(candidate)];
  }
  return best;
}

void emitLiterals(Encoder& e, size_t from, size_t to) {
  while (from < to) {
    const size_t count = std::min(MaxLiteralRun, to - from);
    e.block.push_back(static_cast<uint8_t>(count - 1));
    e.block.insert(e.block.end(), e.input + from, e.input + from + count);
    from += count;
  }
}

// One instruction of at most one level-1 piece or any level-2 length.
void emitMatchInstruction(Encoder& e, size_t length, size_t distance) {
  const bool far = isFar(e, distance);
  const size_t code = far ? 0x1fff : distance - 1;
  const uint8_t high = static_cast<uint8_t>(code >> 8);
  if (length <= MaxShortMatch) {
    e.block.push_back(static_cast<uint8_t>(((length - 2) << 5) | high));
  } else {
    e.block.push_back(static_cast<uint8_t>((LongMatchType << 5) | high));
    size_t rest = length - LongMatchBase;
    // Level 1 has a single length byte, where 255 is a length, not a link.
    for (; e.level2 && rest >= MoreLengthFollows; rest -= MoreLengthFollows)
      e.block.push_back(MoreLengthFollows);
    e.block.push_back(static_cast<uint8_t>(rest));
  }
  e.block.push_back(static_cast<uint8_t>(code & 0xff));
  if (far) {
    const size_t farCode = distance - FarDistanceBase;
    e.block.push_back(static_cast<uint8_t>(farCode >> 8));
    e.block.push_back(static_cast<uint8_t>(farCode & 0xff));
  }
}

void emitMatch(Encoder& e, const Match& m) {
  size_t length = m.length;
  if (!e.level2) {
    for (; length > MaxLevel1Match; length -= Level1MatchPiece)
      emitMatchInstruction(e, Level1MatchPiece, m.distance);
  }
  emitMatchInstruction(e, length, m.distance);
}

void encode(Encoder& e) {
  size_t literalStart = 0;
  size_t pos = 0;
  while (pos < e.size) {
    const Match m = findMatch(e, pos);
    if (m.length == 0) {
      insertPosition(e, pos++);
      continue;
    }
    emitLiterals(e, literalStart, pos);
    emitMatch(e, m);
    for (const size_t end = pos + m.length; pos < end; ++pos)
      insertPosition(e, pos);
    literalStart = pos;
  }
  emitLiterals(e, literalStart, e.size);
}

}  // namespace

std::vector<uint8_t> fastlzCompress(const uint8_t* input, size_t size, int level) {
  Encoder e{input, size, level == 2, std::vector<int32_t>(size_t{1} << HashBits, NoPosition),
            std::vector<int32_t>(size, NoPosition), {}};
  encode(e);
  if (e.level2 && !e.block.empty())
    e.block[0] |= Level2Tag;
  return e.block;
}
