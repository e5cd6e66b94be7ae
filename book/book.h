// Opening books (placeholder until the readers land): no book is ever open.
#pragma once

#include "board/position.h"

bool bookIsOpen();
Move bookMove(const Position& position);
// Opens the named book for play, replacing the current one.
void setBookFile(const char* name);
