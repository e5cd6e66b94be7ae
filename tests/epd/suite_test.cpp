// Reading EPD lines and the solving rules of the test runner, in process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/notation.h"
#include "epd/suite.h"
#include "search/request.h"
#include "support/board_fixture.h"

namespace {

// The first STS position with its "bm h5" operation and no id, shared by the tests below.
const char* const StsFirst = "r3k2r/ppq2p1p/2n1p1p1/3pP3/5PP1/2P1Q3/PP2N2P/3R1RK1 b k - bm h5";

// Writes each move in SAN for the board's current position, so every move must be legal there.
std::vector<std::string> san(TestBoard& board, const std::vector<Move>& moves) {
  std::vector<std::string> out;
  for (Move m : moves) {
    char text[16];
    out.push_back(moveToSan(board.position, m, text));
  }
  return out;
}

}  // namespace

TEST(EpdSuite, Fields) {
  // Fields keep their leading blanks; a trailing ';' leaves a last empty field, and an empty line
  // gives one empty field.
  const struct {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"fen bm e4; id \"x\";", {"fen bm e4", " id \"x\"", ""}},
      {"fen bm e4; id \"x\"",
       {"fen bm e4", " id \"x\""}},  // the last field is the rest of the line
      {"a;;; b", {"a", " b"}},       // runs of ';' count as one
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(cutFields(c.line), c.fields) << c.line;
}

TEST(EpdSuite, SolutionAndCreditMoves) {
  // Illegal or unreadable solution moves are dropped (Ke2 and "xyz"). "am" sets the avoid mode,
  // and a line with neither "bm" nor "am" has no operation.
  const struct {
    const char* text;
    bool found;
    bool avoid;
    std::vector<std::string> moves;
  } cases[] = {
      {StsFirst, true, false, {"h5"}},
      {"r3k2r/ppq2p1p/2n1p1p1/3pP3/5PP1/2P1Q3/PP2N2P/3R1RK1 b k - bm O-O Qb6 Ke2 xyz",
       true,
       false,
       {"O-O", "Qb6"}},
      {"6k1/5ppp/8/8/8/8/q4PPP/1R4K1 w - - am Rb8#", true, true, {"Rb8#"}},
      {"6k1/5ppp/8/8/8/8/q4PPP/1R4K1 w - - id \"none\"", false, false, {}},
  };
  for (const auto& c : cases) {
    EpdTestState state;
    state.epdText = c.text;
    ASSERT_EQ(findOperation(state), c.found) << c.text;
    if (!c.found) continue;
    TestBoard board(c.text);
    readSolutionMoves(state, board.position);
    EXPECT_EQ(state.avoidMode, c.avoid);
    EXPECT_EQ(san(board, state.solutionMoves), c.moves) << c.text;
  }

  // Credit: blanks around items, an illegal move dropped, a move named twice
  // (its first pair counts), a list without its closing quote, and fields
  // that are no credit list.
  TestBoard board(StsFirst);
  EpdTestState state;
  // Kh1 is illegal for black and dropped. The unterminated list still yields Qa5=2 but not Qd7,
  // which has no points. The second and third fields add nothing.
  for (const char* field : {" c0 \"h5=10, O-O=3, Qb6=1, Rc8=1, Rc8=3, Kh1=4\"", " id \"c0 \"h5=9\"",
                            "c0 \"h5=8\"", " c0 \"Qa5=2, Qd7"})
    readCreditList(state, board.position, field);
  std::vector<std::string> credited;
  for (const CreditMove& c : state.creditMoves) {
    char text[16];
    credited.push_back(std::string(moveToSan(board.position, c.move, text)) + "=" +
                       std::to_string(c.points));
  }
  EXPECT_EQ(credited,
            (std::vector<std::string>{"h5=10", "O-O=3", "Qb6=1", "Rc8=1", "Rc8=3", "Qa5=2"}));
  // Rc8, listed with 1 and 3, earns 1; Qd7, left without points in the open list, earns 0.
  for (const auto& [move, points] :
       std::vector<std::pair<const char*, int>>{{"Rc8", 1}, {"h5", 10}, {"Qd7", 0}}) {
    state.lastPvMove = parseLegalMove(board.position, move);
    EXPECT_EQ(creditEarned(state), points) << move;
  }
}

// The early stop: the solution shown in every report for three iterations
// from depth 14 on, never on a fail low; a lost solution counts again from
// the report that shows it anew.
TEST(EpdSuite, FoundDepthTimeAndEarlyStop) {
  TestBoard board(StsFirst);
  const Move h5 = parseLegalMove(board.position, "h5"),
             other = parseLegalMove(board.position, "Qb6");
  struct Report {
    int depth;
    int kind;
    Move first;
    int elapsed;
    bool stops;
  };
  const struct {
    const char* what;
    bool stopWhenSolved;
    bool avoid;
    std::vector<Report> reports;
    // The cases show the stop rule: depth 14 or more, at least three iterations past foundDepth,
    // and never on an upper-bound report. In case one, found at 12, depth 14 is too soon and the
    // upper bound at 15 does not count, so the exact 15 stops. In case two, found again at 11, the
    // lower bound at 14 stops. Depth 13 in the shallow case is below 14.
    int foundDepth;
    // One more than the elapsed value of the report that began the current sighting: 10 gives 11,
    // 7 gives 8, 0 gives 1. With no sighting both stay 0.
    int foundTime;
  } cases[] = {
      {"shown from depth 12 on: the exact report of depth 15 stops",
       true,
       false,
       {{11, ReportExact, other, 5, false},
        {12, ReportExact, h5, 10, false},
        {14, ReportExact, h5, 20, false},
        {15, ReportUpperBound, h5, 25, false},
        {15, ReportExact, h5, 30, true}},
       12,
       11},
      {"lost at 10, shown again at 11: counts from 11",
       true,
       false,
       {{9, ReportExact, h5, 3, false},
        {10, ReportExact, other, 4, false},
        {11, ReportExact, h5, 7, false},
        {13, ReportExact, h5, 9, false},
        {14, ReportLowerBound, h5, 12, true}},
       11,
       8},
      {"shallow solutions never stop",
       true,
       false,
       {{2, ReportExact, h5, 0, false}, {13, ReportExact, h5, 1, false}},
       2,
       1},
      {"\"!\": never stops",
       false,
       false,
       {{2, ReportExact, h5, 0, false}, {30, ReportExact, h5, 9, false}},
       2,
       1},
      {"avoid mode: every other move solves",
       true,
       true,
       {{3, ReportExact, other, 2, false}, {20, ReportExact, other, 8, true}},
       3,
       3},
      {"avoid mode: the move to avoid", true, true, {{20, ReportExact, h5, 8, false}}, 0, 0},
  };
  for (const auto& c : cases) {
    EpdTestState state;
    state.stopWhenSolved = c.stopWhenSolved;
    state.avoidMode = c.avoid;
    // Every case has h5 as its only solution move; in avoid mode that makes every other move a
    // solution.
    state.solutionMoves = {h5};
    for (const Report& r : c.reports)
      EXPECT_EQ(noteReport(state, r.depth, r.kind, r.first, r.elapsed), r.stops)
          << c.what << " at depth " << r.depth;
    EXPECT_EQ(state.foundDepth, c.foundDepth) << c.what;
    EXPECT_EQ(state.foundTime, c.foundTime) << c.what;
  }
}

TEST(EpdSuite, PerftChecks) {
  const struct {
    const char* field;
    int depth;
    uint64_t expected;
  } cases[] = {
      {"D5 4865609 ", 5, 4865609},
      {" D12 18446744073709551615", 12, 18446744073709551615ull},
      {"X3 8902", 3, 8902},  // the letter is not examined
      {"D0 1", 0, 1},
      {"D4", 4, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    // The character before the depth is skipped unread, a missing count reads 0, and the largest
    // uint64_t count is read whole.
    const PerftCheck check = readPerftCheck(c.field);
    EXPECT_EQ(check.depth, c.depth) << c.field;
    EXPECT_EQ(check.expected, c.expected) << c.field;
  }
}
