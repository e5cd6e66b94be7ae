// The attack computation's checkers, blockers and pinners, and the legality
// and check tests on the positions that separate a right rule from a near one.
#include <gtest/gtest.h>

#include "board/legality.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

Square sq(const char* s) { return makeSquare(s[0] - 'a', s[1] - '1'); }
Bitboard bits(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= squareBit[sq(s)];
  return b;
}

struct AttackCase {
  const char* fen;
  Bitboard checkers, whiteBlockers, blackBlockers;
  const char* pinned;  // a blocker and ...
  const char* pinner;  // ... the slider behind it (colour of the slider's side)
};

const AttackCase attackCases[] = {
    // A knight pinned by a bishop.
    {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", 0, 0, bits({"d2"}), "d2", "b4"},
    // Rook and knight give double check.
    {"4r1k1/8/8/8/8/2n5/4K3/8 w - - 0 1", bits({"e8", "c3"}), 0, 0, nullptr, nullptr},
    // Pawn check; the pawn in front of the black king shields it from the queen.
    {"4k3/3p4/8/1Q6/5p2/4K3/8/8 w - - 0 1", bits({"f4"}), bits({"d7"}), 0, "d7", "b5"},
    // Two pieces between slider and king: neither counts.
    {"4k3/4p3/4P3/8/8/8/8/4RK2 b - - 0 1", 0, 0, 0, nullptr, nullptr},
    // A black piece shielding its king from a white rook is a white blocker,
    // and so is a white piece that can uncover a check.
    {"4k3/8/8/4b3/8/8/8/4RK2 b - - 0 1", 0, bits({"e5"}), 0, "e5", "e1"},
    {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", 0, bits({"e4"}), 0, "e4", "e1"},
};

TEST(Legality, CheckersBlockersAndPinners) {
  TestBoard board;
  for (const AttackCase& c : attackCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    Position& p = board.position;
    computeAttacks(p);
    EXPECT_EQ(p.state->checkers, c.checkers) << c.fen;
    EXPECT_EQ(p.state->blockers[White], c.whiteBlockers) << c.fen;
    EXPECT_EQ(p.state->blockers[Black], c.blackBlockers) << c.fen;
    if (c.pinned) {
      const int colour = (c.whiteBlockers & squareBit[sq(c.pinned)]) ? White : Black;
      EXPECT_EQ(p.state->pinner[colour][sq(c.pinned)], sq(c.pinner)) << c.fen;
    }
  }
}

// A move built by hand: from, to, moving piece, captured piece, promotion, flags.
struct LegalityCase {
  const char* fen;
  Move move;
  bool pseudoLegal, legal;
  const char* why;
};

constexpr Move quiet(Square from, Square to, PieceCode piece) {
  return encodeMove(from, to, piece);
}

const LegalityCase legalityCases[] = {
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, false, false, "no move"},
    {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", quiet(12, 20, WhitePawn), false, false,
     "the other colour stands on from"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", quiet(12, 20, BlackPawn), false, false,
     "a piece of the side not to move"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", quiet(16, 24, 0), false, false, "nothing on from"},
    {"4k3/8/8/8/8/3n4/4P3/4K3 w - - 0 1", encodeMove(12, 19, WhitePawn, BlackBishop), false, false,
     "the capture names another piece"},
    {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", encodeMove(12, 28, WhitePawn, 0, 0, MoveDoublePush),
     false, false, "double push over a piece"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", encodeMove(12, 36, WhitePawn, 0, 0, MoveDoublePush), false,
     false, "a pawn moving three squares"},
    {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", quiet(28, 20, WhitePawn), false, false,
     "a pawn moving backwards"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", quiet(12, 19, WhitePawn), false, false,
     "a pawn moving aside"},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", quiet(52, 60, WhitePawn), false, false,
     "reaching the last rank unpromoted"},
    {"8/8/8/8/4P3/8/8/k3K3 w - - 0 1", encodeMove(28, 36, WhitePawn, 0, WhiteQueen), false, false,
     "promoting short of the last rank"},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", encodeMove(52, 60, WhitePawn, 0, WhiteQueen), true, true,
     "a promotion"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", encodeMove(4, 7, WhiteKing, 0, 0, MoveCastle), false,
     false, "castling whose right is gone"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", encodeMove(4, 7, WhiteKing, 0, 0, MoveCastle), true,
     true, "castling"},
    {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", encodeMove(4, 7, WhiteKing, 0, 0, MoveCastle), false,
     false, "castling across an attacked square"},
    {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", encodeMove(4, 7, WhiteKing, 0, 0, MoveCastle), false,
     false, "castling through a piece"},
    {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", encodeMove(4, 6, WhiteKing, 0, 0, MoveCastle), false,
     false, "castling onto the king's target instead of the rook"},
    {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", encodeMove(4, 1, WhiteKing, 0, 0, MoveCastle), false, false,
     "b-file castling with an enemy rook in the corner"},
    {"4k3/8/8/8/8/8/8/bR2K3 w B - 0 1", encodeMove(4, 1, WhiteKing, 0, 0, MoveCastle), true, true,
     "b-file castling with a bishop in the corner"},
    // In check from the rook on e8, the king may not step back along the file.
    {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", quiet(12, 4, WhiteKing), true, false,
     "king beyond itself on the check line"},
    {"4r1k1/8/8/8/8/8/4K3/8 w - - 0 1", quiet(12, 11, WhiteKing), true, true,
     "king off the check line"},
    // En passant opening the rank to the king.
    {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", encodeMove(36, 43, WhitePawn, BlackPawn, 0, MoveEnPassant),
     true, false, "en passant exposing the king"},
    {"8/8/8/K2pP3/7r/8/8/7k w - d6 0 1", encodeMove(36, 43, WhitePawn, BlackPawn, 0, MoveEnPassant),
     true, true, "en passant with the rook elsewhere"},
    {"8/8/8/1Pp5/3K4/8/8/7k w - c6 0 1", encodeMove(33, 42, WhitePawn, BlackPawn, 0, MoveEnPassant),
     true, true, "en passant taking the checking pawn"},
    {"8/b7/8/1Pp5/3K4/8/8/7k w - c6 0 1",
     encodeMove(33, 42, WhitePawn, BlackPawn, 0, MoveEnPassant), true, false,
     "en passant taking the checking pawn but opening a diagonal"},
    // Pinned pieces.
    {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", quiet(11, 17, WhiteKnight), true, false, "pinned knight"},
    {"4r1k1/8/8/8/8/4R3/8/4K3 w - - 0 1", quiet(20, 36, WhiteRook), true, true,
     "pinned rook along its file"},
    {"4r1k1/8/8/8/8/4R3/8/4K3 w - - 0 1", quiet(20, 19, WhiteRook), true, false,
     "pinned rook off its file"},
    {"4r1k1/8/8/8/8/4R3/8/4K3 w - - 0 1", encodeMove(20, 60, WhiteRook, BlackRook), true, true,
     "pinned rook takes its pinner"},
    // Replies to a single check: block, capture, or neither.
    {"4r1k1/8/8/8/8/8/3R4/4K3 w - - 0 1", quiet(11, 12, WhiteRook), true, true, "block"},
    {"4r1k1/8/8/8/8/8/3R4/4K3 w - - 0 1", quiet(11, 10, WhiteRook), true, false, "no block"},
    {"4r1k1/8/8/8/8/8/3R4/4K3 w - - 0 1", encodeMove(4, 6, WhiteKing, 0, 0, MoveCastle), false,
     false, "castling without a right"},
    // Codes other than the generator's for a legal move, as a damaged book
    // holds them: make would play them as another kind of move.
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
     encodeMove(12, 28, WhitePawn, 0, 0, MoveDoublePush) | 1u << 28, false, false,
     "a bit beyond the code's fields"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", encodeMove(12, 20, WhitePawn, 0, 0, MoveDoublePush), false,
     false, "a single step marked as a double push"},
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", quiet(12, 28, WhitePawn), false, false,
     "a double push without its mark"},
    {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", encodeMove(1, 18, WhiteKnight, 0, WhiteQueen), false, false,
     "a knight move with a promotion"},
    {"8/4P3/8/8/8/8/8/k3K3 w - - 0 1", encodeMove(52, 60, WhitePawn, 0, OccupiedIndex), false,
     false, "promoting to a code beyond the queen"},
    {"8/8/8/K2pP3/7r/8/8/7k w - d6 0 1",
     encodeMove(36, 43, WhitePawn, BlackPawn, WhiteQueen, MoveEnPassant), false, false,
     "en passant with a promotion"},
    {"8/8/8/K2pP3/7r/8/8/7k w - d6 0 1", encodeMove(36, 43, WhitePawn, 0, 0, MoveEnPassant), false,
     false, "en passant without the pawn it takes"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", encodeMove(4, 7, WhiteKing, WhiteRook, 0, MoveCastle),
     false, false, "castling naming its rook as taken"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", quiet(4, 5, WhiteKing) | MoveDoublePush, false, false,
     "a king step marked as a double push"},
};

TEST(Legality, PseudoLegalAndLegal) {
  TestBoard board;
  for (const LegalityCase& c : legalityCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    EXPECT_EQ(isPseudoLegal(board.position, c.move), c.pseudoLegal) << c.why;
    EXPECT_EQ(isLegal(board.position, c.move), c.legal) << c.why;
  }
}

struct CheckCase {
  const char* fen;
  const char* move;  // coordinates, castling as king takes rook
  bool check;
};

const CheckCase checkCases[] = {
    {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", true},  // f8 and g8 empty
    {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", false},
    {"7k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1h1", true},  // the castled rook on f1 checks
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1a1", true},
    {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1h1", false},
    {"8/8/8/8/8/8/8/R3K1k1 w Q - 0 1", "e1a1", true},  // the rook's line runs over the king's start
    {"4k3/8/8/4N3/4R3/8/8/4K3 w - - 0 1", "e5c4", true},  // discovered by the knight
    {"4k3/8/8/4B3/4R3/8/8/7K w - - 0 1", "e5d6", true},   // ... by the bishop
    {"4k3/8/8/4P3/4R3/8/8/7K w - - 0 1", "e5e6", false},  // a pawn staying on the line
    {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", true},    // a king uncovering the rook
    {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", false},
    {"8/8/8/K2pP2k/8/8/8/8 w - d6 0 1", "e5d6", false},
    {"8/8/8/R2pP2k/8/8/8/K7 w - d6 0 1", "e5d6", true},  // en passant opening the rank
    {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "d2d4", false},
    {"8/8/8/4k3/8/8/3P4/4K3 w - - 0 1", "d2d4", true},
};

TEST(Legality, GivesCheck) {
  TestBoard board;
  for (const CheckCase& c : checkCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    const Move move = board_checks::findLegal(board.position, c.move);
    ASSERT_NE(move, 0u) << c.fen << " " << c.move;
    EXPECT_EQ(givesCheck(board.position, move), c.check) << c.fen << " " << c.move;
    board.make(move);
    EXPECT_EQ(board.position.state->checkers != 0, c.check) << c.fen << " " << c.move;
  }
}

TEST(Legality, PieceAttacksSquare) {
  TestBoard board("4k3/8/8/8/2p5/8/R7/4K3 w - - 0 1");
  const Position& p = board.position;
  EXPECT_TRUE(pieceAttacksSquare(p, WhiteRook, sq("a2"), sq("h2")));
  EXPECT_TRUE(pieceAttacksSquare(p, WhiteQueen, sq("a2"), sq("c4")));
  EXPECT_FALSE(pieceAttacksSquare(p, WhiteBishop, sq("a2"), sq("d5")));  // c4 is in the way
  EXPECT_TRUE(pieceAttacksSquare(p, BlackPawn, sq("c4"), sq("b3")));
  EXPECT_FALSE(pieceAttacksSquare(p, WhitePawn, sq("c4"), sq("b3")));
  EXPECT_FALSE(pieceAttacksSquare(p, NoPiece, sq("a2"), sq("a3")));
  EXPECT_FALSE(pieceAttacksSquare(p, 14, sq("a2"), sq("a3")));
}

TEST(Legality, FewSafeMovers) {
  struct Case {
    const char* fen;
    bool few;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/PPP5/1K6 w - - 0 1", true},       // king and pawns
      {"4k3/8/8/8/8/8/4n1PP/7K w - - 0 1", true},       // ... with no king move
      {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", false},        // king and knight both have squares
      {"4k3/8/8/8/8/8/R3n1PP/7K w - - 0 1", true},      // boxed king and one free rook
      {"4k3/8/8/8/8/R7/R3n1PP/7K w - - 0 1", false},    // two free rooks
      {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", true},      // a pinned knight does not count
  };
  TestBoard board;
  for (const Case& c : cases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    EXPECT_EQ(fewSafeMovers(board.position), c.few) << c.fen;
  }
}

}  // namespace
