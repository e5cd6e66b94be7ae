// --help and --version: answered before the start-up builds its tables, so
// that both come at once and print nothing else.
#include "engine/command_line.h"

#include <cstdio>
#include <cstring>

#include "engine/commands.h"
#include "engine/startup.h"

namespace {

void printVersion() {
  std::printf("Morvane Chess v%s 64-bit%s\nby %s\n", EngineVersion, BuildSuffix, AuthorName);
}

// The program name fills the first two format slots, then the two book folders fill the last two.
void printUsage(const char* program) {
  std::printf(
      "Usage: %s [COMMAND...]\n"
      "       %s --help | --version\n"
      "\n"
      "Morvane is a UCI chess engine: a chess interface starts it and drives it over\n"
      "standard input and output. A person can type its commands as well.\n"
      "\n"
      "  morvane             reads commands from standard input until \"quit\"\n"
      "  morvane COMMAND...  runs the words as one input line, then reads standard\n"
      "                      input (morvane \"perft 5\"); morvane bench prints the\n"
      "                      bench signature and exits\n"
      "  morvane --help      prints this text\n"
      "  morvane --version   prints the name and version\n"
      "\n"
      "The opening book \"book.mbk\" is looked for in the current folder, then beside\n"
      "the program and in its data folder:\n"
      "  %s\n"
      "  %s\n"
      "The UCI option \"Book File\" names another book. Type \"uci\" to list the UCI\n"
      "options; the manual page morvane(6) describes every command and option.\n",
      program, program, programDirectory, dataDirectory);
}

}  // namespace

bool answerHelpOrVersion(int argumentCount, char** arguments) {
  // With no argument beyond the program name the program runs normally.
  if (argumentCount < 2) return false;
  const char* first = arguments[1];
  // The version needs no folders, so it is printed before anything is looked up.
  if (!std::strcmp(first, "--version")) {
    printVersion();
    return true;
  }
  if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h")) {
    // The usage text names programDirectory and dataDirectory, so both are found from the
    // program's path first.
    findProgramFolders(arguments[0]);
    // Only the part after the last '/' is shown: "/usr/games/morvane" prints as "morvane".
    const char* slash = std::strrchr(arguments[0], '/');
    printUsage(slash ? slash + 1 : arguments[0]);
    return true;
  }
  // Only the first argument is tested, so "--help" in a later position is left for the command
  // line.
  return false;
}
