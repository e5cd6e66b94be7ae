// KPK: white king and pawn against the black king. The pawn keeps its file
// (it has nothing to capture), so files a-d form a closed table; it leaves
// the table by promoting, and black leaves it by taking the pawn.
#include "eval/bitbases.h"
#include "tools/bitbases/pawnless.h"
#include "tools/bitbases/solver.h"

namespace {

// Solves KPK by retrograde analysis over positions indexed by side to move, the two kings, and the
// pawn's file and rank. solveKpk first solves KQK and KRK, which the promotion exits read through
// KpkGame's pointers. It then runs the shared solver and turns each value into an outcome using
// the side-to-move bit. Pawn pushes and un-pushes are handled here rather than in the shared
// helpers, and they must stay exact mirrors for the solver's counters.
constexpr PieceSet KpkPieces{PawnType, NoPieceType};

struct KpkGame {
  const PawnlessTable* queenVsKing;
  const PawnlessTable* rookVsKing;
};

uint32_t positionCount(const KpkGame&) { return uint32_t(KpkBytes) * 8; }

Men menAt(uint32_t index) {
  // Bit 0 is the side to move, bits 1-6 the black king, bits 7-12 the white king, and the rest the
  // pawn. For example, pawnIndex 5 gives file 1 and rank 2.
  const int pawnIndex = int(index >> 13);
  return {Square((index >> 7) & 63), Square((index >> 1) & 63),
          makeSquare(pawnIndex % 4, pawnIndex / 4 + 1), NoSquare, int(index & 1)};
}

uint32_t indexOf(const Men& men) {
  return uint32_t(kpkIndex(men.whiteKing, men.blackKing, men.whitePiece, men.sideToMove));
}

// To KQK or KRK; a knight or a bishop cannot mate a bare king.
void tallyPromotions(const KpkGame& game, const Men& men, Square to, MoveTally& tally) {
  const Men after{men.whiteKing, men.blackKing, to, NoSquare, Black};
  addExit(tally, valueBeforeMove(pawnlessValue(*game.queenVsKing, after)));
  addExit(tally, valueBeforeMove(pawnlessValue(*game.rookVsKing, after)));
  // This draw stands for the minor promotions, so a promotion never scores below a draw for white.
  addExit(tally, Value::Draw);
}

void tallyPawnMoves(const KpkGame& game, const Men& men, MoveTally& tally) {
  const Square pawn = men.whitePiece, push = pawn + 8;
  const Bitboard occupied = occupancy(men);
  // Black has only a king, so no pawn move can expose the white king and no legality test is
  // needed.
  if (occupied & bitOf(push)) return;
  if (rankOf(push) == 7) return tallyPromotions(game, men, push, tally);
  ++tally.tableMoves;
  if (rankOf(pawn) == 1 && !(occupied & bitOf(push + 8))) ++tally.tableMoves;
}

bool tallyMoves(const KpkGame& game, uint32_t index, MoveTally& tally) {
  const Men men = menAt(index);
  if (!isLegal(KpkPieces, men)) return false;
  tally.inCheck = inCheck(KpkPieces, men);
  const Bitboard targets = legalTargets(KpkPieces, men, true);
  const Bitboard pawn = men.sideToMove == Black ? bitOf(men.whitePiece) : 0;
  tally.tableMoves += popCount(targets & ~pawn);
  if (targets & pawn) addExit(tally, Value::Draw);  // two bare kings
  if (men.sideToMove == White) tallyPawnMoves(game, men, tally);
  return true;
}

template <class Visit>
void forEachPredecessor(const KpkGame&, uint32_t index, Visit visit) {
  const Men men = menAt(index);
  forEachUnmoveOf(KpkPieces, men, true, [&](const Men& before) { visit(indexOf(before)); });
  if (men.sideToMove == White) return;
  const Square pawn = men.whitePiece;
  const Bitboard occupied = occupancy(men);
  Men before = men;
  before.sideToMove = White;
  // Each un-push matches one push counted in tallyPawnMoves. The double step back needs both
  // squares behind empty, just as the forward double push does.
  if (rankOf(pawn) >= 2 && !(occupied & bitOf(pawn - 8))) {
    before.whitePiece = pawn - 8;
    visit(indexOf(before));
    if (rankOf(pawn) == 3 && !(occupied & bitOf(pawn - 16))) {
      before.whitePiece = pawn - 16;
      visit(indexOf(before));
    }
  }
}

}  // namespace

std::vector<Outcome> solveKpk() {
  // The promotion exits read these tables, so they are solved before KPK.
  const PawnlessTable queenVsKing = solvePawnless({QueenType, NoPieceType}, {});
  const PawnlessTable rookVsKing = solvePawnless({RookType, NoPieceType}, {});
  const std::vector<Value> values = solveRetrograde(KpkGame{&queenVsKing, &rookVsKing});
  std::vector<Outcome> outcomes(values.size());
  for (uint32_t i = 0; i < values.size(); ++i) outcomes[i] = outcomeOf(values[i], int(i & 1));
  return outcomes;
}
