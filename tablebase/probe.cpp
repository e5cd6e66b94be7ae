// The two probes, and the scores and moves made of their answers.
#include <mutex>

#include "board/bitops.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "tablebase/library_state.h"
#include "tablebase/tablebase.h"

namespace {

// Debian's build of the library answers concurrent probes wrongly now and
// then, and reports success: every probe goes through this one lock. A
// probe takes about a microsecond, so the searching threads lose little.
std::mutex probeLock;

// The engine's castling bits (1 White short, 2 Black short, 4 White long,
// 8 Black long) in the library's (8, 2, 4, 1).
constexpr unsigned castlingToLibrary(int castling) {
  return (castling & WhiteShort ? TbWhiteShort : 0) | (castling & BlackShort ? TbBlackShort : 0) |
         (castling & WhiteLong ? TbWhiteLong : 0) | (castling & BlackLong ? TbBlackLong : 0);
}

constexpr unsigned char pieceToLibrary[8] = {0, 1, 6, 2, 3, 4, 5, 0};  // by engine piece type

struct LibraryPosition {
  unsigned side = 0;
  unsigned epSquare = TbNoSquare;
  unsigned castling = 0;
  unsigned squares[2][17];
  unsigned char pieces[2][17];
};

// Both colours' men in ascending square order; false when a side has more
// than the lists hold (no tablebase has that many).
bool convert(const Position& p, LibraryPosition& out) {
  out.side = unsigned(p.sideToMove);
  out.epSquare = unsigned(p.state->epSquare);
  out.castling = castlingToLibrary(p.state->castling);
  for (int colour = White; colour <= Black; ++colour) {
    Bitboard men = p.pieces[colour];
    if (popCount(men) > 16) return false;
    int n = 0;
    while (men) {
      const Square s = popLowest(men);
      out.squares[colour][n] = unsigned(s);
      out.pieces[colour][n++] = pieceToLibrary[pieceType(p.board[s])];
    }
    out.squares[colour][n] = TbNoSquare;
    out.pieces[colour][n] = 0;
  }
  return true;
}

bool isAnswer(unsigned result) { return result <= unsigned(TbBlackMates); }

int sign(int side) { return side == White ? 1 : -1; }

}  // namespace

bool probeWdl(const Position& position, int& result) {
  LibraryPosition lp;
  if (!tablebasesLoaded || !convert(position, lp)) return false;
  unsigned code = ~0u;
  int ok;
  {
    std::lock_guard<std::mutex> guard(probeLock);
    ok = tablebaseLibrary.tb_probe_WDL_hard(lp.side, lp.epSquare, lp.castling, lp.squares[White],
                                            lp.squares[Black], lp.pieces[White], lp.pieces[Black],
                                            &code);
  }
  if (!ok || !isAnswer(code)) return false;
  result = int(code);
  return true;
}

bool probeDtm(const Position& position, int& result, int& plies) {
  LibraryPosition lp;
  if (!tablebasesLoaded || !convert(position, lp)) return false;
  unsigned code = ~0u, distance = 0;
  int ok;
  {
    std::lock_guard<std::mutex> guard(probeLock);
    ok = tablebaseLibrary.tb_probe_hard(lp.side, lp.epSquare, lp.castling, lp.squares[White],
                                        lp.squares[Black], lp.pieces[White], lp.pieces[Black],
                                        &code, &distance);
  }
  // A distance beyond any real mate would wrap the scores made of it.
  if (!ok || !isAnswer(code) || distance > 1000) return false;
  result = int(code);
  plies = int(distance);
  return true;
}

int tablebasePositionValue(const Position& position, int result, int plies) {
  const int value = result == TbDraw          ? 0
                    : result == TbWhiteMates ? MateScore - plies
                    : result == TbBlackMates ? plies - MateScore
                                             : -MateScore;
  return value * sign(position.sideToMove);
}

int tablebaseMoveValue(const Position& afterMove, int result, int plies) {
  const int s = sign(afterMove.sideToMove);
  if (result == TbDraw) return 0;
  if (result == TbWhiteMates) return (plies - (MateScore - 1)) * s;
  if (result == TbBlackMates) return ((MateScore - 1) - plies) * s;
  return -MateScore;
}

bool scoreRootMove(const Position& afterMove, int& score) {
  int result, plies;
  if (!tablebasesLoaded || popCount(occupied(afterMove)) > tbMaxPieces ||
      !probeDtm(afterMove, result, plies))
    return false;
  score = tablebaseMoveValue(afterMove, result, plies);
  return true;
}

int tablebaseValueOfMove(Position& position, Move move, PlyState& scratch) {
  makeMove(position, move, scratch);
  int result, plies;
  const int value =
      probeDtm(position, result, plies) ? tablebaseMoveValue(position, result, plies) : -MateScore;
  unmakeMove(position, move);
  return value;
}

Move bestTablebaseMove(Position& position, PlyState& scratch) {
  MoveEntry legal[MaxMoves];
  const int count = generateLegal(position, legal);
  Move best = 0;
  int bestValue = -MateScore;
  for (int i = 0; i < count; ++i) {
    const Move move = legal[i].move;
    const int value = tablebaseValueOfMove(position, move, scratch);
    if (value > bestValue) {
      bestValue = value;
      best = move;
    }
  }
  return best;
}
