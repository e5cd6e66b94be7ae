// Start-up, the command loop and shutdown.
#include "engine/command_line.h"
#include "engine/commands.h"
#include "engine/startup.h"

int main(int argumentCount, char** arguments) {
  if (answerHelpOrVersion(argumentCount, arguments)) return 0;
  startUp(argumentCount, arguments);
  runCommandLoop();
  shutDown();
  return 0;
}
