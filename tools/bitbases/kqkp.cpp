// KQKP with the black pawn on a2 or c2. The pawn cannot move without leaving
// the table, so each pawn square is a closed game of the other three men,
// with exits: white takes the pawn (KQK), black takes the queen (KPK seen
// from black's side), black promotes (KQ against the new piece) or promotes
// by taking the queen on b1 or d1 (the bare king against the new piece).
#include "eval/bitbases.h"
#include "tools/bitbases/pawnless.h"
#include "tools/bitbases/solver.h"

namespace {

constexpr PieceSet KqkpPieces{QueenType, PawnType};
constexpr int PromotionTypes[4] = {QueenType, RookType, BishopType, KnightType};
constexpr uint32_t PositionsPerPawn = 2 * 64 * 64 * 64;

struct ExitTables {
  PawnlessTable queenVsKing;
  PawnlessTable kingVsPromoted[4];   // by PromotionTypes
  PawnlessTable queenVsPromoted[4];
  const std::vector<Outcome>* kpk;
};

struct KqkpGame {
  Square pawn;
  const ExitTables* exits;
};

uint32_t positionCount(const KqkpGame&) { return PositionsPerPawn; }

// kqkpIndex's order, with the black king on the whole board.
Men menAt(const KqkpGame& game, uint32_t index) {
  return {Square(index & 63), Square((index >> 12) & 63), Square((index >> 6) & 63), game.pawn,
          int(index >> 18)};
}

uint32_t indexOf(const Men& men) {
  return ((uint32_t(men.sideToMove) * 64 + men.blackKing) * 64 + men.whitePiece) * 64 +
         men.whiteKing;
}

// Black has taken the queen and white moves: KPK with the colours and the
// board turned over, where the pawn side is black.
Value afterQueenTaken(const ExitTables& exits, const Men& after) {
  const int index = kpkIndex(after.blackKing ^ 56, after.whiteKing ^ 56, after.blackPiece ^ 56, 1);
  return (*exits.kpk)[index] == Outcome::WhiteWins ? Value::Loss : Value::Draw;
}

// The kind of promoted piece does not change whether the black king is safe.
void tallyPromotionsOn(const ExitTables& exits, const Men& men, Square to, bool capture,
                       MoveTally& tally) {
  const Men after{men.whiteKing, men.blackKing, capture ? NoSquare : men.whitePiece, to, White};
  if (!isLegal({capture ? NoPieceType : QueenType, QueenType}, after)) return;
  for (int p = 0; p < 4; ++p) {
    const PawnlessTable& table = capture ? exits.kingVsPromoted[p] : exits.queenVsPromoted[p];
    addExit(tally, valueBeforeMove(pawnlessValue(table, after)));
  }
}

// Every pawn move promotes: to the square ahead, or taking the queen.
void tallyPawnMoves(const ExitTables& exits, const Men& men, MoveTally& tally) {
  const Square pawn = men.blackPiece, ahead = pawn - 8;
  if (!(occupancy(men) & bitOf(ahead))) tallyPromotionsOn(exits, men, ahead, false, tally);
  if (pawnAttackTable[Black][pawn] & bitOf(men.whitePiece))
    tallyPromotionsOn(exits, men, men.whitePiece, true, tally);
}

bool tallyMoves(const KqkpGame& game, uint32_t index, MoveTally& tally) {
  const Men men = menAt(game, index);
  if (!isLegal(KqkpPieces, men)) return false;
  tally.inCheck = inCheck(KqkpPieces, men);
  const ExitTables& exits = *game.exits;
  const Bitboard enemy = bitOf(pieceOf(men, men.sideToMove ^ 1));
  for (bool king : {true, false}) {
    if (!king && men.sideToMove == Black) break;  // pawn moves are promotions, below
    const Bitboard targets = legalTargets(KqkpPieces, men, king);
    tally.tableMoves += popCount(targets & ~enemy);
    if (!(targets & enemy)) continue;
    const Men after = afterMove(men, king, lowestSquare(enemy));
    const Value value = men.sideToMove == White ? pawnlessValue(exits.queenVsKing, after)
                                                : afterQueenTaken(exits, after);
    addExit(tally, valueBeforeMove(value));
  }
  if (men.sideToMove == Black) tallyPawnMoves(exits, men, tally);
  return true;
}

template <class Visit>
void forEachPredecessor(const KqkpGame& game, uint32_t index, Visit visit) {
  const Men men = menAt(game, index);
  // Black moves only its king inside the table: every pawn move promotes.
  const bool queenMayHaveMoved = men.sideToMove == Black;
  auto visitIndex = [&](const Men& before) { visit(indexOf(before)); };
  forEachUnmoveOf(KqkpPieces, men, true, visitIndex);
  if (queenMayHaveMoved) forEachUnmoveOf(KqkpPieces, men, false, visitIndex);
}

void solveExitTables(ExitTables& exits) {
  exits.queenVsKing = solvePawnless({QueenType, NoPieceType}, {});
  for (int p = 0; p < 4; ++p) {
    exits.kingVsPromoted[p] = solvePawnless({NoPieceType, PromotionTypes[p]}, {});
    exits.queenVsPromoted[p] = solvePawnless({QueenType, PromotionTypes[p]},
                                             {&exits.queenVsKing, &exits.kingVsPromoted[p]});
  }
}

}  // namespace

std::vector<Outcome> solveKqkp(const std::vector<Outcome>& kpk) {
  ExitTables exits;
  exits.kpk = &kpk;
  solveExitTables(exits);
  std::vector<Outcome> outcomes(2 * KqkpHalfBits);
  const Square pawns[2] = {makeSquare(0, 1), makeSquare(2, 1)};
  for (int half = 0; half < 2; ++half) {
    const KqkpGame game{pawns[half], &exits};
    const std::vector<Value> values = solveRetrograde(game);
    for (uint32_t i = 0; i < PositionsPerPawn; ++i) {
      const Men men = menAt(game, i);
      if (men.blackKing < 32)
        outcomes[half * KqkpHalfBits +
                 kqkpIndex(men.whiteKing, men.blackKing, men.whitePiece, men.sideToMove)] =
            outcomeOf(values[i], men.sideToMove);
    }
  }
  return outcomes;
}
