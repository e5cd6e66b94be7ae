// Handlers of the command table, grouped by the files that implement them.
#pragma once

struct TokenCursor;

void handleQuit(TokenCursor& cursor);
void handlePerft(TokenCursor& cursor);
void handleDivide(TokenCursor& cursor);
void handleFlip(TokenCursor& cursor);
