// The shared line reader.
#include "platform/line_reader.h"

LineRead readBoundedLine(std::FILE* file, std::string& line, size_t maxLength) {
  line.clear();
  bool any = false, ended = false, tooLong = false;
  size_t carriageReturns = 0;  // held back until text follows them
  int c;
  // Byte by byte: a NUL would hide the rest of a chunk from a string reader,
  // the line feed behind it included, and run the next line into this one.
  while ((c = std::getc(file)) != EOF && c != '\n') {
    any = true;
    if (c == 0) ended = true;
    if (ended || tooLong) continue;
    if (c == '\r') {
      ++carriageReturns;
      continue;
    }
    if (line.size() + carriageReturns + 1 > maxLength) {
      tooLong = true;
      continue;
    }
    line.append(carriageReturns, '\r');
    carriageReturns = 0;
    line.push_back(char(c));
  }
  if (c == EOF && !any) return LineRead::End;
  if (tooLong) {
    line.clear();
    return LineRead::TooLong;
  }
  return LineRead::Line;
}
