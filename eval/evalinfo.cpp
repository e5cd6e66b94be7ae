// Allocation and clearing of the per-thread evaluation tables.
#include "eval/evalinfo.h"

#include <cstring>

#include "eval/material.h"
#include "eval/pawns.h"
#include "platform/platform.h"

// The sizes pin each material entry at 32 bytes and each pawn entry at 24, so the tables take 32
// KiB and 1.5 MiB.
static_assert(sizeof(MaterialEntry) * MaterialTableSize == 32768);
static_assert(sizeof(PawnEntry) * PawnTableSize == 1572864);

namespace {

// With this alignment a 32-byte material entry never straddles two 64-byte lines, while a 24-byte
// pawn entry can.
constexpr size_t TableAlignment = 64;

template <typename T>
bool allocateTable(T*& table, int entries) {
  // A table already present is kept, so repeated calls only fill what is missing.
  if (!table)
    table = static_cast<T*>(platform::alignedAlloc(sizeof(T) * size_t(entries), TableAlignment));
  return table != nullptr;
}

template <typename T>
void freeTable(T*& table) {
  platform::alignedFree(table);
  table = nullptr;
}

}  // namespace

bool allocateEvalTables(EvalInfo& info) {
  // Taken before allocating, so the material table is marked empty only when this call is the one
  // that obtains it.
  bool fresh = info.materialTable == nullptr;
  if (!info.pawnTable && !info.evalCache) info.tablesUsed = false;
  bool ok = allocateTable(info.pawnTable, PawnTableSize);
  // The allocation comes before the && so that each table is still tried after an earlier one
  // failed.
  ok = allocateTable(info.evalCache, EvalCacheSize) && ok;
  ok = allocateTable(info.materialTable, MaterialTableSize) && ok;
  if (fresh && info.materialTable) markMaterialTableEmpty(info.materialTable);
  return ok;
}

void freeEvalTables(EvalInfo& info) {
  freeTable(info.pawnTable);
  freeTable(info.evalCache);
  freeTable(info.materialTable);
  // Both point into the tables just freed.
  info.materialEntry = nullptr;
  info.pawnEntry = nullptr;
}

void clearEvalTables(EvalInfo& info) {
  if (info.pawnTable)
    std::memset(static_cast<void*>(info.pawnTable), 0, sizeof(PawnEntry) * PawnTableSize);
  if (info.evalCache) std::memset(info.evalCache, 0, sizeof(uint64_t) * EvalCacheSize);
  info.tablesUsed = false;
}

void clearUsedEvalTables(EvalInfo& info) {
  if (info.tablesUsed) clearEvalTables(info);
}

void clearEvalStatistics(EvalInfo& info) {
  info.pawnProbes = info.pawnHits = 0;
  info.evaluations = info.cacheHits = 0;
  info.lazyExits = info.recognizerHits = 0;
}

void setTablebaseMen(EvalInfo& info, int men) {
  // An unchanged value keeps the material table's entries.
  if (info.tablebaseMen == men) return;
  if (info.materialTable) markMaterialTableEmpty(info.materialTable);
  info.tablebaseMen = men;
}
