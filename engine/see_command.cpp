// Placeholder: the "see" command is written with the exchange evaluator.
#include "engine/handlers.h"

void handleSee(TokenCursor&) {}
