// Exchange verdicts on small positions: the early exits, pinned defenders,
// sliders joining from behind, the king values, and the console command.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "board/see.h"
#include "engine/commands.h"
#include "engine/handlers.h"
#include "support/board_fixture.h"

namespace {

// One row of the verdict table: a position, a move in coordinate notation, the verdict the
// exchange check must give, and a short reason printed when the verdict differs.
struct SeeCase {
  const char* fen;
  // Coordinate text such as "e4d5", with a fifth letter for a promotion piece as in "a7a8q"; it
  // must be legal in the position or the test stops.
  const char* move;
  // True when seeGood must accept the move, false when it must reject it.
  bool good;
  const char* why;
};

// Cases come in pairs where possible: the same position with one piece added or moved, so that a
// single attacker, defender or pin decides between the two verdicts.
const SeeCase seeCases[] = {
    // A capture of at least the mover's worth is good whatever defends.
    {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", true, "pawn takes defended pawn"},
    {"4k3/8/2p5/3b4/8/4N3/8/4K3 w - - 0 1", "e3d5", true, "knight takes defended bishop"},
    {"4k3/8/2p5/3q4/8/8/8/3RK3 w - - 0 1", "d1d5", true, "rook takes defended queen"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, "en passant"},
    // Quick refutations by a cheaper defender.
    {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", false, "queen takes pawn defended by pawn"},
    {"6k1/8/8/3q4/8/3P4/2P5/6K1 b - - 0 1", "d5d3", false,
     "black queen takes pawn defended by pawn"},
    {"4k3/8/8/3p4/8/1B6/8/4K3 w - - 0 1", "b3d5", true, "bishop takes undefended pawn"},
    {"4k3/8/8/2pp4/8/8/8/3RK3 w - - 0 1", "d1d5", true, "the pawn beside it does not defend"},
    // The exchange loop: knight takes a pawn defended by a bishop.
    {"4k3/6b1/8/4p3/8/5N2/8/4K3 w - - 0 1", "f3e5", false, "defended once, no recapture"},
    {"4k3/6b1/8/4p3/8/5N2/8/4RK2 w - - 0 1", "f3e5", true, "defended once, rook recaptures"},
    {"6k1/8/8/3n4/8/4P3/8/2B1K3 b - - 0 1", "d5e3", false, "black: defended once, no recapture"},
    {"4r1k1/8/8/3n4/8/4P3/8/2B1K3 b - - 0 1", "d5e3", true, "black: rook recaptures"},
    // Pinned defenders.
    {"k7/8/8/3r4/8/8/3p4/3R3K w - - 0 1", "d1d2", false, "rook takes pawn defended by a free rook"},
    {"k7/8/8/3r4/8/5B2/3p4/3R3K w - - 0 1", "d1d2", true, "defending rook pinned on a diagonal"},
    {"2k5/8/8/8/2n5/8/2Rp4/7K w - - 0 1", "c2d2", false,
     "the pinner itself moves: the knight is free"},
    {"2k5/8/8/8/2n5/8/R2p4/2R4K w - - 0 1", "a2d2", true,
     "the knight stays pinned by another rook"},
    {"4k3/8/8/4r3/8/Q7/8/4R2K w - - 0 1", "a3e3", false, "pinned rook takes along its pin line"},
    {"4k3/8/8/4r3/8/Q7/8/4R2K w - - 0 1", "a3c5", true, "pinned rook cannot leave its line"},
    // Sliders joining through vacated squares.
    {"4r1k1/4r3/8/4p3/8/5N2/4R3/4R1K1 w - - 0 1", "f3e5", true, "doubled rooks behind the knight"},
    {"4r1k1/4r3/8/4p3/8/5N2/4R3/6K1 w - - 0 1", "f3e5", false, "one rook against doubled rooks"},
    {"3q2k1/3r4/8/3p4/8/3R4/8/3R2K1 w - - 0 1", "d3d5", false, "queen behind the defending rook"},
    {"6k1/3r4/8/3p4/8/3R4/8/3R2K1 w - - 0 1", "d3d5", true, "one defender against two rooks"},
    {"6k1/8/8/3p4/2b2N2/1q6/8/3R2K1 w - - 0 1", "f4d5", false, "queen behind the defending bishop"},
    {"6k1/8/8/3p4/2b2N2/8/8/3R2K1 w - - 0 1", "f4d5", true, "bishop alone against knight and rook"},
    // King values: a defending king may not take a guarded piece, and our
    // king may not retake on a guarded square.
    {"8/8/4k3/4p3/8/5N2/8/4K3 w - - 0 1", "f3e5", false, "defended by the king only"},
    {"8/8/4k3/4p3/8/5N2/8/4RK2 w - - 0 1", "f3e5", true, "the king cannot take back"},
    {"4r1k1/8/3K4/4p3/8/5N2/8/8 w - - 0 1", "f3e5", true, "our king takes the rook back"},
    {"4r1k1/6b1/3K4/4p3/8/5N2/8/8 w - - 0 1", "f3e5", false, "our king cannot take back"},
    {"8/8/3K1k2/4p3/8/5N2/8/8 w - - 0 1", "f3e5", true, "both kings guard: theirs cannot retake"},
    // Quiet moves.
    {"4k3/8/8/2p5/8/8/8/1N2K3 w - - 0 1", "b1d2", true, "knight to an unattacked square"},
    {"4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", "b3d4", false, "knight to a square a pawn attacks"},
    {"4k3/8/8/8/1n6/8/3P4/4K3 w - - 0 1", "d2d3", false, "pawn to a square a knight attacks"},
    {"4k3/8/8/8/1n6/8/3PP3/4K3 w - - 0 1", "d2d3", true,
     "pawn to a guarded square a knight attacks"},
    {"7r/P3k3/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", false, "promotion onto a guarded square"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true, "castling"},
};

// Each row is parsed against its own freshly set board, so no state carries from one case to the
// next.
TEST(See, Verdicts) {
  for (const SeeCase& c : seeCases) {
    TestBoard board(c.fen);
    // A result of zero is treated as no move found, so a mistyped or illegal move in the table
    // fails loudly instead of checking a meaningless verdict.
    const Move move = parseLegalMove(board.position, c.move);
    ASSERT_NE(move, 0u) << c.fen << " " << c.move;
    // The failure message leads with the reason text, then the FEN and move, to show which rule of
    // the exchange check broke.
    EXPECT_EQ(seeGood(board.position, move), c.good) << c.why << ": " << c.fen << " " << c.move;
  }
}

// Runs the console command on the shared game and returns everything it printed.
std::string runSee(const char* fen, const char* argument) {
  // The command reads the global game's position, not a test board, so the FEN must be loaded
  // there first.
  EXPECT_TRUE(setFen(game.position, fen));
  char text[64];
  // The argument is copied into a writable 64-byte buffer for the cursor, and longer text is cut
  // short.
  std::snprintf(text, sizeof text, "%s", argument);
  TokenCursor cursor = makeCursor(text, ' ');
  // Capture starts before the handler runs, so the returned text is exactly what the command
  // printed.
  testing::internal::CaptureStdout();
  handleSee(cursor);
  std::string out = testing::internal::GetCapturedStdout();
  // Resetting afterwards keeps this FEN from leaking into any later test that uses the global
  // game.
  resetGame(game);
  return out;
}

// The position is the "queen takes pawn defended by pawn" case from the table: d1d5 must print the
// bad verdict, while the quiet d1d2 to an unattacked square prints the good one.
TEST(See, Command) {
  const char* fen = "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1";
  EXPECT_EQ(runSee(fen, "d1d5"), "result = SEE_BAD\n");
  EXPECT_EQ(runSee(fen, "d1d2"), "result = SEE_GOOD\n");
  // An empty argument gives no move to judge, and the command prints nothing.
  EXPECT_EQ(runSee(fen, ""), "");
  EXPECT_EQ(runSee(fen, "d1d6"), "");   // blocked: not legal here
  EXPECT_EQ(runSee(fen, "hello"), "");  // not a move at all
}

}  // namespace
