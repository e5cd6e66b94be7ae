// A position with its own record stack, for tests that make moves.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/makemove.h"
#include "board/position.h"

struct TestBoard {
  Position position;
  PlyState records[600];

  TestBoard() { setStartPosition(position, &records[0]); }
  explicit TestBoard(const char* fen) {
    setStartPosition(position, &records[0]);
    EXPECT_TRUE(setFen(position, fen)) << fen;
  }
  bool set(const char* fen) { return setFen(position, fen); }
  // The record for the next make: one past the current one.
  PlyState& nextRecord() { return records[position.state - records + 1]; }
  void make(Move move) {
    makeMove(position, move, nextRecord());
    computeAttacks(position);
  }
};
