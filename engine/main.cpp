// Start-up, the command loop and shutdown.
#include <cstdio>
#include <cstring>

#include "engine/commands.h"
#include "engine/startup.h"

int main(int argumentCount, char** arguments) {
  startUp(argumentCount, arguments);
  runCommandLoop();
  shutDown();
  return 0;
}
