// The in-place word splitter every command handler reads its arguments with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/commands.h"

TEST(TokenCursor, SplitsWordsInPlace) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> words;  // as read until atEnd
  };
  // Leading separators and runs between words are skipped. A run of two after the last word leaves
  // one empty word, as in "go  " and "##go##", while a single trailing separator leaves none.
  const Case cases[] = {
      {"go depth 5", ' ', {"go", "depth", "5"}},
      {"go   depth", ' ', {"go", "depth"}},
      {"go ", ' ', {"go"}},
      {"go  ", ' ', {"go", ""}},
      {"  go", ' ', {"go"}},
      {"a#b##c", '#', {"a", "b", "c"}},
      {"##go##", '#', {"go", ""}},
  };
  // Each text is copied into a writable buffer because the cursor splits it in place.
  for (const auto& c : cases) {
    char buffer[64];
    std::strcpy(buffer, c.text);
    TokenCursor cursor = makeCursor(buffer, c.separator);
    std::vector<std::string> words;
    while (!cursor.atEnd()) words.push_back(cursor.next());
    EXPECT_EQ(words, c.words) << "'" << c.text << "'";
    EXPECT_STREQ(cursor.next(), "") << "reading past the end yields empty words";
  }
}
