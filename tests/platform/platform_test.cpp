// The operating-system layer: auto-reset events and aligned memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"

TEST(Platform, AutoResetEventReleasesOneWaitAndTimesOut) {
  platform::Event* event = platform::createEvent();
  EXPECT_FALSE(platform::waitEventFor(event, 10)) << "created unsignalled";
  platform::signalEvent(event);
  platform::signalEvent(event);  // signals do not add up
  EXPECT_TRUE(platform::waitEventFor(event, 10));
  EXPECT_FALSE(platform::waitEventFor(event, 10)) << "the wait reset it";

  struct Shared {
    platform::Event* event;
    int value = 0;
  } shared{event};
  platform::ThreadHandle* thread = platform::startThread(
      [](void* argument) {
        auto* s = static_cast<Shared*>(argument);
        s->value = 42;
        platform::signalEvent(s->event);
      },
      &shared);
  platform::waitEvent(event);
  EXPECT_EQ(shared.value, 42);
  platform::joinThread(thread);
  platform::destroyEvent(event);
}

TEST(Platform, AlignedZeroedMemoryAndTheLimitSeam) {
  void* memory = platform::alignedAlloc(1 << 20, 256);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 256, 0u);
  const unsigned char* bytes = static_cast<const unsigned char*>(memory);
  int nonZero = 0;
  for (int i = 0; i < (1 << 20); i += 4096) nonZero += bytes[i] != 0;
  EXPECT_EQ(nonZero, 0);
  platform::alignedFree(memory);

  // A table of large pages starts on a page boundary and is zero to its end,
  // including the part past the last whole large page.
  const size_t tableBytes = (size_t(5) << 20) + 4096;
  unsigned char* table = static_cast<unsigned char*>(platform::alignedAlloc(tableBytes, 256));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(table) % (size_t(2) << 20), 0u);
  nonZero = 0;
  for (size_t i = 0; i < tableBytes; i += 4096) nonZero += table[i] != 0;
  EXPECT_EQ(nonZero + table[tableBytes - 1], 0);
  table[0] = table[tableBytes - 1] = 1;
  platform::alignedFree(table);

  platform::setAllocationLimitForTesting(1000);
  EXPECT_EQ(platform::alignedAlloc(1001, 64), nullptr);
  platform::setAllocationLimitForTesting(0);
}
