// The console's board display (an empty input line outside UCI mode).
#pragma once

struct Position;

void display(const Position& position);
