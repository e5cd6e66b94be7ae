// The option table and its two readers: the "uci" listing and the lookup of
// "setoption".
#include "engine/options.h"

#include <cstdio>
#include <cstring>

#include "engine/book_commands.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/settings.h"
#include "eval/evaluate.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void applyHash(const char*, int number) { resizeHashTable(number); }
// While the small static table serves (no allocation yet), the default size stands in.
int readHash() {
  return transpositionTable.bucketCount ? int(transpositionTable.bucketCount / 16384) : 64;
}

void applyPonder(const char* value, int) { settings.ponder = std::strcmp(value, "true") == 0; }
void applyOwnBook(const char* value, int) { setOwnBook(equalsIgnoringCase(value, "true")); }
// Put back as it was, without counting as the user's choice.
int readOwnBook() { return settings.ownBook; }
void writeOwnBook(int value) { settings.ownBook = value != 0; }
void applyBookFile(const char* value, int) { setBookFile(value); }

void applyChess960(const char* value, int) {
  settings.chess960 = std::strcmp(value, "true") == 0;
  setSetupChess960(settings.chess960);
}

void applyMultiPv(const char*, int number) { settings.multiPv = number < 1 ? 1 : number; }
int readMultiPv() { return settings.multiPv; }
void writeMultiPv(int value) { settings.multiPv = value; }

void applyThreads(const char*, int number) {
  // The threads' tables change: a running search ends first.
  if (clamp(number, 1, MaxThreads) != threadCount.load()) stopSearch();
  setThreadCount(number);
}
int readThreads() { return threadCount.load(); }
void writeThreads(int value) { setThreadCount(value); }

void applySplitDepth(const char*, int number) {
  stopSearch();  // the threads read the split depths without a lock
  setMinSplitDepth(number);
}

void applyTbPath(const char* value, int) {
  std::snprintf(settings.tbPath, sizeof settings.tbPath, "%s", value);
  settings.tbSettingsChanged = true;
}

void applyTbCache(const char*, int number) {
  settings.tbCacheMegabytes = clamp(number, 4, 256);
  settings.tbSettingsChanged = true;
}

void applyTbCompression(const char* value, int) {
  const char* schemes[5] = {"uncompressed", "cp1", "cp2", "cp3", "cp4"};
  for (int i = 0; i < 5; ++i)
    if (equalsIgnoringCase(value, schemes[i])) settings.tbCompression = i;
  settings.tbSettingsChanged = true;
}

void applyTbUsage(const char* value, int) {
  if (equalsIgnoringCase(value, "Disable")) settings.tbUsage = 0;
  else if (equalsIgnoringCase(value, "Only At Root")) settings.tbUsage = 2;
  else if (equalsIgnoringCase(value, "Everywhere")) settings.tbUsage = 3;
}
int readTbUsage() { return settings.tbUsage; }
void writeTbUsage(int value) { settings.tbUsage = value; }

void applyClearHash(const char*, int) { clearHashTable(); }

using T = OptionType;
// clang-format off
const EngineOption options[] = {
  // name                   type       default text                     number  computed            min max   choices
  {"Hash",                  T::Spin,   nullptr,                         64,     nullptr,            16, 8192, nullptr, false, false, applyHash, readHash, resizeHashTable},
  {"Ponder",                T::Check,  "false",                         0,      nullptr,            0,  0,    nullptr, false, false, applyPonder, nullptr, nullptr},
  {"OwnBook",               T::Check,  "true",                          0,      nullptr,            0,  0,    nullptr, false, false, applyOwnBook, readOwnBook, writeOwnBook},
  {"Book File",             T::String, "book.mbk",                      0,      nullptr,            0,  0,    nullptr, false, true,  applyBookFile, nullptr, nullptr},
  {"UCI_Chess960",          T::Check,  "false",                         0,      nullptr,            0,  0,    nullptr, false, false, applyChess960, nullptr, nullptr},
  {"MultiPV",               T::Spin,   nullptr,                         1,      nullptr,            1,  100,  nullptr, false, false, applyMultiPv, readMultiPv, writeMultiPv},
  {"Threads",               T::Spin,   nullptr,                         0,      defaultThreadCount, 1,  16,   nullptr, false, false, applyThreads, readThreads, writeThreads},
  {"Minimum Split Depth",   T::Spin,   nullptr,                         6,      nullptr,            4,  10,   nullptr, false, false, applySplitDepth, nullptr, nullptr},
  {"GaviotaTbPath",         T::String, MORVANE_DEFAULT_TABLEBASE_PATH,  0,      nullptr,            0,  0,    nullptr, true,  false, applyTbPath, nullptr, nullptr},
  {"GaviotaTbCache",        T::Spin,   nullptr,                         32,     nullptr,            4,  256,  nullptr, true,  false, applyTbCache, nullptr, nullptr},
  {"GaviotaTbCompression",  T::Combo,  "cp4",                           0,      nullptr,            0,  0,    "uncompressed var cp1 var cp2 var cp3 var cp4", true, false, applyTbCompression, nullptr, nullptr},
  {"Tablebase Usage",       T::Combo,  "Only At Root",                  0,      nullptr,            0,  0,    "Disable var Only At Root var Everywhere", true, false, applyTbUsage, readTbUsage, writeTbUsage},
  {"Clear Hash",            T::Button, nullptr,                         0,      nullptr,            0,  0,    nullptr, false, false, applyClearHash, nullptr, nullptr},
};
// clang-format on

void printOption(const EngineOption& o) {
  std::printf("option name %s type ", o.name);
  switch (o.type) {
    case OptionType::Spin:
      std::printf("spin default %d min %d max %d\n", o.computedDefault ? o.computedDefault() : o.defaultNumber,
                  o.minimum, o.maximum);
      break;
    case OptionType::Check: std::printf("check default %s\n", o.defaultText); break;
    case OptionType::String: std::printf("string default %s\n", o.defaultText); break;
    case OptionType::Combo: std::printf("combo default %s var %s\n", o.defaultText, o.choices); break;
    case OptionType::Button: std::printf("button\n"); break;
  }
}

}  // namespace

const EngineOption* findOption(const char* name) {
  for (const EngineOption& o : options)
    if (equalsIgnoringCase(name, o.name)) return &o;
  return nullptr;
}

void printOptions() {
  for (const EngineOption& o : options)
    if (!o.tablebaseOption || tablebasesLoaded) printOption(o);
}
