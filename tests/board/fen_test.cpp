// FEN reading and writing: what comes back out, what is refused (and at which
// stage), and that a refused FEN leaves the previous position in place.
#include <gtest/gtest.h>

#include "board/position.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

struct RoundTrip {
  const char* fen;
  const char* written;
  int kingFile, shortRookFile, longRookFile;
};

const RoundTrip roundTrips[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 7, 0},
    // Chess960 letters on the standard array read as the standard rights.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 7, 0},
    {"1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",
     "1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1", 3, 6, 1},
    {"nrk1rqbb/1pp1pppp/p7/3P1n2/P7/1N5P/1P1PPPP1/1RKNRQBB b EBeb - 0 6",
     "nrk1rqbb/1pp1pppp/p7/3P1n2/P7/1N5P/1P1PPPP1/1RKNRQBB b EBeb - 0 6", 2, 4, 1},
    {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 5, 6, 0},
    // Only board and side: no rights, no en-passant square, clock 0, move 1.
    {"8/8/8/8/8/8/8/K6k w", "8/8/8/8/8/8/8/K6k w - - 0 1", 4, 7, 0},
    // A right without its rook is dropped, the others kept.
    {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 5 9", "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 5 9", 4, 7, 0},
    // "K" with the king in the corner is read, then dropped.
    {"4k3/8/8/8/8/8/8/K6R w K - 0 1", "4k3/8/8/8/8/8/8/K6R w - - 0 1", 4, 7, 0},
    {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
     "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", 4, 7, 0},
    // An en-passant square no double step can have made is not kept.
    {"4k3/8/8/8/8/8/8/4K3 w - e6 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 4, 7, 0},
    {"4k3/8/8/4p3/8/8/8/4K3 b - e6 0 1", "4k3/8/8/4p3/8/8/8/4K3 b - - 0 1", 4, 7, 0},
    // The halfmove clock is clamped to 0..99 and starts the key history; the
    // move number is 1 at the least.
    {"4k3/8/8/8/8/8/8/4K3 w - - 150 80", "4k3/8/8/8/8/8/8/4K3 w - - 99 80", 4, 7, 0},
    {"4k3/8/8/8/8/8/8/4K3 w - - -3 80", "4k3/8/8/8/8/8/8/4K3 w - - 0 80", 4, 7, 0},
    {"4k3/8/8/8/8/8/8/4K3 w - - +12x 80", "4k3/8/8/8/8/8/8/4K3 w - - 12 80", 4, 7, 0},
    {"4k3/8/8/8/8/8/8/4K3 b - - 3 0", "4k3/8/8/8/8/8/8/4K3 b - - 3 1", 4, 7, 0},
    {"4k3/8/8/8/8/8/8/4K3 b - - 3 x", "4k3/8/8/8/8/8/8/4K3 b - - 3 1", 4, 7, 0},
    {"4k3/8/8/8/8/8/8/4K3 b - - 3 99999999", "4k3/8/8/8/8/8/8/4K3 b - - 3 1000000", 4, 7, 0},
    // Nine queens and no pawns is the most a side may have, with the other
    // pieces of the starting set.
    {"4k3/8/8/8/8/2Q5/QQQQQQQQ/4K3 b", "4k3/8/8/8/8/2Q5/QQQQQQQQ/4K3 b - - 0 1", 4, 7, 0},
    {"4k3/8/8/8/8/8/PPPPPPPN/NN2K3 w", "4k3/8/8/8/8/8/PPPPPPPN/NN2K3 w - - 0 1", 4, 7, 0},
    {"2k5/8/8/8/8/1RBBNNR1/QQQQQQQQ/K3Q3 b", "2k5/8/8/8/8/1RBBNNR1/QQQQQQQQ/K3Q3 b - - 0 1", 4, 7,
     0},
};

TEST(Fen, RoundTrips) {
  TestBoard board;
  for (const RoundTrip& c : roundTrips) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    char text[256];
    EXPECT_STREQ(writeFen(board.position, text), c.written) << c.fen;
    EXPECT_EQ(board.position.kingFile[White], c.kingFile) << c.fen;
    EXPECT_EQ(board.position.shortRookFile[White], c.shortRookFile) << c.fen;
    EXPECT_EQ(board.position.longRookFile[White], c.longRookFile) << c.fen;
    EXPECT_EQ(board.position.historyCount, board.position.state->rule50) << c.fen;
    EXPECT_EQ(board_checks::diffPlacement(board.position), "") << c.fen;
    EXPECT_EQ(board_checks::diffSums(board_checks::recordSums(board.position),
                                     board_checks::boardSums(board.position)),
              "")
        << c.fen;
    // What was written reads back to the same position.
    ASSERT_TRUE(board.set(c.written)) << c.written;
    char again[256];
    EXPECT_STREQ(writeFen(board.position, again), c.written);
  }
}

struct Refusal {
  const char* fen;
  bool byParse;  // refused by the reader; otherwise by the setup checks
};

const Refusal refusals[] = {
    {"", true},
    {"8/8/8/8/8/8/8/K6k", true},    // no blank
    {"8/8/8/8/8/8/8/K6k x", true},  // bad side
    {"8/8/8/8/8/8/8/K6k W", true},
    {"7/8/8/8/8/8/8/K6k w", true},    // "/" after seven squares
    {"8/8/8/8/45/8/8/K6k w", true},   // "/" after nine squares
    {"8k/8/8/8/8/8/8/K7 w", true},    // a piece beyond h8
    {"8/8/8/8/8/8/8/8/K6k w", true},  // a ninth rank, below a1
    {"8/8/8/8/8/8/8 w", true},        // seven ranks
    {"8/8/8/8/8/8/8/K6kN w", true},   // a ninth square on the last rank
    {"8/8/8/8/8/8/8/K6 w", true},     // seven squares on the last rank
    {"8/8/8/8/4x3/8/8/K6k w", true},  // not a piece letter
    {"8/8/8/8/4\xe9"
     "3/8/8/K6k w",
     true},                                    // a byte above 127
    {"4k3/8/8/8/8/8/8/4K3 w H - 0 1", true},   // castling file without its rook
    {"4k3/8/8/8/8/8/8/r3K3 w A - 0 1", true},  // ... or with the other colour's rook
    {"4k3/8/8/8/8/8/8/4K3 w c - 0 1", true},
    {"4k3/8/8/8/8/8/8/K6R w H - 0 1", true},  // castling file with the king on a1
    {"4k3/8/8/8/8/8/8/R6K w A - 0 1", true},  // ... on h1
    {"r6k/8/8/8/8/8/8/4K3 w a - 0 1", true},  // ... on h8
    {"4k2P/8/8/8/8/8/8/4K3 w", false},        // pawn on the last rank
    {"4k3/8/8/8/8/8/8/p3K3 w", false},        // pawn on the first rank
    {"4k3/8/8/8/8/8/8/K3K3 w", false},        // two white kings
    {"8/8/8/8/8/8/8/4K3 w", false},           // no black king
    {"k3k3/8/8/8/8/8/8/4K3 w", false},
    {"4k3/8/8/8/P7/PPPPPPPP/8/4K3 w", false},       // nine pawns
    {"7k/8/8/8/R7/QRRRRRRR/QQQQQQQQ/K7 b", false},  // seventeen pieces
    {"4k3/8/8/8/8/NNN5/PPPPPPPP/4K3 w", false},     // pawns + knights > 10
    {"4k3/8/8/8/8/BBB5/PPPPPPPP/4K3 w", false},     // pawns + bishops > 10
    {"4k3/8/8/8/8/RRR5/PPPPPPPP/4K3 w", false},     // pawns + rooks > 10
    {"4k3/8/8/8/8/QQ6/PPPPPPPP/4K3 w", false},      // pawns + queens > 9
    {"7k/8/8/8/8/QRRRRRRR/QQQQQQQQ/K7 b", false},   // nine queens and seven rooks: 13 promotions
    {"4k3/8/8/8/8/8/PPPPPPPN/NNRRRK2 w", false},    // seven pawns, a third knight and a third rook
    {"4k3/8/8/8/8/P7/PPPPPPRQ/R1RQK3 w", false},    // ... a third rook and a second queen
    {"4k3/8/8/8/8/2QQ4/QQQQQQQQ/4K3 b", false},     // ten queens
    {"4k3/qqqqqqqq/2qq4/8/8/8/8/4K3 w", false},     // the same for black
    {"4k3/8/8/8/8/8/QQQQQQQQ/QQQQQQQK w",
     false},  // fifteen queens: more than the material sum holds
    {"QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ w", false},
    {"4k3/8/8/8/8/8/8/4R1K1 w", false},  // the side not to move is in check
};

TEST(Fen, RefusalsAtTheirStageAndTheOldPositionStays) {
  const char* before = "1r1k2r1/ppp1pppp/8/8/3pP3/8/PPPP1PPP/1R1K2R1 b GBgb e3 7 1";
  TestBoard board(before);
  char expected[256];
  writeFen(board.position, expected);
  const uint64_t key = board.position.state->key;
  for (const Refusal& c : refusals) {
    PlyState base;
    Position scratch;
    reset(scratch, &base);
    const bool parsed = parseFen(scratch, c.fen);
    EXPECT_EQ(parsed, !c.byParse) << c.fen;
    if (parsed) {
      EXPECT_FALSE(finishSetup(scratch)) << c.fen;
    }

    EXPECT_FALSE(board.set(c.fen)) << c.fen;
    char text[256];
    EXPECT_STREQ(writeFen(board.position, text), expected) << c.fen;
    EXPECT_EQ(board.position.state->key, key) << c.fen;
    EXPECT_EQ(board.position.kingFile[White], 3) << c.fen;
    EXPECT_EQ(board.position.shortRookFile[White], 6) << c.fen;
    EXPECT_EQ(board.position.longRookFile[White], 1) << c.fen;
    EXPECT_EQ(board_checks::diffPlacement(board.position), "") << c.fen;
  }
  // The same board with the other side to move is fine.
  EXPECT_TRUE(board.set("4k3/8/8/8/8/8/8/4R1K1 b"));
}

TEST(Fen, FlipMirrorsSideRightsAndEnPassant) {
  TestBoard board("r3k3/8/8/3Pp3/8/8/8/4K2R w Kq e6 0 1");
  flip(board.position);
  char text[256];
  EXPECT_STREQ(writeFen(board.position, text), "4k2r/8/8/8/3pP3/8/8/R3K3 b Qk e3 0 1");
  EXPECT_EQ(board.position.state->castling, BlackShort | WhiteLong);
  TestBoard fresh("4k2r/8/8/8/3pP3/8/8/R3K3 b Qk e3 0 1");
  EXPECT_EQ(board_checks::diffSums(board_checks::recordSums(board.position),
                                   board_checks::recordSums(fresh.position)),
            "");
}

}  // namespace
