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

// Bounds are inclusive: clamp(300, 1, 256) returns 256.
int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void applyHash(const char*, int number) { resizeHashTable(number); }
// While the small static table serves (no allocation yet), the default size stands in.
int readHash() {
  // 16384 buckets make one unit of the Hash option, so 1048576 buckets read back as 64.
  return transpositionTable.bucketCount ? int(transpositionTable.bucketCount / 16384) : 64;
}

// Ponder and UCI_Chess960 compare case-sensitively, so only lower-case "true" turns them on, while
// OwnBook ignores case.
void applyPonder(const char* value, int) { settings.ponder = std::strcmp(value, "true") == 0; }
void applyOwnBook(const char* value, int) { setOwnBook(equalsIgnoringCase(value, "true")); }
// Put back as it was, without counting as the user's choice.
int readOwnBook() { return settings.ownBook; }
void writeOwnBook(int value) { settings.ownBook = value != 0; }
void applyBookFile(const char* value, int) { setBookFile(value); }

void applyChess960(const char* value, int) {
  settings.chess960 = std::strcmp(value, "true") == 0;
  // The setting and the setup flag are always set together. Any value other than "true" turns both
  // off.
  setSetupChess960(settings.chess960);
}

// Values below 1, including a missing number read as 0, become 1.
void applyMultiPv(const char*, int number) { settings.multiPv = number < 1 ? 1 : number; }
int readMultiPv() { return settings.multiPv; }
void writeMultiPv(int value) { settings.multiPv = value; }

// The comparison uses the clamped count, so asking again for the current count, or for more than
// MaxThreads when already at MaxThreads, leaves a running search going.
void applyThreads(const char*, int number) {
  // The threads' tables change: a running search ends first.
  if (clamp(number, 1, MaxThreads) != threadCount.load()) raiseStopAndWait();
  setThreadCount(number);
}
int readThreads() { return threadCount.load(); }
void writeThreads(int value) { setThreadCount(value); }

void applySplitDepth(const char*, int number) {
  raiseStopAndWait();  // the threads read the split depths without a lock
  setMinSplitDepth(number);
}

void applyTbPath(const char* value, int) {
  // snprintf cuts a path longer than the buffer and always ends it with a terminator. The changed
  // flag leaves the library's reinitialisation to applyPendingTablebaseSettings.
  std::snprintf(settings.tbPath, sizeof settings.tbPath, "%s", value);
  settings.tbSettingsChanged = true;
}

void applyTbCache(const char*, int number) {
  // 4 to 256 megabytes, the same range the table row declares.
  settings.tbCacheMegabytes = clamp(number, 4, 256);
  settings.tbSettingsChanged = true;
}

void applyTbCompression(const char* value, int) {
  // The index is the stored value, so "uncompressed" is 0 and "cp4" is 4. An unknown name keeps
  // the previous scheme but still marks the settings changed.
  const char* schemes[5] = {"uncompressed", "cp1", "cp2", "cp3", "cp4"};
  for (int i = 0; i < 5; ++i)
    if (equalsIgnoringCase(value, schemes[i])) settings.tbCompression = i;
  settings.tbSettingsChanged = true;
}

// The stored values are 0, 2 and 3, and no name gives 1. An unknown name leaves the value as it
// was, and this option marks no tablebase setting changed.
void applyTbUsage(const char* value, int) {
  if (equalsIgnoringCase(value, "Disable")) settings.tbUsage = 0;
  else if (equalsIgnoringCase(value, "Only At Root")) settings.tbUsage = 2;
  else if (equalsIgnoringCase(value, "Everywhere")) settings.tbUsage = 3;
}
int readTbUsage() { return settings.tbUsage; }
void writeTbUsage(int value) { settings.tbUsage = value; }

void applyClearHash(const char*, int) { clearHashTable(); }

using T = OptionType;
// The order here is the order "uci" lists the options in. The designated initialisers must follow
// EngineOption's member order.
const EngineOption options[] = {
    {.name = "Hash", .type = T::Spin, .defaultNumber = 64, .minimum = 16, .maximum = 8192,
     .apply = applyHash, .read = readHash, .write = resizeHashTable},
    {.name = "Ponder", .type = T::Check, .defaultText = "false", .apply = applyPonder},
    {.name = "OwnBook", .type = T::Check, .defaultText = "true", .apply = applyOwnBook,
     .read = readOwnBook, .write = writeOwnBook},
    {.name = "Book File", .type = T::String, .defaultText = "book.mbk", .emptyValueAllowed = true,
     .apply = applyBookFile},
    {.name = "UCI_Chess960", .type = T::Check, .defaultText = "false", .apply = applyChess960},
    {.name = "MultiPV", .type = T::Spin, .defaultNumber = 1, .minimum = 1, .maximum = 100,
     .apply = applyMultiPv, .read = readMultiPv, .write = writeMultiPv},
    {.name = "Threads", .type = T::Spin, .computedDefault = defaultThreadCount, .minimum = 1,
     .maximum = MaxThreads, .apply = applyThreads, .read = readThreads, .write = writeThreads},
    {.name = "Minimum Split Depth", .type = T::Spin, .defaultNumber = 6, .minimum = 4,
     .maximum = 10, .apply = applySplitDepth},
    {.name = "GaviotaTbPath", .type = T::String, .defaultText = MORVANE_DEFAULT_TABLEBASE_PATH,
     .tablebaseOption = true, .apply = applyTbPath},
    {.name = "GaviotaTbCache", .type = T::Spin, .defaultNumber = 32, .minimum = 4, .maximum = 256,
     .tablebaseOption = true, .apply = applyTbCache},
    {.name = "GaviotaTbCompression", .type = T::Combo, .defaultText = "cp4",
     .choices = "uncompressed var cp1 var cp2 var cp3 var cp4", .tablebaseOption = true,
     .apply = applyTbCompression},
    {.name = "Tablebase Usage", .type = T::Combo, .defaultText = "Only At Root",
     .choices = "Disable var Only At Root var Everywhere", .tablebaseOption = true,
     .apply = applyTbUsage, .read = readTbUsage, .write = writeTbUsage},
    {.name = "Clear Hash", .type = T::Button, .apply = applyClearHash},
};

void printOption(const EngineOption& o) {
  std::printf("option name %s type ", o.name);
  switch (o.type) {
    case OptionType::Spin:
      std::printf("spin default %d min %d max %d\n",
                  o.computedDefault ? o.computedDefault() : o.defaultNumber, o.minimum, o.maximum);
      break;
    case OptionType::Check: std::printf("check default %s\n", o.defaultText); break;
    case OptionType::String: std::printf("string default %s\n", o.defaultText); break;
    case OptionType::Combo:
      // choices already holds the inner " var " separators, so one leading "var" gives every
      // choice its own.
      std::printf("combo default %s var %s\n", o.defaultText, o.choices);
      break;
    case OptionType::Button: std::printf("button\n"); break;
  }
}

}  // namespace

// A linear scan: the first name that matches, ignoring case, wins.
const EngineOption* findOption(const char* name) {
  for (const EngineOption& o : options)
    if (equalsIgnoringCase(name, o.name)) return &o;
  return nullptr;
}

void printOptions() {
  for (const EngineOption& o : options)
    if (!o.tablebaseOption || tablebasesLoaded) printOption(o);
}
