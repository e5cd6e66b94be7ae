// The program's start-up sequence, its command loop and its shutdown.
#pragma once

void startUp(int argumentCount, char** arguments);
void runCommandLoop();
void shutDown();
// Builds every start-up table (also used by the tests).
void initTables();
// Fills programDirectory and dataDirectory from the program's own path.
void findProgramFolders(const char* argumentZero);

extern const char* const EngineVersion;
extern const char* const BuildSuffix;  // " SSE4" or ""
extern const char* const AuthorName;
