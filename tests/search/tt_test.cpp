// Transposition table: sizing, the store rules and victim choice, mate
// distances, which node types trust which bounds, the PV table, hashfull and
// the allocation fallback.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "board/keys.h"
#include "platform/platform.h"
#include "search/tt.h"

namespace {

// Every key built by keyOf shares this low half and differs only in the high 32 bits, so all of
// them land in the same bucket; the entry tables below show that high half as the stored key32.
constexpr uint32_t Low = 0x5a5a0;  // one fixed bucket for the store tests
constexpr uint64_t keyOf(uint32_t high) { return uint64_t(high) << 32 | Low; }
// K has key32 1, so entries written with key 1 in the store-rule cases count as K's own, while
// keys 2 to 5 belong to other positions in the same bucket.
constexpr uint64_t K = keyOf(1);
// Arbitrary distinct nonzero moves; the tests use 0 to mean an entry or probe with no move.
constexpr Move A = 0x1111, B = 0x2222, C = 0x3333;

// Runs the action with stdout captured and returns what it printed, so resize messages can be
// compared exactly or simply dropped.
std::string quietly(void (*action)(int), int argument) {
  testing::internal::CaptureStdout();
  action(argument);
  return testing::internal::GetCapturedStdout();
}

// Each test starts with no allocation limit and an 8 MB table. The clear is still needed because a
// resize to the size already in use keeps the old entries.
struct TableTest : testing::Test {
  void SetUp() override {
    platform::setAllocationLimitForTesting(0);
    quietly(resizeHashTable, 8);
    clearHashTable();
  }
  void TearDown() override { platform::setAllocationLimitForTesting(0); }
  // The four entries of K's bucket, which the store-rule cases write and read directly.
  static TTEntry* bucket() { return bucketOf(K).entries; }
};

// Prints every field of an entry, so comparing these strings compares whole entries and a failure
// shows both of them in full.
std::string describe(const TTEntry& e) {
  char text[128];
  std::snprintf(text, sizeof text, "{key %u move %x lower %d@%d upper %d@%d gen %d flags %d}",
                e.key32, e.move, e.lowerValue, e.lowerDepth, e.upperValue, e.upperDepth,
                e.generation, e.flags);
  return text;
}

// Requests are clamped to 8..8192 MB and rounded down to a power of two, at 16384 buckets per MB.
// For example, 127 gives 64, 0 and -40 give 8, and INT_MAX gives 8192.
TEST(TableSize, ClampsAndRoundsDownToAPowerOfTwo) {
  const struct {
    int request, megabytes;
  } cases[] = {{100, 64}, {64, 64}, {127, 64}, {128, 128}, {5, 8},         {8, 8},       {15, 8},
               {16, 16},  {0, 8},   {-40, 8},  {8192, 8192}, {8193, 8192}, {INT_MAX, 8192}};
  for (const auto& c : cases) {
    TableSize size = tableSizeFor(c.request);
    EXPECT_EQ(size.megabytes, c.megabytes) << c.request;
    EXPECT_EQ(size.buckets, uint64_t(c.megabytes) * 16384) << c.request;
  }
  // With four 16-byte entries per bucket, the largest table holds 8192 * 16384 * 4 = 2^29 entries.
  EXPECT_EQ(4 * tableSizeFor(8192).buckets, 536870912u);
}

// Each step stores an entry and then resizes. Going from 64 to 100 or 127 rounds to the same 64
// MB, so nothing is printed and the entry survives. 128 and 5 change the size, so the line is
// printed and the table starts empty.
TEST_F(TableTest, ResizeReportsAndClearsOnlyWhenTheSizeChanges) {
  const struct {
    int request;
    const char* output;
    bool entryKept;
  } steps[] = {
      {100, "Hash table:   4194304 entries of 16 bytes =   64 MB total\n", false},
      {64, "", true},
      {127, "", true},
      {128, "Hash table:   8388608 entries of 16 bytes =  128 MB total\n", false},
      {5, "Hash table:    524288 entries of 16 bytes =    8 MB total\n", false},
  };
  for (const auto& step : steps) {
    storeExact(K, 10, 77, 0, A);
    EXPECT_EQ(quietly(resizeHashTable, step.request), step.output) << step.request;
    // The PV table and the main table must both lose the entry, or both keep it.
    EXPECT_EQ(pvLookup(K) == A, step.entryKept) << step.request;
    Move move;
    int value;
    EXPECT_EQ(probeQuiescencePV(K, -100, 100, 0, move, value), step.entryKept) << step.request;
  }
}

// With a limit of 16 MB, a request for 64 MB keeps an existing 8 MB table, or falls back to 16 MB
// when there is no table. With a limit of 1 MB, the engine ends with the emergency table whether
// or not an old table existed.
TEST_F(TableTest, AllocationFailureNeverLeavesTheEngineWithoutATable) {
  const struct {
    int previous;  // MB, 0 = no table yet
    size_t limit;
    int request;
    int megabytes;  // what the engine ends with, 0 = the small static table
    const char* output;
  } cases[] = {
      {8, 16 << 20, 64, 8, "Hash table: cannot allocate 64 MB, keeping 8 MB\n"},
      {0, 16 << 20, 64, 16, "Hash table: cannot allocate 64 MB, using 16 MB\n"},
      {0, 1 << 20, 64, 0, "Hash table: cannot allocate 64 MB, using a 64 KB emergency table\n"},
      {8, 1 << 20, 64, 0, "Hash table: cannot allocate 64 MB, using a 64 KB emergency table\n"},
  };
  for (const auto& c : cases) {
    platform::setAllocationLimitForTesting(0);
    // The case starts from no table, and the previous size is allocated before the limit is set,
    // so only the tested request can fail.
    releaseTable();
    if (c.previous) quietly(resizeHashTable, c.previous);
    platform::setAllocationLimitForTesting(c.limit);
    EXPECT_EQ(quietly(resizeHashTable, c.request), c.output) << c.request;
    EXPECT_EQ(transpositionTable.bucketCount, uint64_t(c.megabytes) * 16384);
    // Whatever table the engine ends with, a lower bound stored at depth 10 must cut a probe at
    // depth 10 with beta 50 and read back as 55.
    storeLower(K, 10, 55, 0, A);
    bool nullAllowed = true;
    Move move;
    int value;
    EXPECT_TRUE(probeCut(K, 10, 50, 0, nullAllowed, move, value));
    EXPECT_EQ(value, 55);
  }
  // Once memory is there again the same request succeeds.
  platform::setAllocationLimitForTesting(0);
  EXPECT_EQ(quietly(resizeHashTable, 64),
            "Hash table:   4194304 entries of 16 bytes =   64 MB total\n");
}

// A fresh table's pages are mapped before anything uses it, not on the
// first search's clock: after the wait every page is resident.
TEST_F(TableTest, FreshTableIsMappedBeforeUse) {
  // mincore needs a page-aligned address, which the ASSERT below checks. It fills one byte per
  // page, whose bit 0 is set when the page is resident. For example, 16 MB with 4096-byte pages
  // gives 4096 bytes to check.
  const long pageSize = sysconf(_SC_PAGESIZE);
  for (int megabytes : {16, 32, 64}) {
    quietly(resizeHashTable, megabytes);
    waitUntilTableReady();
    const size_t bytes = size_t(transpositionTable.bucketCount) * sizeof(TTBucket);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(transpositionTable.buckets) % uintptr_t(pageSize), 0u);
    std::vector<unsigned char> resident((bytes + size_t(pageSize) - 1) / size_t(pageSize));
    ASSERT_EQ(mincore(transpositionTable.buckets, bytes, resident.data()), 0);
    size_t mapped = 0;
    for (unsigned char page : resident) mapped += page & 1;
    EXPECT_EQ(mapped, resident.size()) << megabytes << " MB";
    // A resize while the pages are being mapped abandons them cleanly.
    quietly(resizeHashTable, 8);
    quietly(resizeHashTable, megabytes);
    quietly(resizeHashTable, 8);
  }
}

// Start-up sizes the table before anything is printed and says so later,
// once, where the start-up messages have come to it; a failure too.
TEST_F(TableTest, ReservedTableReportsWhenAsked) {
  // reserveTable prints nothing. Of the two report calls, only the first prints the size line or
  // the failure. In the failing case the 8 MB table made by the resize stays.
  const struct {
    size_t limit;
    uint64_t buckets;
    const char* output;
  } cases[] = {
      {0, 64 * 16384, "Hash table:   4194304 entries of 16 bytes =   64 MB total\n"},
      {16 << 20, 8 * 16384, "Hash table: cannot allocate 64 MB, keeping 8 MB\n"},
  };
  for (const auto& c : cases) {
    quietly(resizeHashTable, 8);
    platform::setAllocationLimitForTesting(c.limit);
    EXPECT_EQ(quietly(reserveTable, 64), "") << c.limit;
    EXPECT_EQ(transpositionTable.bucketCount, c.buckets) << c.limit;
    testing::internal::CaptureStdout();
    reportReservedTable();
    reportReservedTable();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.limit;
    // Each case ends only once the table is ready.
    waitUntilTableReady();
  }
}

// Scores at or above 32000 in magnitude are shifted by the store ply minus the read ply. For
// example, 32010 stored at ply 3 and read at ply 7 gives 32010 + 3 - 7 = 32006, and -32010 gives
// -32006. Scores of 31999 or 150 come back unchanged.
TEST_F(TableTest, MateScoresReadBackAsTheSameMateDistance) {
  const struct {
    int value, storePly, readPly, expected;
  } cases[] = {
      {32010, 3, 7, 32006},   {32010, 7, 3, 32014},   {32000, 0, 5, 31995},
      {32000, 4, 0, 32004},   {31999, 3, 9, 31999},   {-32010, 3, 7, -32006},
      {-32000, 2, 0, -32002}, {-31999, 3, 9, -31999}, {150, 0, 40, 150},
  };
  for (const auto& c : cases) {
    clearHashTable();
    storeExact(K, 10, c.value, c.storePly, A);
    Move move;
    int value = 0;
    // The widest window makes the exact entry cut whatever its value, so the adjusted value is
    // what is returned.
    EXPECT_TRUE(probeQuiescencePV(K, -32767, 32767, c.readPly, move, value));
    EXPECT_EQ(value, c.expected) << c.value << " exact";
    clearHashTable();
    if (c.value > 0) storeLower(K, 10, c.value, c.storePly, A);
    else storeUpper(K, 10, c.value, c.storePly);
    value = 0;
    // Beta at the far end of the range makes the lower bound, or the upper bound, cut, so the test
    // reads back the shifted value.
    EXPECT_TRUE(probeShallow(K, 10, c.value > 0 ? -32767 : 32767, c.readPly, move, value));
    EXPECT_EQ(value, c.expected) << c.value << " bound";
  }
}

enum Store { Lower, WeakLower, Upper, WeakUpper };
enum Probe { Cut, All, Shallow };

// From the cases: a weak lower bound cuts at all and shallow nodes but not at cut nodes. A lower
// bound with no move cuts only where null move is allowed. An upper bound below beta clears
// nullAllowed at cut and all nodes, even when it is too shallow to cut. A weak upper bound cuts at
// cut and shallow nodes but not at all nodes.
TEST_F(TableTest, EachNodeTypeTrustsItsOwnBounds) {
  // Every bound holds the value 100.
  const struct {
    const char* name;
    Store store;
    int storeDepth;
    Move move;
    Probe probe;
    int depth, beta;
    bool nullIn, cuts, nullOut;
  } cases[] = {
      {"weak lower, cut node", WeakLower, 20, A, Cut, 12, 50, true, false, true},
      {"weak lower, all node", WeakLower, 20, A, All, 12, 50, true, true, true},
      {"weak lower, shallow node", WeakLower, 20, A, Shallow, 8, 50, true, true, true},
      {"lower, cut node", Lower, 20, A, Cut, 12, 50, true, true, true},
      {"lower too shallow", Lower, 10, A, Cut, 12, 50, true, false, true},
      {"lower below beta", Lower, 20, A, All, 12, 150, true, false, true},
      {"null-move lower, null forbidden", Lower, 20, 0, Cut, 12, 50, false, false, false},
      {"null-move lower, null allowed", Lower, 20, 0, Cut, 12, 50, true, true, true},
      {"weak upper, cut node", WeakUpper, 20, 0, Cut, 12, 150, true, true, false},
      {"weak upper, all node", WeakUpper, 20, 0, All, 12, 150, true, false, false},
      {"weak upper, shallow node", WeakUpper, 20, 0, Shallow, 8, 150, true, true, true},
      {"upper, all node", Upper, 20, 0, All, 12, 150, true, true, true},
      {"upper too shallow, cut node", Upper, 10, 0, Cut, 12, 150, true, false, false},
      {"upper too shallow, all node", Upper, 10, 0, All, 12, 150, true, false, false},
      {"upper above beta", Upper, 20, 0, Cut, 12, 50, true, false, true},
  };
  for (const auto& c : cases) {
    clearHashTable();
    switch (c.store) {
      case Lower: storeLower(K, c.storeDepth, 100, 0, c.move); break;
      case WeakLower: storeWeakLower(K, c.storeDepth, 100, 0, c.move); break;
      case Upper: storeUpper(K, c.storeDepth, 100, 0); break;
      case WeakUpper: storeWeakUpper(K, c.storeDepth, 100, 0); break;
    }
    bool nullAllowed = c.nullIn;
    // Preset to C so the checks show that every probe overwrites the move, with 0 when the entry
    // has none.
    Move move = C;
    int value = 0;
    bool cuts = c.probe == Cut   ? probeCut(K, c.depth, c.beta, 0, nullAllowed, move, value)
                : c.probe == All ? probeAll(K, c.depth, c.beta, 0, nullAllowed, move, value)
                                 : probeShallow(K, c.depth, c.beta, 0, move, value);
    EXPECT_EQ(cuts, c.cuts) << c.name;
    EXPECT_EQ(nullAllowed, c.nullOut) << c.name;
    if (cuts) {
      EXPECT_EQ(value, 100) << c.name;
      // A cut or all node reports the refutation it cut with.
      EXPECT_EQ(move, c.probe == Shallow ? 0 : c.move) << c.name;
    } else {
      EXPECT_EQ(move, c.move) << c.name;
    }
  }
}

TEST_F(TableTest, StoreRulesAndVictimChoice) {
  const TTEntry Empty{};
  // As the cases bear out, the fields are key32, move, lower value, upper value, lower depth,
  // upper depth, generation and flags. A wiped entry has only generation 128 set.
  const TTEntry Wiped{0, 0, 0, 0, 0, 0, 128, 0};
  // An entry of another key that sits between K's duplicates and must come through every store to
  // K untouched.
  const TTEntry Other2{2, B, 30, 0, 4, 0, 0, TTLower};
  const struct {
    const char* name;
    TTEntry before[4];
    void (*store)();
    TTEntry after[4];
  } cases[] = {
      {"exact never in place over a deeper entry",
       {{1, A, 50, 0, 12, 0, 0, TTLower}, Empty, Empty, Empty},
       [] { storeExact(K, 10, 100, 0, B); },
       {{1, A, 50, 0, 12, 0, 0, TTLower}, {1, B, 100, 100, 10, 10, 0, TTExact}, Empty, Empty}},
      {"exact in place wipes later shallower duplicates only",
       {{1, A, 20, 20, 8, 8, 0, TTExact}, {1, B, 40, 0, 12, 0, 0, TTLower},
        Other2, {1, 0, 0, 90, 0, 16, 0, TTUpper}},
       [] { storeExact(K, 14, 100, 0, C); },
       {{1, C, 100, 100, 14, 14, 0, TTExact}, Wiped, Other2, {1, 0, 0, 90, 0, 16, 0, TTUpper}}},
      {"a matching entry the in-place rule refused can still be the victim",
       {{1, A, 50, 0, 12, 0, 0, TTLower}, {3, A, 1, 0, 20, 0, 0, TTLower},
        {4, A, 1, 0, 20, 0, 0, TTLower}, {5, A, 1, 0, 20, 0, 0, TTLower}},
       [] { storeExact(K, 10, 100, 0, B); },
       {{1, B, 100, 100, 10, 10, 0, TTExact}, {3, A, 1, 0, 20, 0, 0, TTLower},
        {4, A, 1, 0, 20, 0, 0, TTLower}, {5, A, 1, 0, 20, 0, 0, TTLower}}},
      {"storeLower never changes an exact entry in place",
       {{1, A, 20, 20, 4, 4, 0, TTExact}, Empty, Empty, Empty},
       [] { storeLower(K, 20, 100, 0, B); },
       {{1, A, 20, 20, 4, 4, 0, TTExact}, {1, B, 100, 0, 20, 0, 0, TTLower}, Empty, Empty}},
      {"storeLower in place keeps the upper bound and drops the weak mark",
       {{1, A, 10, 300, 6, 9, 7, TTLower | TTUpper | TTWeakLower}, Empty, Empty, Empty},
       [] { storeLower(K, 8, 100, 0, B); },
       {{1, B, 100, 300, 8, 9, 0, TTLower | TTUpper}, Empty, Empty, Empty}},
      {"storeLower not in place over a deeper lower bound",
       {{1, A, 10, 0, 12, 0, 0, TTLower}, Empty, Empty, Empty},
       [] { storeLower(K, 10, 100, 0, B); },
       {{1, A, 10, 0, 12, 0, 0, TTLower}, {1, B, 100, 0, 10, 0, 0, TTLower}, Empty, Empty}},
      {"storeWeakLower does not overwrite a firm lower bound",
       {{1, A, 10, 0, 6, 0, 0, TTLower}, Empty, Empty, Empty},
       [] { storeWeakLower(K, 10, 100, 0, B); },
       {{1, A, 10, 0, 6, 0, 0, TTLower}, {1, B, 100, 0, 10, 0, 0, TTLower | TTWeakLower},
        Empty, Empty}},
      {"storeWeakLower fills in an entry that has only an upper bound",
       {{1, 0, 0, 70, 0, 9, 0, TTUpper}, Empty, Empty, Empty},
       [] { storeWeakLower(K, 10, 100, 0, B); },
       {{1, B, 100, 70, 10, 9, 0, TTUpper | TTLower | TTWeakLower}, Empty, Empty, Empty}},
      {"storeUpper in place keeps move and lower bound",
       {{1, A, 50, 0, 12, 4, 0, TTLower | TTUpper | TTWeakUpper}, Empty, Empty, Empty},
       [] { storeUpper(K, 6, 100, 0); },
       {{1, A, 50, 100, 12, 6, 0, TTLower | TTUpper}, Empty, Empty, Empty}},
      {"storeUpper to a victim leaves no move",
       {{1, A, 20, 20, 20, 20, 0, TTExact}, Empty, Empty, Empty},
       [] { storeUpper(K, 6, 100, 0); },
       {{1, A, 20, 20, 20, 20, 0, TTExact}, {1, 0, 0, 100, 0, 6, 0, TTUpper}, Empty, Empty}},
      {"storeWeakUpper in place over a weak upper bound",
       {{1, A, 0, 10, 0, 4, 0, TTUpper | TTWeakUpper}, Empty, Empty, Empty},
       [] { storeWeakUpper(K, 6, 100, 0); },
       {{1, A, 0, 100, 0, 6, 0, TTUpper | TTWeakUpper}, Empty, Empty, Empty}},
      {"storeWeakUpper does not overwrite a firm upper bound",
       {{1, A, 0, 10, 0, 4, 0, TTUpper}, Empty, Empty, Empty},
       [] { storeWeakUpper(K, 6, 100, 0); },
       {{1, A, 0, 10, 0, 4, 0, TTUpper}, {1, 0, 0, 100, 0, 6, 0, TTUpper | TTWeakUpper},
        Empty, Empty}},
      {"victim: an older generation first, then the shallowest, ties to the first",
       {{2, A, 1, 0, 2, 0, 0, TTLower}, {3, A, 1, 0, 30, 0, 255, TTLower},
        {4, A, 1, 0, 1, 0, 255, TTLower}, {5, A, 1, 0, 1, 0, 255, TTLower}},
       [] { storeLower(K, 10, 100, 0, B); },
       {{2, A, 1, 0, 2, 0, 0, TTLower}, {3, A, 1, 0, 30, 0, 255, TTLower},
        {1, B, 100, 0, 10, 0, 0, TTLower}, {5, A, 1, 0, 1, 0, 255, TTLower}}},
      {"victim within the current generation: the shallowest",
       {{2, A, 1, 0, 8, 0, 0, TTLower}, {3, A, 1, 0, 4, 0, 0, TTLower},
        {4, A, 1, 0, 6, 0, 0, TTLower}, {5, A, 1, 0, 4, 0, 0, TTLower}},
       [] { storeUpper(K, 10, 100, 0); },
       {{2, A, 1, 0, 8, 0, 0, TTLower}, {1, 0, 0, 100, 0, 10, 0, TTUpper},
        {4, A, 1, 0, 6, 0, 0, TTLower}, {5, A, 1, 0, 4, 0, 0, TTLower}}},
      {"victim: a wiped entry goes before current ones",
       {{2, A, 1, 0, 1, 0, 0, TTLower}, {3, A, 1, 0, 1, 0, 0, TTLower},
        Wiped, {5, A, 1, 0, 1, 0, 0, TTLower}},
       [] { storeLower(K, 10, 100, 0, B); },
       {{2, A, 1, 0, 1, 0, 0, TTLower}, {3, A, 1, 0, 1, 0, 0, TTLower},
        {1, B, 100, 0, 10, 0, 0, TTLower}, {5, A, 1, 0, 1, 0, 0, TTLower}}},
  };
  // Each case writes K's whole bucket byte for byte, runs one store, and checks all four entries.
  // Taken together, the victim order is an older or wiped generation first, then the shallowest,
  // with ties going to the first.
  for (const auto& c : cases) {
    clearHashTable();
    std::memcpy(static_cast<void*>(bucket()), c.before, sizeof c.before);
    c.store();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(describe(bucket()[i]), describe(c.after[i])) << c.name << ", entry " << i;
  }
}

TEST_F(TableTest, ProbesSeeEveryMatchingEntry) {
  // The exact entry cannot take the lower bound in place, so the key appears
  // twice at equal depth; the probes differ in which hash move wins the tie.
  storeExact(K, 10, 20, 0, A);
  // The lower-bound store goes to entry 1, as the ASSERT checks, so both entries for K exist at
  // depth 10.
  storeLower(K, 10, 20, 0, B);
  ASSERT_EQ(bucket()[1].move, B);
  bool nullAllowed = true;
  Move move;
  int value, hashDepth, hashValue;
  // Depth 30 is deeper than either entry, so there is no cut, but the hash move is still reported.
  EXPECT_FALSE(probeCut(K, 30, 500, 0, nullAllowed, move, value));
  EXPECT_EQ(move, B);  // equal depth: the later entry
  EXPECT_FALSE(probeShallow(K, 30, 500, 0, move, value));
  EXPECT_EQ(move, A);  // strictly deeper only
  // The PV probe also reports the depth and value it found, here 10 and 20.
  EXPECT_FALSE(probePV(K, 30, -500, 500, 0, move, hashDepth, hashValue, value));
  EXPECT_EQ(move, A);
  EXPECT_EQ(hashDepth, 10);
  EXPECT_EQ(hashValue, 20);
  // Zero-window quiescence takes the move of the last entry with a lower
  // bound, even when that entry has none.
  clearHashTable();
  // The shallower lower bound cannot replace the deeper one in place, so it takes a second slot.
  // The quiescence probe then prefers the later entry B over the deeper A.
  storeLower(K, 5, 20, 0, A);
  storeLower(K, 3, 20, 0, B);
  EXPECT_FALSE(probeQuiescence(K, 500, 0, move, value));
  EXPECT_EQ(move, B);
  storeLower(K, 2, 20, 0, 0);
  EXPECT_FALSE(probeQuiescence(K, 500, 0, move, value));
  EXPECT_EQ(move, 0u);
}

// An exact entry at depth 20 cuts only when its value falls outside the window: 500 and -20 cut,
// while 50 and 0 do not. At depth 128, 0 inside the window cuts but 50 does not. A value of 32500
// cuts inside the window at both depths.
TEST_F(TableTest, PvNodesCutOnFinalScoresOnly) {
  const struct {
    int depth, value, alpha, beta;
    bool cuts;
  } cases[] = {
      {20, 50, 0, 100, false},   {20, 500, 0, 100, true},  {20, 32500, 0, 40000, true},
      {20, 0, -100, 100, false}, {20, -20, 0, 100, true},
      {128, 0, -100, 100, true}, {128, 50, 0, 100, false}, {128, 150, 0, 100, true},
      {128, -20, 0, 100, true},  {128, 32500, 0, 40000, true},
  };
  for (const auto& c : cases) {
    clearHashTable();
    startTableGeneration();
    storeExact(K, c.depth, c.value, 0, A);
    // Makes the entry look older than the generation just started, so the probe has to restamp it
    // with generation 1.
    bucket()[0].generation = 0;  // as if written by the previous search
    Move move;
    int value = 0, hashDepth, hashValue;
    EXPECT_EQ(probePV(K, 12, c.alpha, c.beta, 0, move, hashDepth, hashValue, value), c.cuts)
        << c.depth << " " << c.value;
    if (c.cuts) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(move, A);
    EXPECT_EQ(bucket()[0].generation, 1) << "a deep enough exact entry is confirmed";
  }
}

// A lower bound of 120 cuts at beta 100 but not at beta 130, and the move is reported either way.
// An upper bound of 40 cuts at alpha 50 but not at alpha 30.
TEST_F(TableTest, QuiescencePvProbe) {
  Move move;
  int value;
  storeExact(K, 1, 20, 0, A);
  EXPECT_TRUE(
      probeQuiescencePV(K, 50, 100, 0, move, value));  // any exact entry, whatever the window
  EXPECT_EQ(value, 20);
  clearHashTable();
  storeLower(K, 1, 120, 0, A);
  EXPECT_TRUE(probeQuiescencePV(K, 50, 100, 0, move, value));
  EXPECT_EQ(move, A);
  EXPECT_FALSE(probeQuiescencePV(K, 50, 130, 0, move, value));
  EXPECT_EQ(move, A);
  clearHashTable();
  storeUpper(K, 1, 40, 0);
  EXPECT_TRUE(probeQuiescencePV(K, 50, 100, 0, move, value));
  EXPECT_EQ(value, 40);
  EXPECT_FALSE(probeQuiescencePV(K, 30, 100, 0, move, value));
}

TEST_F(TableTest, PvTableKeepsBestMovesByFullKey) {
  // Keys that share a PV bucket but not a main-table entry.
  auto pvKey = [](uint64_t i) { return i << 32 | i << 16 | 0x0100; };
  // Eight keys at depths 10 to 17 fill the PV bucket.
  for (int i = 1; i <= 8; ++i) storeExact(pvKey(i), 9 + i, 0, 0, Move(i));
  // Key 9 is shallower than every stored key, yet it still enters the bucket, displacing the
  // shallowest one there.
  storeExact(pvKey(9), 5, 0, 0, Move(9));  // replaces the shallowest, key 1
  EXPECT_EQ(pvLookup(pvKey(1)), 0u);
  for (int i = 2; i <= 9; ++i) EXPECT_EQ(pvLookup(pvKey(i)), Move(i)) << i;
  storeExact(pvKey(5), 1, 0, 0, C);  // the same key is overwritten whatever its depth
  EXPECT_EQ(pvLookup(pvKey(5)), C);
  EXPECT_EQ(pvLookup(pvKey(5) ^ (1ull << 40)), 0u);  // the full key must match
}

// Only entries stored under the current generation are counted. A second thousand keys leaves the
// count at 1000, and starting a new generation, like clearing the table, brings it back to 0.
TEST_F(TableTest, HashfullCountsSampledEntriesOfThisSearch) {
  EXPECT_EQ(hashfull(), 0) << "a cleared table";
  startTableGeneration();
  // Each pieceKeys value gives a distinct key, stored as an upper bound at depth 4.
  for (int i = 0; i < 1000; ++i) storeUpper(pieceKeys[i / 64][i % 64], 4, 0, 0);
  EXPECT_EQ(hashfull(), 1000);
  for (int i = 0; i < 1000; ++i) storeUpper(pieceKeys[i / 64][i % 64] ^ (1ull << 50), 4, 0, 0);
  EXPECT_EQ(hashfull(), 1000);
  startTableGeneration();
  EXPECT_EQ(hashfull(), 0);
  clearHashTable();
  EXPECT_EQ(hashfull(), 0);
}

// Threads share the table without locks; under ThreadSanitizer this shows
// that every access is a defined relaxed one. Values may tear across writers
// but only ever come from what was written.
TEST_F(TableTest, ConcurrentUseReadsOnlyWrittenValues) {
  // Four threads each run 20000 steps over six keys that share one bucket of four entries, so the
  // stores keep replacing each other while probes read.
  std::vector<std::thread> threads;
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &bad] {
      for (int i = 0; i < 20000; ++i) {
        uint64_t key = keyOf(1 + (i + t) % 6);
        // Every stored value is plus or minus 100, 200 or 300, so any value read that is not a
        // multiple of 100 did not come from a single store.
        int v = 100 * (1 + (i % 3));
        switch ((i + t) % 4) {
          case 0: storeExact(key, 2 + i % 20, v, 0, A); break;
          case 1: storeLower(key, 2 + i % 20, v, 0, B); break;
          case 2: storeUpper(key, 2 + i % 20, -v, 0); break;
          default: {
            bool nullAllowed = true;
            Move move;
            int value = 0;
            // Only A, B or no move are ever written, since the upper-bound stores carry no move,
            // so any other move read counts as bad.
            if (probeAll(key, 10, 150, 0, nullAllowed, move, value) && value % 100 != 0) ++bad;
            if (move != 0 && move != A && move != B) ++bad;
          }
        }
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
