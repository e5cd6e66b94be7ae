// A book lookup as a search makes it before it starts, in the small Polyglot
// book (2,107 entries), against computing the Polyglot key alone.
#include <benchmark/benchmark.h>

#include <string>

#include "board/position.h"
#include "book/book.h"
#include "book/polyglot.h"
#include "engine/startup.h"

namespace {

// Book files are looked up in this directory, which the build passes in as MORVANE_BENCH_DATA.
const std::string dataDirectory = std::string(MORVANE_BENCH_DATA);

// Sets up the start position and opens the book before timing. If the file cannot be opened, the
// benchmark is marked as skipped and times nothing. Only findBookMoves runs inside the timed loop.
void lookUp(benchmark::State& state, BookReader& reader, const char* file) {
  static PlyState record;
  Position position;
  setStartPosition(position, &record);
  if (!reader.openFile((dataDirectory + "/" + file).c_str())) {
    state.SkipWithError("book missing");
    return;
  }
  BookMove list[MaxBookMoves + 1];
  for (auto _ : state) benchmark::DoNotOptimize(findBookMoves(reader, position, list));
}

void polyglotLookup(benchmark::State& state) {
  PolyglotBookReader reader;
  lookUp(state, reader, "small.bin");
}

void polyglotKeyOnly(benchmark::State& state) {
  static PlyState record;
  Position position;
  setStartPosition(position, &record);
  // This is the baseline for the lookup: the same start position, with only the key computed.
  for (auto _ : state) benchmark::DoNotOptimize(polyglotKey(position));
}

}  // namespace

BENCHMARK(polyglotLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(polyglotKeyOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // The tables are filled before any benchmark sets up a position.
  initTables();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
