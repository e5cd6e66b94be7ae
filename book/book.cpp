// Opening books, until the readers land: no book ever opens.
#include "book/book.h"

#include <cstdio>

namespace {
char bookFile[256] = "book.mbk";
}

bool bookIsOpen() { return false; }
Move bookMove(const Position&) { return 0; }
void setBookFile(const char* name) { std::snprintf(bookFile, sizeof bookFile, "%s", name); }
