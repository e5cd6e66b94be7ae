// Moves as text: coordinates and algebraic notation out, every accepted
// spelling in, and the round trip through both for every legal move.
#include <gtest/gtest.h>

#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

using board_checks::findLegal;

// Castling is held as the king taking its own rook: the standard form writes the king's landing
// square on the g- or c-file from the e-file, even for the king on f1 in the shuffled case, while
// the chess960 form keeps the rook's square, so e1h1 becomes e1g1 only in the first.
TEST(Notation, Coordinates) {
  struct Case {
    const char* fen;
    const char* move;  // as findLegal reads it
    const char* standard;
    const char* chess960;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "e1g1", "e1h1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "e1c1", "e1a1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", "e8g8", "e8h8"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "e1g1", "f1g1"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8n", "b7a8n", "b7a8n"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "g1f3", "g1f3"},
  };
  TestBoard board;
  // Six characters cover the longest text here, a promotion such as b7a8n plus its terminator, and
  // the five of "null"; the same buffer is rewritten by each call.
  char text[8];
  for (const Case& c : cases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    const Move move = findLegal(board.position, c.move);
    ASSERT_NE(move, 0u) << c.move;
    EXPECT_STREQ(moveToCoordinates(move, false, text), c.standard);
    EXPECT_STREQ(moveToCoordinates(move, true, text), c.chess960);
  }
  // A zero move has no squares to write, and the test pins the word written for it.
  EXPECT_STREQ(moveToCoordinates(0, false, text), "null");
}

// The cases cover file letters (Nbd2), rank digits (R1e2), and both when neither alone is enough
// (Qh4e1 with queens on h4, h1 and e4); captures marked with x; the /ep mark; promotion with =;
// and the + and # suffixes.
TEST(Notation, Algebraic) {
  struct Case {
    const char* fen;
    const char* move;
    const char* san;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
      {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1c3", "Nc3"},
      {"k7/8/8/8/8/4R3/8/4R1K1 w - - 0 1", "e1e2", "R1e2"},
      {"k7/8/8/8/8/4R3/8/4R1K1 w - - 0 1", "e3e2", "R3e2"},
      {"2k5/8/8/8/4Q2Q/K7/8/7Q w - - 0 1", "h4e1", "Qh4e1"},
      // Told apart only from the rooks that reach the same square ...
      {"R6R/8/2k5/8/8/8/8/R3K3 w - - 0 1", "a8b8", "Rab8"},
      {"R6R/8/2k5/8/8/8/8/R3K3 w - - 0 1", "h8b8", "Rhb8"},
      {"R6R/8/2k5/8/8/8/8/R3K3 w - - 0 1", "a8a2", "R8a2"},
      {"R6R/8/2k5/8/8/8/8/R3K3 w - - 0 1", "a1a2", "R1a2"},
      {"R6R/8/2k5/8/8/8/8/R3K3 w - - 0 1", "h8h2", "Rh2"},
      // ... and may legally go there: the knight on e2 is pinned.
      {"4r2k/8/8/8/8/1N6/4N3/4K3 w - - 0 1", "b3d4", "Nd4"},
      {"4k3/8/8/4p3/8/5N2/8/4K3 w - - 0 1", "f3e5", "Nxe5"},
      {"4k3/8/8/4p3/8/5N2/8/4K3 w - - 0 1", "e1e2", "Ke2"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4d5", "exd5"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e4e5", "e5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6/ep"},
      {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q+"},
      {"2k5/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8n", "bxa8=N"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "b7a8q", "bxa8=Q+"},
      {"rnbqkbnr/ppppp2p/5p2/6p1/4P3/8/PPPP1PPP/RNBQKBNR w KQkq g6 0 3", "d1h5", "Qh5#"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "O-O-O"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "O-O"},
      {"4k3/8/8/4N3/4R3/8/8/4K3 w - - 0 1", "e5c6", "Nc6+"},
  };
  TestBoard board;
  for (const Case& c : cases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    const Move move = findLegal(board.position, c.move);
    ASSERT_NE(move, 0u) << c.move;
    char before[256], after[256], san[16];
    // Capturing the FEN first lets the comparison after moveToSan catch any change that the check
    // or mate test left on the board.
    writeFen(board.position, before);
    EXPECT_STREQ(moveToSan(board.position, move, san), c.san) << c.fen;
    EXPECT_STREQ(writeFen(board.position, after), before);  // the check test unmade its move
  }
}

// One spelling of one move, and the coordinates of the legal move it must read as.
struct ParseCase {
  const char* fen;
  const char* text;
  const char* move;  // the legal move it reads as; "" when it is refused
};

// Shared starting points for the parse cases; each names the feature its moves exercise.
const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const Knights = "4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1";
const char* const Capture = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
const char* const Promotion = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
const char* const Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
const char* const BlackCastles = "r3k2r/pppppppp/8/8/8/8/8/4K3 b kq - 0 1";
const char* const EnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
// King on f1 and rook on g1 with the right named by the rook's file letter, so the castling move
// is f1g1 rather than a two-square king step.
const char* const Shuffled = "4k3/8/8/8/8/8/8/5KR1 w G - 0 1";

// Each spelling is checked against the move findLegal gives for the coordinates on the right, so
// an accepted spelling of a different move would fail too.
const ParseCase parseCases[] = {
    {Start, "e2e4", "e2e4"},     {Start, "e4", "e2e4"},       {Start, "e2-e4", "e2e4"},
    {Start, "e3", "e2e3"},       {Start, "Nf3", "g1f3"},      {Start, "Ng1f3", "g1f3"},
    {Start, "Ng1-f3", "g1f3"},   {Start, "Nxf3!", "g1f3"},    {Start, "g1f3", "g1f3"},
    {Knights, "N1d2", "b1d2"},   {Knights, "N3d2", "b3d2"},   {Knights, "Nb1d2", "b1d2"},
    {Knights, "Nb3d2", "b3d2"},  {Capture, "exd5", "e4d5"},   {Capture, "ed5", "e4d5"},
    {Capture, "e4xd5", "e4d5"},  {Capture, "e4d5", "e4d5"},   {Promotion, "e8=Q", "e7e8q"},
    {Promotion, "e8q", "e7e8q"}, {Promotion, "e7e8q", "e7e8q"}, {Promotion, "e8=N", "e7e8n"},
    {Promotion, "e7e8r", "e7e8r"}, {Promotion, "e8", "e7e8q"}, {Promotion, "e7e8", "e7e8q"},
    {Castles, "O-O", "e1h1"},    {Castles, "O-O-O", "e1a1"},  {Castles, "OO", "e1h1"},
    {Castles, "e1g1", "e1h1"},   {Castles, "e1h1", "e1h1"},   {Castles, "e1c1", "e1a1"},
    {Castles, "e1a1", "e1a1"},   {BlackCastles, "O-O", "e8h8"}, {BlackCastles, "e5", "e7e5"},
    {EnPassant, "exd6", "e5d6"}, {EnPassant, "ed6", "e5d6"},  {EnPassant, "e5d6", "e5d6"},
    {Shuffled, "O-O", "f1g1"},   {Shuffled, "f1g1", "f1g1"},
    // Refused.
    {Start, "", ""},             {Start, "0-0", ""},          {Start, "o-o", ""},
    {Start, "e5", ""},           {Start, "Nf4", ""},          {Start, "Ke2", ""},
    {Start, "Z3", ""},           {Start, "N", ""},            {Start, "e", ""},
    {Start, "e9", ""},           {Start, "i2i4", ""},         {Start, "\xff\xfe", ""},
    {Start, "e2e5", ""},         {Start, "a3a4", ""},         {Start, "e2d3", ""},
    {Start, "O-O", ""},          {Capture, "d5", ""},         {EnPassant, "d6", ""},
    {Castles, "0-0", ""},        {Castles, "0-0-0", ""},      {Castles, "o-o", ""},
    {Promotion, "e7e6", ""},     {Knights, "Nc1d3", ""},
    // Refused rather than read as another move: a pawn capture onto an empty
    // square or from a file that does not fit, a push with a capture mark, a
    // piece letter that is not the piece on the from-square, a king's long
    // step off the castling squares, a promotion to a king or pawn, and a
    // piece move that two pieces could make.
    {Start, "bxc3", ""},         {Start, "bc3", ""},          {Start, "xe4", ""},
    {Start, "e2xe4", ""},        {Capture, "gxd5", ""},       {Capture, "cxd5", ""},
    {EnPassant, "fxd6", ""},     {EnPassant, "cxd6", ""},     {EnPassant, "e5xe6", ""},
    {Start, "Bg1f3", ""},        {Start, "Pg1f3", ""},        {Castles, "e1g2", ""},
    {Castles, "Ke1g2", ""},      {Promotion, "e8=K", ""},     {Promotion, "e7e8p", ""},
    {Knights, "Nd2", ""},        {Knights, "Nbd2", ""},
    // Lenient but harmless: the capture mark of a piece move, trailing text.
    {Start, "Nxf3", "g1f3"},     {Capture, "Qxh5", "d1h5"},   {Start, "e2e4e7e5", "e2e4"},
    {EnPassant, "e5e6", "e5e6"},
};

// Both parsers must give the expected move for an accepted spelling; for a refused one only
// parseLegalMove is held to returning 0.
TEST(Notation, ParseEverySpelling) {
  TestBoard board;
  for (const ParseCase& c : parseCases) {
    ASSERT_TRUE(board.set(c.fen)) << c.fen;
    // An empty expected move marks a refusal, so want stays 0; otherwise it comes from the
    // coordinate text, and a 0 from findLegal stops the case as a faulty table entry.
    const Move want = *c.move ? findLegal(board.position, c.move) : 0;
    if (*c.move) {
      ASSERT_NE(want, 0u) << c.move;
      EXPECT_EQ(parseMove(board.position, c.text), want) << c.fen << " \"" << c.text << "\"";
    }
    // For every case, accepted or refused, parseLegalMove must agree with want, so a refused text
    // must give 0 rather than some nearby legal move.
    EXPECT_EQ(parseLegalMove(board.position, c.text), want) << c.fen << " \"" << c.text << "\"";
  }
}

// Every legal move reads back from both of its written forms.
TEST(Notation, EveryLegalMoveRoundTrips) {
  // Positions with many legal moves, promotions with and without capture, castling rights named by
  // file letters (GBgb) with rooks off the corners, pinned pieces and an en passant square, so
  // every notation branch is met.
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "1r1k2r1/pppppppp/8/8/8/8/PPPPPPPP/1R1K2R1 w GBgb - 0 1",
      "Rr1k2r1/1pp2ppp/8/8/8/8/1PP2PPP/qR1K2R1 w GBgb - 0 1",
      "4k3/8/8/3pP3/8/2N3N1/8/R3K2R w KQ d6 0 1",
  };
  TestBoard board;
  for (const char* fen : fens) {
    ASSERT_TRUE(board.set(fen)) << fen;
    MoveEntry list[MaxMoves];
    // The list ends at the first entry whose move is 0, which the loop below relies on.
    generateLegal(board.position, list);
    for (const MoveEntry* e = list; e->move; ++e) {
      char san[16], coordinates[8];
      moveToSan(board.position, e->move, san);
      // The chess960 form writes castling as king takes rook, a spelling the parser accepts for
      // castling (e1h1 in the parse cases), so each move is checked through both forms.
      moveToCoordinates(e->move, true, coordinates);
      // Reading the SAN back must give the very move that produced it, which checks that its file
      // or rank letters are enough to tell it apart.
      EXPECT_EQ(parseLegalMove(board.position, san), e->move) << fen << " " << san;
      EXPECT_EQ(parseLegalMove(board.position, coordinates), e->move) << fen << " " << coordinates;
    }
  }
}

}  // namespace
