// Values of single evaluation terms in small positions built to show them:
// pawn structure, shelter, outposts, rook files, the trapped knight and rook,
// passed-pawn paths, king danger and the queen-contact threat.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/position.h"
#include "eval/diagnostics.h"
#include "eval/evalinfo.h"
#include "eval/evaluate.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval_support.h"
#include "support/board_fixture.h"

namespace {

std::string text(PackedScore s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "(%d, %d)", mgOf(s), egOf(s));
  return buffer;
}

// A position with the evaluation record as the term routines leave it.
struct Evaluated {
  EvalTables tables;
  TestBoard board;
  EvalTable table;
  explicit Evaluated(const char* fen) : board(fen) {
    computeEvalTable(tables.info, board.position, table);
  }
  EvalInfo& info() { return tables.info; }
  // A row's terms without its piece-square sums.
  PackedScore terms(const char* row, bool white) {
    EvalTable psq;
    computePsqTable(tables.info, board.position, psq);
    for (int i = 0; i < table.rowCount; ++i)
      if (std::string(table.rows[i].name) == row)
        for (int j = 0; j < psq.rowCount; ++j)
          if (std::string(psq.rows[j].name) == row)
            return white ? table.rows[i].white - psq.rows[j].white
                         : table.rows[i].black - psq.rows[j].black;
    ADD_FAILURE() << "no row " << row;
    return 0;
  }
};

constexpr Square sq(const char* name) { return makeSquare(name[0] - 'a', name[1] - '1'); }

}  // namespace

TEST(EvalTerms, PawnStructure) {
  const struct {
    const char* name;
    const char* fen;
    PackedScore white;
  } cases[] = {
      // a3: doubled, isolated and open ahead (10,20)+(15,25)+(38,51); a2
      // behind it closed ahead (5,10)+(5,10)+(12,20).
      {"doubled isolated pawns", "7k/8/8/1p6/8/P7/P7/7K w - - 0 1", -pack(85, 136)},
      // d5 passed (120,100) and the king term 6*3-3*5-6 = -3 times (0,6);
      // e6 connected (15,4), passed (240,170), protected (0,48), connected
      // passer with d5 (26,38)+(13,26) once, king term 24-18-7 = -1 times (0,12).
      {"connected passers d5 e6", "k7/8/4P3/3P4/8/8/8/4K3 w - - 0 1",
       pack(120, 82) + pack(294, 274)},
      // Eight connected passers on the second rank, one island, all files.
      {"eight pawns on eight files", "7k/8/8/8/8/8/PPPPPPPP/K7 w - - 0 1", pack(98 - 10, 24 + 80)},
      {"no pawns", "7k/8/8/8/8/8/8/K7 w - - 0 1", 0},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    PawnEntry entry;
    EXPECT_EQ(text(pawnTerms<White>(board.position, entry)), text(c.white)) << c.name;
  }
  // The black twin of the doubled isolated pawns.
  TestBoard mirrored("7k/p7/p7/8/1P6/8/8/7K b - - 0 1");
  PawnEntry entry;
  EXPECT_EQ(text(pawnTerms<Black>(mirrored.position, entry)), text(-pack(85, 136)));
}

TEST(EvalTerms, KingShelterAndStorm) {
  // Without enemy pawns the storm part is 13 + 26 + 26 = 65 on every wing.
  const struct {
    const char* fen;
    int colour;
    const char* king;
    int expected;
  } cases[] = {
      {"7k/8/8/8/8/8/8/6K1 w - - 0 1", White, "g1", 295 + 65},  // no shelter pawn: 77 + 141 + 77
      {"7k/8/8/8/8/8/8/7K w - - 0 1", White, "h1", 295 + 65},   // the h-file uses the same files
      {"7k/8/8/8/8/8/5PPP/6K1 w - - 0 1", White, "g1",
       25 + 65},  // all on the second rank: 0 becomes 25
      {"6k1/8/8/8/8/8/8/7K b - - 0 1", Black, "g8", 295 + 65},
      {"6k1/5ppp/8/8/8/8/8/7K b - - 0 1", Black, "g8", 25 + 65},
  };
  for (const auto& c : cases) {
    TestBoard board(c.fen);
    EXPECT_EQ(kingShelter(board.position, c.colour, sq(c.king)), c.expected) << c.fen;
  }
}

TEST(EvalTerms, Outposts) {
  const struct {
    const char* name;
    const char* fen;
    int colour;
    const char* square;
    bool knight;
    PackedScore expected;
  } cases[] = {
      {"knight defended, no enemy minor", "7k/8/8/3N4/4P3/8/8/K7 w - - 0 1", White, "d5", true,
       pack(80, 80)},
      {"knight defended, enemy knight on light squares", "7k/8/8/3N4/4P3/7n/8/K7 w - - 0 1", White,
       "d5", true, pack(48, 48)},
      {"knight undefended", "7k/8/8/3N4/8/4P3/8/K7 w - - 0 1", White, "d5", true, pack(32, 32)},
      {"an enemy pawn can still attack it", "7k/4p3/8/3N4/4P3/8/8/K7 w - - 0 1", White, "d5", true,
       0},
      {"bishop defended", "7k/8/8/3B4/4P3/8/8/K7 w - - 0 1", White, "d5", false, pack(50, 50)},
      {"black knight defended", "k7/8/8/4p3/3n4/8/8/7K b - - 0 1", Black, "d4", true, pack(80, 80)},
  };
  for (const auto& c : cases) {
    Evaluated e(c.fen);
    const PackedScore v = c.colour == White ? outpostTerm<White>(e.info(), sq(c.square), c.knight)
                                            : outpostTerm<Black>(e.info(), sq(c.square), c.knight);
    EXPECT_EQ(text(v), text(c.expected)) << c.name;
  }
}

TEST(EvalTerms, TrappedKnight) {
  // Knight a1 with b3 and c2 taken by own pawns: no square at all. With c2
  // free: one square, -(12, 25), and one forward move of mobility (15, 18).
  Evaluated shut("7k/8/8/8/8/1P6/2P5/N6K w - - 0 1");
  EXPECT_EQ(text(shut.terms("knight", true)), text(-pack(51, 77)));
  Evaluated one("7k/8/8/8/8/1P6/8/N6K w - - 0 1");
  EXPECT_EQ(text(one.terms("knight", true)), text(pack(15 - 12, 18 - 25)));
}

TEST(EvalTerms, RookFiles) {
  const struct {
    const char* name;
    const char* fen;
    const char* rook;
    PackedScore expected;
  } cases[] = {
      {"open file", "7k/8/8/8/8/8/8/3R3K w - - 0 1", "d1", pack(8 + 57 + 25, 15 + 21)},
      {"open file on the eighth rank", "3R4/7k/8/8/8/8/8/7K w - - 0 1", "d8",
       pack(8 + 57, 15 + 21)},
      {"half-open before a lone pawn", "7k/8/3p4/8/8/8/8/3R3K w - - 0 1", "d1",
       pack(8 + 12 + 25, 15 + 12)},
      {"half-open before a defended pawn", "7k/4p3/3p4/8/8/8/8/3R3K w - - 0 1", "d1",
       pack(8 + 25, 15)},
      {"before a defended knight, own pawn beside", "7k/8/4p3/3n4/2P5/8/8/3R3K w - - 0 1", "d1",
       pack(8 + 37 + 25, 15 + 13)},
      {"before a defended knight", "7k/8/4p3/3n4/8/8/8/3R3K w - - 0 1", "d1",
       pack(8 + 25 + 25, 15)},
      {"own pawn ahead", "7k/8/8/8/8/8/3P4/3R3K w - - 0 1", "d1", 0},
  };
  for (const auto& c : cases) {
    Evaluated e(c.fen);
    EXPECT_EQ(text(rookFileTerm<White>(e.info(), sq(c.rook))), text(c.expected)) << c.name;
  }
  // Black's twin of the open file.
  Evaluated black("3r3k/8/8/8/8/8/8/K7 b - - 0 1");
  EXPECT_EQ(text(rookFileTerm<Black>(black.info(), sq("d8"))), text(pack(90, 36)));
}

TEST(EvalTerms, RookTrappedByItsOwnKing) {
  // King e1, rook h1, pawn h2: 130 - 16 x mobility, halved while a castling
  // right is held; free above four moves.
  Evaluated plain("7k/8/8/8/8/8/7P/4K2R w - - 0 1");
  EXPECT_EQ(text(rookTrappedByKingTerm<White>(plain.info(), sq("h1"), 3)), text(-pack(82, 0)));
  EXPECT_EQ(text(rookTrappedByKingTerm<White>(plain.info(), sq("h1"), 5)), text(0));
  Evaluated castling("7k/8/8/8/8/8/7P/4K2R w K - 0 1");
  EXPECT_EQ(text(rookTrappedByKingTerm<White>(castling.info(), sq("h1"), 3)), text(-pack(41, 0)));
}

TEST(EvalTerms, PassedPawnPaths) {
  const struct {
    const char* name;
    const char* fen;
    const char* pawn;
    PackedScore expected;
  } cases[] = {
      {"a7, a8 free and covered", "8/PK6/8/8/8/8/8/7k w - - 0 1", "a7", pack(0, 340)},
      {"e5, a rook behind contests the path", "7k/8/8/4P3/8/8/K7/4r3 w - - 0 1", "e5", pack(0, 48)},
      {"e5, the rook elsewhere", "7k/8/8/4P3/8/8/K7/7r w - - 0 1", "e5", pack(0, 90)},
  };
  for (const auto& c : cases) {
    Evaluated e(c.fen);
    EXPECT_EQ(text(passerPathTerm<White>(e.board.position, *e.board.position.state, sq(c.pawn))),
              text(c.expected))
        << c.name;
  }
}

TEST(EvalTerms, PassedPawns) {
  // a7: remote (26,52), path (0,340), unobstructed (0,20); the rook pawn's
  // correction is a quarter of 260 + 412 against a lone knight or a rook.
  const struct {
    const char* name;
    const char* fen;
    int file;
    PackedScore expected;
  } cases[] = {
      {"a7 alone", "8/PK6/8/8/8/8/8/7k w - - 0 1", 0, pack(26, 412)},
      {"a7 against a knight", "8/PK6/8/8/8/7n/8/7k w - - 0 1", 0, pack(26, 412 + 168)},
      {"a7 against a rook", "8/PK6/8/8/8/7r/8/7k w - - 0 1", 0, pack(26, 412 - 168)},
      // e7 with its own rook in front and only rooks: remote (26,52) less
      // (0,15) and (20,35); the occupied front square gives no path term.
      {"rook in front on the seventh", "4R3/4P3/7k/8/8/8/8/K7 w - - 0 1", 4,
       pack(26 - 20, 52 - 15 - 35)},
  };
  for (const auto& c : cases) {
    Evaluated e(c.fen);
    EXPECT_EQ(text(passerTerm<White>(e.info(), c.file)), text(c.expected)) << c.name;
  }
}

TEST(EvalTerms, KingSafety) {
  // Without enemy pieces the king's danger, its missing shelter included,
  // is 0; a lone knight brings in an eighth of the shelter penalty 360.
  Evaluated bare("7k/8/8/8/8/8/8/6K1 w - - 0 1");
  EXPECT_EQ(text(bare.terms("king", true)), text(0));
  Evaluated knight("7k/8/8/8/8/8/8/n5K1 w - - 0 1");
  EXPECT_EQ(text(knight.terms("king", true)), text(-pack(45, 0)));

  // Queen contact threats: 1 when the queen can reach a supported square next
  // to the king, 2 when from there it also covers every flight square.
  const struct {
    const char* fen;
    int threat;
  } threats[] = {
      {"6k1/8/8/8/4b3/6Pq/5P1P/6K1 w - - 0 1", 2},  // Qxg2 with the bishop's support
      {"6k1/8/8/8/6nq/8/6P1/6K1 w - - 0 1", 1},     // Qf2/Qh2 leave f1 or h1 free
      {"6k1/8/8/8/8/6Pq/5P1P/6K1 w - - 0 1", 0},    // no support
  };
  for (const auto& c : threats) {
    EvalTables t;
    TestBoard board(c.fen);
    evaluate(t.info, board.position, -FullWindow, FullWindow);
    EXPECT_EQ(board.position.state->kingThreat[White], c.threat) << c.fen;
  }
}

TEST(EvalTerms, CrowdedBoardsStayInsideTheTables) {
  // More pieces of one kind than a game gives, and nine attackers of a king.
  const char* fens[] = {
      "QQQQQQQQ/Q7/8/8/8/8/8/K6k b - - 0 1",
      "NNNNNNNN/NN6/8/8/8/8/8/K6k w - - 0 1",
      "k7/8/8/8/8/8/bbbbbbbb/6bK w - - 0 1",
  };
  for (const char* fen : fens) {
    EvalTables t;
    TestBoard board(fen);
    const int v = evaluate(t.info, board.position, -FullWindow, FullWindow);
    flip(board.position);
    EXPECT_EQ(evaluate(t.info, board.position, -FullWindow, FullWindow), v) << fen;
  }
}
