// An evaluation record with its own tables, and the FENs of the shared suites.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eval/evaluate.h"

struct EvalTables {
  EvalInfo info;
  EvalTables() { EXPECT_TRUE(allocateEvalTables(info)); }
  ~EvalTables() { freeEvalTables(info); }
  EvalTables(const EvalTables&) = delete;
  EvalTables& operator=(const EvalTables&) = delete;
};

// The FEN part (before the first ';') of every line of a file in tests/data.
inline std::vector<std::string> suiteFens(const char* name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/" + name);
  std::vector<std::string> fens;
  std::string line;
  while (std::getline(in, line)) {
    std::string fen = line.substr(0, line.find(';'));
    while (!fen.empty() && fen.back() == ' ') fen.pop_back();
    if (!fen.empty()) fens.push_back(fen);
  }
  return fens;
}
