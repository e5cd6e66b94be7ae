// The one line reader of commands, EPD suites and PGN collections: its line
// ends, its NUL rule and its length bound, case by case.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/line_reader.h"

using namespace std::string_literals;

namespace {

using Read = std::pair<LineRead, std::string>;

std::vector<Read> readAll(const std::string& bytes, size_t maxLength) {
  const std::string path = testing::TempDir() + "lines.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  f = std::fopen(path.c_str(), "rb");
  std::vector<Read> reads;
  std::string line;
  for (LineRead r; (r = readBoundedLine(f, line, maxLength)) != LineRead::End;)
    reads.push_back({r, line});
  std::fclose(f);
  return reads;
}

constexpr LineRead L = LineRead::Line, Long = LineRead::TooLong;

}  // namespace

TEST(LineReader, LineEndsNulBytesAndTheBound) {
  const struct {
    std::string bytes;
    size_t maxLength;
    std::vector<Read> reads;
  } cases[] = {
      {"", 8, {}},
      {"\n", 8, {{L, ""}}},
      {"last", 8, {{L, "last"}}},  // no line feed at the end
      {"dos\r\nunix\nold\r\r\n", 8, {{L, "dos"}, {L, "unix"}, {L, "old"}}},
      {"a\rb\n\r\n", 8, {{L, "a\rb"}, {L, ""}}},  // a carriage return inside stays
      {"go\0 junk\nnext\n"s, 8, {{L, "go"}, {L, "next"}}},  // the text ends at a NUL
      {"\0\n"s, 8, {{L, ""}}},
      {"x\0"s + std::string(20, 'y') + "\n", 8, {{L, "x"}}},  // only the text counts
      {"12345678\n123456789\nok\n", 8, {{L, "12345678"}, {Long, ""}, {L, "ok"}}},
      {"12345678\r\r\n", 8, {{L, "12345678"}}},  // within the bound once the ends go
      {std::string(5000, 'z') + "\n", MaxLineLength, {{L, std::string(5000, 'z')}}},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes, c.maxLength), c.reads) << c.bytes;
}
