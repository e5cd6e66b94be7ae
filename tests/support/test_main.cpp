// Test entry: builds the start-up tables once, as the program does.
#include <gtest/gtest.h>

#include "board/game.h"
#include "engine/startup.h"
#include "search/ordering.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  initTables();
  initOrderingTables(128);
  resetGame(game);
  return RUN_ALL_TESTS();
}
