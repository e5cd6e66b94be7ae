// PGN reading for the book builder.
#include "book/pgn.h"

#include <cstring>

#include "board/notation.h"
#include "platform/line_reader.h"

namespace {

// The next line; false at the end of the file. A line too long to keep is
// counted and read as an empty one: the game it belonged to ends at the
// first move that no longer fits.
bool readLine(PgnReader& reader, std::string& line) {
  if (reader.hasPendingLine) {
    line.swap(reader.pendingLine);
    reader.hasPendingLine = false;
    return true;
  }
  const LineRead read = readBoundedLine(reader.file, line);
  if (read == LineRead::End) return false;
  if (read == LineRead::TooLong) ++reader.longLinesSkipped;
  ++reader.linesRead;
  return true;
}

void trimLeadingBlanks(std::string& line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  line.erase(0, i);
}

bool isTermination(const std::string& word) {
  return word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*";
}

int resultOfMarker(const std::string& word) { return word == "1-0" ? 1 : word == "0-1" ? -1 : 0; }

// "[Result "1-0"]": the text from the first quote on decides.
bool readResultTag(const std::string& line, int& result) {
  const size_t close = line.find(']');
  const std::string tag =
      line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  if (tag.find("Result") == std::string::npos) return false;
  const size_t quote = tag.find('"');
  const std::string value = quote == std::string::npos ? "" : tag.substr(quote);
  result = value.find("1-0") != std::string::npos   ? 1
           : value.find("0-1") != std::string::npos ? -1
                                                    : 0;
  return true;
}

// A tag's quoted value: the text between the first and the last quote.
std::string tagValue(const std::string& line) {
  const size_t open = line.find('"'), close = line.rfind('"');
  return open == std::string::npos || close <= open ? "" : line.substr(open + 1, close - open - 1);
}

// The "FEN" and "SetUp" tags: where a game starts when not from the standard
// position.
void readSetupTag(PgnReader& reader, const std::string& line) {
  if (line.compare(0, 5, "[FEN ") == 0) {
    reader.setupFen = tagValue(line);
    reader.setUp = true;
  } else if (line.compare(0, 7, "[SetUp ") == 0 && tagValue(line) == "1") {
    reader.setUp = true;
  }
}

bool isDelimiter(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '{' || c == '}' || c == '(' ||
         c == ')' || c == ';';
}

// Past a "{...}" comment or a ";" comment; the cursor stands on its opener.
void skipComment(const std::string& text, size_t& i) {
  const char end = text[i] == '{' ? '}' : '\n';
  const size_t at = text.find(end, i + 1);
  i = at == std::string::npos ? text.size() : at + 1;
}

// Past a variation and the variations nested in it; the cursor stands on "(".
void skipVariation(const std::string& text, size_t& i) {
  int depth = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == ';') {
      skipComment(text, i);
      continue;
    }
    ++i;
    if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) return;
  }
}

// The next word of the movetext outside comments and variations, or empty.
std::string nextWord(PgnReader& reader) {
  const std::string& text = reader.movetext;
  size_t& i = reader.cursor;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == ';') skipComment(text, i);
    else if (c == '(') skipVariation(text, i);
    else if (isDelimiter(c)) ++i;
    else break;
  }
  const size_t start = i;
  while (i < text.size() && !isDelimiter(text[i])) ++i;
  return text.substr(start, i - start);
}

// A word a writer of moves would write: a piece letter, a file or castling first.
bool looksLikeMove(const std::string& word) {
  const char c = word[0];
  return std::strchr("KQRBN", c) || (c >= 'a' && c <= 'h') || c == 'O' || word == "--";
}

// Without move numbers ("12." and "12...") and annotation marks; castling
// written with zeros read as castling.
std::string cleanMoveWord(std::string word) {
  const size_t dot = word.find_last_of('.');
  if (dot != std::string::npos) word.erase(0, dot + 1);
  while (!word.empty() && (word.back() == '!' || word.back() == '?')) word.pop_back();
  if (word == "0-0" || word == "0-0+" || word == "0-0#") word.replace(0, 3, "O-O");
  else if (word.rfind("0-0-0", 0) == 0) word.replace(0, 5, "O-O-O");
  return word;
}

// A game without a "Result" tag: the termination marker ends its movetext.
int resultFromMovetext(PgnReader& reader) {
  int result = 0;
  const size_t saved = reader.cursor;
  for (std::string word; !(word = nextWord(reader)).empty();)
    if (isTermination(word)) result = resultOfMarker(word);
  reader.cursor = saved;
  return result;
}

}  // namespace

bool openPgn(PgnReader& reader, const char* name) {
  reader = PgnReader{};
  reader.file = std::fopen(name, "r");
  return reader.file != nullptr;
}

void closePgn(PgnReader& reader) {
  if (reader.file) std::fclose(reader.file);
  reader.file = nullptr;
}

bool readGame(PgnReader& reader, int& result) {
  reader.movetext.clear();
  reader.cursor = 0;
  reader.setupFen.clear();
  reader.setUp = false;
  std::string line;
  // Tags, after any blank or escape lines.
  bool resultTag = false;
  for (;;) {
    if (!readLine(reader, line)) return false;
    trimLeadingBlanks(line);
    if (line.empty() || line[0] == '%') continue;
    if (line[0] != '[') break;
    readSetupTag(reader, line);
    int tagResult;
    if (readResultTag(line, tagResult)) {
      result = tagResult;
      resultTag = true;
    }
  }
  // Movetext, up to the next game's first tag line, which is kept for it.
  for (;;) {
    if (line.empty() || line[0] != '%') reader.movetext.append(line).push_back('\n');
    if (!readLine(reader, line)) break;
    trimLeadingBlanks(line);
    if (!line.empty() && line[0] == '[') {
      reader.pendingLine.swap(line);
      reader.hasPendingLine = true;
      break;
    }
  }
  if (!resultTag) result = resultFromMovetext(reader);
  return true;
}

bool nextMove(PgnReader& reader, const Position& position, Move& move) {
  move = 0;
  for (;;) {
    std::string word = nextWord(reader);
    if (word.empty() || isTermination(word)) return false;
    if (word[0] == '$') continue;  // a numeric annotation glyph
    word = cleanMoveWord(word);
    if (word.empty() || !looksLikeMove(word)) continue;
    move = parseLegalMove(position, word.c_str());
    return move != 0;
  }
}
