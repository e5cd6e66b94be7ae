// "epdtest" and "epdperft": the EPD suite runners on the game position.
#pragma once

struct TokenCursor;

void handleEpdTest(TokenCursor& cursor);
void handleEpdPerft(TokenCursor& cursor);
