// A walk over the legal move tree of the perft positions that checks what
// perft counts cannot see: at every node the incremental keys and sums against
// the board, the placement invariants, exact restoration by unmake, the check
// prediction against the real check, the legality test on moves of the
// position two plies up (the killers and hash moves of a search), and the
// quiet-check generator against the moves that really check.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board_checks.h"
#include "support/board_fixture.h"

namespace {

using namespace board_checks;

uint64_t nodeBudget() {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  return 150000;
#else
  return 20000;
#endif
}

struct Walk {
  TestBoard board;
  uint64_t nodes = 0;
  uint64_t captures = 0;  // captures unmade so far: they reorder piece lists
  std::string fault;
  std::vector<Move> path;
};

bool contains(const MoveEntry* list, Move move) {
  for (; list->move; ++list)
    if (list->move == move) return true;
  return false;
}

// A knight, bishop or rook leaving a discovered-check line is predicted to
// check even when it moves along that line.
bool mayCheckByDiscovery(const Position& p, Move move) {
  const int type = pieceType(movePiece(move));
  return (p.state->blockers[p.sideToMove] & squareBit[moveFrom(move)]) && type >= KnightType &&
         type <= RookType;
}

bool fail(Walk& w, const std::string& what, Move move = 0) {
  std::string line = what;
  for (Move m : w.path) {
    char text[8];
    line += " ";
    line += moveToCoordinates(m, false, text);
  }
  if (move) {
    char text[8];
    line += " [";
    line += moveToCoordinates(move, false, text);
    line += "]";
  }
  w.fault = line;
  return false;
}

bool visit(Walk& w, int depth, const MoveEntry* grandparent) {
  Position& p = w.board.position;
  MoveEntry legal[MaxMoves];
  generateLegal(p, legal);
  for (const MoveEntry* e = legal; e->move; ++e)
    if (!isPseudoLegal(p, e->move) || !isLegal(p, e->move))
      return fail(w, "generated move refused", e->move);
  if (grandparent)
    for (const MoveEntry* e = grandparent; e->move; ++e)
      if (isLegal(p, e->move) != contains(legal, e->move))
        return fail(w, "isLegal wrong on an older move", e->move);

  const bool inCheck = isInCheck(p);
  MoveEntry checks[MaxMoves];
  checks[0] = MoveEntry{0, 0};
  if (!inCheck) {
    generateQuietChecks(p, checks, p.pieces[p.opponent]);
    for (const MoveEntry* e = checks; e->move; ++e)
      if (!isPseudoLegal(p, e->move) || !isQuiet(e->move))
        return fail(w, "bad quiet check", e->move);
  }

  for (const MoveEntry* e = legal; e->move && w.nodes < nodeBudget(); ++e) {
    const Move move = e->move;
    const bool predicted = givesCheck(p, move);
    const bool discovery = mayCheckByDiscovery(p, move);
    // King steps off a line onto another line of the enemy king are left out
    // of the quiet checks on purpose, like castling and promotions.
    const bool checkKind = !inCheck && isQuiet(move) && !isCastle(move) && !movePromotion(move) &&
                           pieceType(movePiece(move)) != KingType;
    const bool listed = contains(checks, move);
    Image before;
    take(before, p);
    const uint64_t capturesBefore = w.captures;

    w.board.make(move);
    w.path.push_back(move);
    ++w.nodes;
    if (std::string d = diffSums(recordSums(p), boardSums(p)); !d.empty()) return fail(w, d);
    if (std::string d = diffPlacement(p); !d.empty()) return fail(w, d);
    const bool actual = p.state->checkers != 0;
    if (actual && !predicted) return fail(w, "givesCheck missed a check");
    if (!actual && predicted && !discovery)
      return fail(w, "givesCheck saw a check that is not there");
    if (actual && checkKind && !listed) return fail(w, "quiet check not generated");
    if (!actual && listed && !discovery)
      return fail(w, "quiet check generated that does not check");
    if (depth > 1 && !visit(w, depth - 1, legal)) return false;

    unmakeMove(p, move);
    w.path.pop_back();
    if (moveCaptured(move) && !isEnPassant(move)) ++w.captures;
    if (std::string d = diffRestored(before, p, w.captures == capturesBefore); !d.empty())
      return fail(w, "after unmake: " + d, move);
  }
  return true;
}

void walkSuite(const char* name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/" + name);
  std::string line;
  int positions = 0;
  static Walk w;
  while (std::getline(in, line)) {
    std::string fen = line.substr(0, line.find(';'));
    while (!fen.empty() && fen.back() == ' ') fen.pop_back();
    if (fen.empty()) continue;
    ASSERT_TRUE(w.board.set(fen.c_str())) << fen;
    w.nodes = 0;
    w.path.clear();
    w.fault.clear();
    EXPECT_TRUE(visit(w, 3, nullptr)) << fen << ": " << w.fault;
    ++positions;
  }
  EXPECT_GT(positions, 3);
}

TEST(TreeWalk, StandardPositions) { walkSuite("perft.epd"); }
TEST(TreeWalk, Chess960Positions) { walkSuite("perft960.epd"); }

}  // namespace
