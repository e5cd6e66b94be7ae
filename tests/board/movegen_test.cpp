// Move generation order and ordering scores: the order is part of the
// engine's behaviour (move ordering, listings, node counts), so it is pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "board/movegen.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

using board_checks::listText;

enum Kind { All, Captures, Quiets, Evasions, QuietChecks };

std::string generate(const Position& p, Kind kind, Bitboard extra = 0) {
  MoveEntry list[MaxMoves];
  switch (kind) {
    case All: generateAll(p, list); break;
    case Captures: generateCaptures(p, list, p.pieces[p.opponent]); break;
    case Quiets: generateQuiets(p, list); break;
    case Evasions: generateEvasions(p, list, ~0ull); break;
    case QuietChecks: generateQuietChecks(p, list, p.pieces[p.opponent] | extra); break;
  }
  // Scores are pinned where the generator owns them; quiet moves carry history.
  return listText(list, kind == Captures);
}

struct OrderCase {
  const char* fen;
  Kind kind;
  const char* moves;
  const char* why;
};

const OrderCase orderCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", All,
     "b1a3 b1c3 g1f3 g1h3 a2a4 a2a3 b2b4 b2b3 c2c4 c2c3 d2d4 d2d3 e2e4 e2e3 f2f4 f2f3 g2g4 g2g3 "
     "h2h4 h2h3",
     "knights in list order, then each file's double push before its single push"},
    {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Captures, "b7b8q:96 b7a8q:174 b7a8r:78 b7a8b:78 b7a8n:78",
     "queen push first, then the capture-promotions"},
    {"r1r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", Captures,
     "b7b8q:96 b7a8q:174 b7a8r:78 b7a8b:78 b7a8n:78 b7c8q:174 b7c8r:78 b7c8b:78 b7c8n:78",
     "white promotes toward the a-file first"},
    {"4k3/8/8/8/8/8/1p6/R1R1K3 b - - 0 1", Captures,
     "b2b1q:96 b2a1q:174 b2a1r:78 b2a1b:78 b2a1n:78 b2c1q:174 b2c1r:78 b2c1b:78 b2c1n:78",
     "black too"},
    {"4k3/8/8/2p1p3/1P1P4/8/8/4K3 w - - 0 1", Captures, "b4c5:30 d4e5:30 d4c5:30",
     "white pawn captures toward the h-file first, destinations ascending"},
    {"4k3/8/8/1p1p4/2P1P3/8/8/4K3 b - - 0 1", Captures, "b5c4:30 d5e4:30 d5c4:30",
     "black pawn captures toward the h-file first too"},
    {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", Captures, "c5d6:31 e5d6:31",
     "en passant from the a-file side first"},
    {"4k3/8/8/8/2pPp3/8/8/4K3 b - d3 0 1", Captures, "c4d3:31 e4d3:31", "black as well"},
    {"3qk3/8/8/8/8/8/3Q4/3RK3 w - - 0 1", Captures, "d2d8:90", "queen takes queen: 16 x 6 - 6"},
    {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", Quiets, "",
     "b-file castling refused with an enemy rook on a1"},
    {"Rr2k3/8/8/8/8/8/8/4K3 b b - 0 1", Quiets, "", "... and for black with a white rook on a8"},
    {"8/8/8/4k3/3Pp3/8/8/4K3 b - d3 0 1", Evasions, "e5d4 e5f4 e5d5 e5f5 e5d6 e5e6 e5f6 e4d3",
     "en passant takes the checking pawn"},
    {"8/8/8/6k1/3Pp3/8/8/2B1K3 b - d3 0 1", Evasions, "g5g4 g5h4 g5f5 g5h5 g5f6 g5g6 e4e3",
     "en passant does not answer a discovered bishop check; the push blocks it"},
    {"4k3/8/8/8/8/3n4/2P1P3/4K3 w - - 0 1", Evasions, "e1d1 e1f1 e1d2 e2d3 c2d3",
     "the pawn on the h-file side takes the checker first"},
    {"4k3/2p1p3/3N4/8/8/8/8/4K3 b - - 0 1", Evasions, "e8d7 e8d8 e8f8 e7d6 c7d6", "for black too"},
    {"4r1k1/8/8/8/8/2n5/4K3/2R5 w - - 0 1", Evasions, "e2f1 e2d2 e2f2 e2d3 e2f3",
     "double check: king moves only, never back along the rook's file"},
};

TEST(MoveGeneration, OrderAndScores) {
  TestBoard board;
  for (const OrderCase& c : orderCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    std::string moves = generate(board.position, c.kind);
    if (c.kind == Quiets) {
      // Only castling matters in these cases: keep the king's moves to the rook.
      std::string castles;
      MoveEntry list[MaxMoves];
      generateQuiets(board.position, list);
      for (MoveEntry* e = list; e->move; ++e)
        if (isCastle(e->move)) castles += board_checks::coordinates(e->move);
      moves = castles;
    }
    EXPECT_EQ(moves, c.moves) << c.why;
  }
}

TEST(MoveGeneration, UnderpromotionsComeLastAmongQuietMoves) {
  TestBoard board("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  MoveEntry list[MaxMoves];
  const int count = int(generateQuiets(board.position, list) - list);
  ASSERT_GE(count, 3);
  EXPECT_EQ(listText(list + count - 3, true), "b7b8r:0 b7b8b:0 b7b8n:0");
  // With a bishop in the corner instead, the b-file castling is generated.
  ASSERT_TRUE(board.set("4k3/8/8/8/8/8/8/bR2K3 w B - 0 1"));
  generateQuiets(board.position, list);
  EXPECT_TRUE(isCastle(list[0].move));
  EXPECT_EQ(board_checks::coordinates(list[0].move), "e1b1");
}

TEST(MoveGeneration, QuietChecksByDiscovery) {
  TestBoard board("4k3/8/8/4N3/4R3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(generate(board.position, QuietChecks), "e5d3 e5f3 e5c4 e5g4 e5c6 e5g6 e5d7 e5f7");
  EXPECT_EQ(generate(board.position, QuietChecks, squareBit[42]),
            "e5d3 e5f3 e5c4 e5g4 e5g6 e5d7 e5f7");
  // A king leaves every line of the enemy king; a pawn on the enemy king's file
  // stays on the line it blocks, one beside it leaves its line.
  ASSERT_TRUE(board.set("4k3/8/8/8/8/8/4K3/4R3 w - - 0 1"));
  EXPECT_EQ(generate(board.position, QuietChecks), "e2d1 e2f1 e2d2 e2f2 e2d3 e2f3");
  ASSERT_TRUE(board.set("4k3/8/8/4P3/8/8/8/4RK2 w - - 0 1"));
  EXPECT_EQ(generate(board.position, QuietChecks), "");
  ASSERT_TRUE(board.set("8/5k2/8/3P4/8/1B6/8/4K3 w - - 0 1"));
  EXPECT_EQ(generate(board.position, QuietChecks), "d5d6");
  // A black piece shielding its king is no discovered-check candidate of white's.
  ASSERT_TRUE(board.set("4k3/8/8/4n3/8/8/8/3KR3 w - - 0 1"));
  EXPECT_EQ(generate(board.position, QuietChecks), "");
}

TEST(MoveGeneration, SortByScoreThenMove) {
  MoveEntry list[] = {{10, 5}, {20, 9}, {30, 5}, {40, 0}, {0, 0}};
  sortMoves(list);
  const MoveEntry sorted[] = {{20, 9}, {30, 5}, {10, 5}, {40, 0}, {0, 0}};
  EXPECT_EQ(listText(list, true), listText(sorted, true));

  // Lists of every length up to past the longest the picker sorts, with many
  // equal scores, against a reference sort of the same values.
  uint32_t seed = 12345;
  auto nextRandom = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int length = 1; length <= 64; ++length) {
    MoveEntry entries[MaxMoves];
    std::vector<uint64_t> expected;
    for (int i = 0; i < length; ++i) {
      entries[i] = {Move(i + 1 + (nextRandom() >> 16) % 4096 * 64), (nextRandom() >> 16) % 8};
      expected.push_back(entryValue(entries[i]));
    }
    entries[length] = {0, 0};
    sortMoves(entries);
    std::sort(expected.begin(), expected.end(), std::greater<uint64_t>());
    for (int i = 0; i < length; ++i) ASSERT_EQ(entryValue(entries[i]), expected[i]) << length;
    EXPECT_EQ(entries[length].move, 0u);
  }
}

}  // namespace
