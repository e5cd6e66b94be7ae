// The command-line forms a program answers without starting: --help and
// --version. Any other text runs as the first input line (startup.h).
#pragma once

// Prints the usage or the version when the first argument asks for one and
// returns true; the program then ends without reading its input.
bool answerHelpOrVersion(int argumentCount, char** arguments);
