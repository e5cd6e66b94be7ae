// Extensions of the deep searches, the null-move reduction and safety test,
// threat defences, and the tablebase probe inside the tree.
#include "search/extensions.h"

#include <algorithm>
#include <cmath>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/see.h"
#include "search/threads.h"
#include "search/tt.h"
#include "tablebase/tablebase.h"

namespace {

// Relative ranks (the own back rank is 0) of a passed pawn's destination.
constexpr int FourthRank = 3, FifthRank = 4, SixthRank = 5, SeventhRank = 6;

// The null-move reduction, in 256ths of a half-ply (the shift): the excess
// over beta, floored, enters by its square root, scaled and shifted, beside
// a share per half-ply and a base.
constexpr int NullExcessFloor = 600;
constexpr float NullExcessScale = 180.0f;
constexpr int NullExcessShift = 3, NullReductionPerDepth = 40, NullReductionBase = 768;
constexpr int NullReductionShift = 8;

// Piece values by type for the threat defences (the king above all): a
// capture by a piece worth at least its victim is met by covering the square.
constexpr int threatPieceValue[8] = {0, 1, 99, 3, 3, 5, 9, 0};

// Facts about the move just made (ss->move), seen from the position after it.
struct MadeMove {
  Move move;
  int mover;          // colour that made the move
  bool capture;       // anything captured, en passant included
  bool lastPiece;     // a piece was captured and no piece of either side is left
  bool check;         // the new side to move is in check
  int passedRank;     // relative rank of a passed pawn's destination, -1 if none
};

MadeMove describe(const SearchThread& t, const SearchStack* ss) {
  const Position& p = t.position;
  const PlyState& st = *p.state;
  MadeMove m;
  m.move = ss->move;
  m.mover = p.opponent;
  const PieceCode captured = moveCaptured(m.move);
  m.capture = captured != 0;
  m.lastPiece = captured > BlackKing && p.pieceCount[White] + p.pieceCount[Black] == 0;
  m.check = st.checkers != 0;
  m.passedRank = -1;
  if (pieceType(movePiece(m.move)) == PawnType) {
    const Square to = moveTo(m.move);
    if (!(passedMask[m.mover][to] & p.pieces[makePiece(PawnType, p.sideToMove)]))
      m.passedRank = m.mover == White ? rankOf(to) : 7 - rankOf(to);
  }
  return m;
}

// The phase of the node the move was made from.
int nodePhase(const SearchThread& t) { return t.position.state->previous->gamePhase; }

}  // namespace

int extensionPV(const SearchThread& t, const SearchStack* ss) {
  const MadeMove m = describe(t, ss);
  if (m.lastPiece) return OnePly;
  if (m.passedRank == FourthRank || m.passedRank == FifthRank) return 1;
  if (m.passedRank == SixthRank || m.passedRank == SeventhRank) return OnePly;
  if (m.capture || m.check) return 1;
  const PlyState& st = *t.position.state;
  const int them = t.position.sideToMove;
  if (st.kingThreat[them] > ss->threat[them] ||
      (ss->inCheck && st.previous->gamePhase >= EvasionExtensionPhase))
    return 1;
  return 0;
}

int extensionCut(const SearchThread& t, const SearchStack* ss) {
  const MadeMove m = describe(t, ss);
  if (m.lastPiece || m.check) return 1;
  if (ss->inCheck) return nodePhase(t) >= EvasionExtensionPhase ? 1 : 0;
  const bool hashMove = m.move == ss->hashMove;
  if (m.passedRank >= (hashMove ? FourthRank : SixthRank)) return 1;
  const Move previous = ss[-1].move;
  if (hashMove && m.capture && moveCaptured(previous) && moveTo(previous) == moveTo(m.move))
    return 1;
  return 0;
}

int extensionAll(const SearchThread& t, const SearchStack* ss) {
  const MadeMove m = describe(t, ss);
  if (m.lastPiece || m.check) return 1;
  if (ss->inCheck) return nodePhase(t) >= EvasionExtensionPhase ? 1 : 0;
  return m.passedRank >= SixthRank ? 1 : 0;
}

int nullMoveReduction(int depth, int excess) {
  const int t = int(std::sqrt(float(std::max(excess, NullExcessFloor))) * NullExcessScale);
  return ((t >> NullExcessShift) + NullReductionPerDepth * depth + NullReductionBase) >>
         NullReductionShift;
}

bool hasTwoMobileUnits(const Position& position) { return !fewSafeMovers(position); }

bool isThreatDefence(const Position& p, Move move, Move threat) {
  if (!threat) return false;
  if (moveFrom(move) == moveTo(threat)) return true;
  const PieceCode threatMover = movePiece(threat), victim = moveCaptured(threat);
  if (victim && threatPieceValue[pieceType(threatMover)] >= threatPieceValue[pieceType(victim)])
    return pieceAttacksSquare(p, movePiece(move), moveTo(move), moveTo(threat));
  const int type = pieceType(threatMover);
  if (type < BishopType || type > QueenType) return false;
  return (between[moveFrom(threat)][moveTo(threat)] & squareBit[moveTo(move)]) && seeGood(p, move);
}

bool probeTablebaseInSearch(SearchThread& t, int alpha, int beta, int& value) {
  const Position& pos = t.position;
  int result;
  if (!probeWdl(pos, result)) return false;
  t.tbHits.store(t.tbHits.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  const uint64_t key = pos.state->key;
  const int ply = pos.ply;
  if (result == TbDraw) {
    value = 0;
    storeExact(key, TablebaseDepth, 0, ply, 0);
    return true;
  }
  // A bound does when the window lies far from mate scores; the exact
  // distance costs a second probe.
  const bool wins = (result == TbWhiteMates) == (pos.sideToMove == White);
  if (wins && beta < DecidedScore) {
    value = MateBound;
    storeLower(key, TablebaseDepth, MateBound, ply, 0);
    return true;
  }
  if (!wins && alpha >= -DecidedScore) {
    value = -MateBound;
    storeUpper(key, TablebaseDepth, -MateBound, ply);
    return true;
  }
  int distanceResult, plies;
  if (!probeDtm(pos, distanceResult, plies) || distanceResult != result) return false;
  value = wins ? MateScore - ply - plies : ply + plies - MateScore;
  storeExact(key, TablebaseDepth, value, ply, 0);
  return true;
}
