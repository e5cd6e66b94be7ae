// "setoption" in process, for the settings that print nothing: values,
// clamping, names and values of several words.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/commands.h"
#include "engine/settings.h"
#include "search/threads.h"

namespace {
// dispatchCommand gets a writable copy, not the literal; text longer than 255 characters would be
// cut short.
void command(const char* text) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  dispatchCommand(buffer);
}
}  // namespace

// The cases run in order on the global settings and depend on each other: "MultiPV" with no value
// keeps the 500 set just before. Values outside the range are clamped (MultiPV 0 gives 1, cache
// 1000 gives 256 and 2 gives 4). A value that is not known, such as "zip" or "sometimes", leaves
// the field as it was. Names and values match whatever their case and spacing.
TEST(SetOption, ValuesAndClamping) {
  const EngineSettings saved = settings;
  const struct {
    const char* line;
    int EngineSettings::*field;
    int expected;
  } numbers[] = {
      {"setoption name MultiPV value 0", &EngineSettings::multiPv, 1},
      {"setoption name MultiPV value 500", &EngineSettings::multiPv, 500},
      {"setoption name MultiPV", &EngineSettings::multiPv, 500},  // no value: nothing changes
      {"setoption MultiPV value 7", &EngineSettings::multiPv, 500},  // no "name": nothing
      {"setoption name GaviotaTbCache value 1000", &EngineSettings::tbCacheMegabytes, 256},
      {"setoption name GaviotaTbCache value 2", &EngineSettings::tbCacheMegabytes, 4},
      {"setoption name GaviotaTbCompression value CP2", &EngineSettings::tbCompression, 2},
      {"setoption name GaviotaTbCompression value zip", &EngineSettings::tbCompression, 2},
      {"setoption name GaviotaTbCompression value uncompressed", &EngineSettings::tbCompression, 0},
      {"setoption name Tablebase Usage value everywhere", &EngineSettings::tbUsage, 3},
      {"setoption name Tablebase Usage value sometimes", &EngineSettings::tbUsage, 3},
      {"setoption name Tablebase Usage value Disable", &EngineSettings::tbUsage, 0},
      {"setoption name Tablebase   Usage value Only   At  Root", &EngineSettings::tbUsage, 2},
  };
  // The member pointer lets one loop check fields of different names.
  for (const auto& c : numbers) {
    command(c.line);
    EXPECT_EQ(settings.*c.field, c.expected) << c.line;
  }

  // Cleared first, so each of the next two commands shows whether it sets the flag; an unknown
  // compression value still sets it.
  settings.tbSettingsChanged = false;
  command("setoption name Tablebase Usage value Everywhere");
  EXPECT_FALSE(settings.tbSettingsChanged) << "usage is not a library setting";
  command("setoption name GaviotaTbCompression value nonsense");
  EXPECT_TRUE(settings.tbSettingsChanged);
  command("setoption name GaviotaTbPath value /usr/share  gaviotatb/gtb4");
  EXPECT_STREQ(settings.tbPath, "/usr/share gaviotatb/gtb4") << "runs of blanks become one";

  const struct {
    const char* line;
    bool EngineSettings::*field;
    bool expected;
  } flags[] = {
      {"setoption name Ponder value true", &EngineSettings::ponder, true},
      {"setoption name Ponder value false", &EngineSettings::ponder, false},
      {"setoption name OwnBook value TRUE", &EngineSettings::ownBook, true},
      {"setoption name UCI_Chess960 value true", &EngineSettings::chess960, true},
      {"setoption name uci_chess960 value yes", &EngineSettings::chess960, false},
  };
  // "TRUE" counts as true and the lower-case name still matches, but "yes" is not true, so
  // chess960 ends up false.
  for (const auto& c : flags) {
    command(c.line);
    EXPECT_EQ(settings.*c.field, c.expected) << c.line;
  }

  // Threads is clamped to the range 1 to 16.
  command("setoption name Threads value 0");
  EXPECT_EQ(threadCount, 1);
  command("setoption name Threads value 40");
  EXPECT_EQ(threadCount, 16);
  command("setoption name Threads value 1");
  EXPECT_EQ(threadCount, 1);
  // Minimum Split Depth 12 gives a zero-window split depth of 20; 3 gives 8, with a PV split depth
  // of 6.
  command("setoption name Minimum Split Depth value 12");
  EXPECT_EQ(splitDepthZeroWindow, 20);
  command("setoption name Minimum Split Depth value 3");
  EXPECT_EQ(splitDepthZeroWindow, 8);
  EXPECT_EQ(splitDepthPV, 6);
  // The thread and split values are not in EngineSettings, so they are set back by a command;
  // restoring settings does not touch them.
  command("setoption name Minimum Split Depth value 6");
  settings = saved;
}
