// The engine's side of the opening book: the default book, the "Book File"
// and "OwnBook" options, the book move before a search and "book".
#pragma once

#include "board/position.h"
struct TokenCursor;

void openDefaultBook();
// Opens the named book for play; an empty name closes the book silently.
void setBookFile(const char* name);
void setOwnBook(bool on);
Move bookMoveBeforeSearch(const Position& position);
void handleBook(TokenCursor& cursor);
