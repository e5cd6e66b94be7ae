// Handlers of the command table, grouped by the files that implement them.
#pragma once

struct TokenCursor;

void handleQuit(TokenCursor& cursor);
void handlePerft(TokenCursor& cursor);
void handleDivide(TokenCursor& cursor);
void handleFlip(TokenCursor& cursor);
void handleSee(TokenCursor& cursor);  // engine/see_command.cpp
