// Lines of text files and of standard input, read under one rule wherever
// they come from (commands, EPD suites, PGN collections).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum class LineRead { Line, TooLong, End };

// The longest line any reader keeps: far beyond a real command, EPD record
// or PGN line, short of what a file without line feeds could grow to.
constexpr size_t MaxLineLength = (1 << 20) - 1;

// The next line of `file` into `line`, without its line feed and without the
// carriage returns before it. The line's text ends at a NUL byte: what
// follows up to the line feed is dropped, as a string reader would lose it.
// A line whose text is longer than `maxLength` is read to its end and
// reported TooLong with `line` empty, never cut into pieces that could pass
// for lines of their own. End when the file has nothing left.
LineRead readBoundedLine(std::FILE* file, std::string& line, size_t maxLength = MaxLineLength);
