// "makebook" and "mergebook".
#pragma once

struct TokenCursor;

void handleMakeBook(TokenCursor& cursor);
void handleMergeBook(TokenCursor& cursor);
