// Bench: searches a fixed set of positions to a fixed depth through the
// engine's own console, one thread, a fixed hash size, no tablebases and no
// book, a new game before each. The total node count is the search's
// signature: any change to search or evaluation decisions changes it, and
// nothing else may.
//
// Usage: morvane-bench [engine binary] [depth] [positions file]
// The default depth is the one the signature in tests/data/bench_signature.txt
// was recorded at. The command script goes to a temporary file under TMPDIR.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef MORVANE_BINARY
#define MORVANE_BINARY "morvane"
#endif
#ifndef MORVANE_BENCH_POSITIONS
#define MORVANE_BENCH_POSITIONS "bench.epd"
#endif

namespace {

constexpr int DefaultDepth = 10;

std::string temporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : MORVANE_BINARY;
  const int depth = argc > 2 ? std::atoi(argv[2]) : DefaultDepth;
  const std::string positions = argc > 3 ? argv[3] : MORVANE_BENCH_POSITIONS;

  std::ifstream in(positions);
  std::vector<std::string> fens;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) fens.push_back(line);
  if (fens.empty()) {
    std::fprintf(stderr, "no positions in %s\n", positions.c_str());
    return 1;
  }

  std::string scriptPath = temporaryDirectory() + "/morvane-bench-XXXXXX";
  std::vector<char> script(scriptPath.begin(), scriptPath.end());
  script.push_back(0);
  const int fd = mkstemp(script.data());
  if (fd < 0) {
    std::fprintf(stderr, "cannot create a temporary file in %s\n", temporaryDirectory().c_str());
    return 1;
  }
  FILE* commands = fdopen(fd, "w");
  // Tablebases and book off: the signature must not depend on whether the
  // library is installed or a book lies beside the engine.
  std::fprintf(commands,
               "setoption name Threads value 1\nsetoption name Hash value 16\n"
               "setoption name Tablebase Usage value Disable\n"
               "setoption name OwnBook value false\n");
  for (const auto& fen : fens)
    std::fprintf(commands, "ucinewgame\nposition fen %s\ngo depth %d\nwait\n", fen.c_str(), depth);
  std::fprintf(commands, "quit\n");
  std::fclose(commands);

  const auto start = std::chrono::steady_clock::now();
  const std::string command = "'" + binary + "' < '" + script.data() + "'";
  FILE* output = popen(command.c_str(), "r");
  if (!output) return 1;
  unsigned long long total = 0;
  int answers = 0;
  char line[8192];
  while (std::fgets(line, sizeof line, output)) {
    unsigned long long nodes;
    int time;
    if (std::sscanf(line, "time: %d nodes: %llu", &time, &nodes) == 2) {
      total += nodes;
      ++answers;
    }
  }
  const int status = pclose(output);
  std::remove(script.data());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (status != 0 || answers != int(fens.size())) {
    std::fprintf(stderr, "engine answered %d of %zu searches (exit status %d)\n", answers,
                 fens.size(), status);
    return 1;
  }
  std::printf("Positions: %zu, depth %d\n", fens.size(), depth);
  std::printf("Nodes searched: %llu\n", total);
  std::printf("Nodes/second: %.0f\n", seconds > 0 ? double(total) / seconds : 0.0);
  return 0;
}
