// Make and unmake of moves and null moves, and the draw test.
//
// Make is incremental and pushes a record: the fields that survive a move
// (keys, sums, castling, clocks) are copied from the previous record in one
// block and then adjusted, so unmake only has to step back to the previous
// record and undo the board array, the square sets, the counts and the
// piece lists. The attack data are not made incrementally: the evaluation
// (or computeAttacks) fills them for the new record.
#include "board/makemove.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/keys.h"
#include "board/legality.h"

namespace {

void removeFromList(Position& p, Square square) {
  int slot = p.listSlot[square];
  int8_t next;
  do {
    next = p.pieceList[slot + 1];
    p.pieceList[slot] = next;
    if (next >= 0) p.listSlot[next] = int8_t(slot);
    ++slot;
  } while (next >= 0);
}

void appendToList(Position& p, PieceCode code, Square square) {
  int slot = listBase[code] + p.pieceCount[code];
  p.pieceList[slot] = int8_t(square);
  p.listSlot[square] = int8_t(slot);
}

// Pushes `st` as the new current record: the surviving fields copied, the
// old key into the repetition history, the clocks on, the en-passant square
// (and its key) gone.
void pushRecord(Position& p, PlyState& st) {
  PlyState& prev = *p.state;
  std::memcpy(static_cast<void*>(&st), &prev, PlyStateCopiedBytes);
  st.previous = &prev;
  p.state = &st;
  p.keyHistory[p.historyCount++] = st.key;
  ++p.ply;
  ++st.rule50;
  if (st.epSquare != NoSquare) {
    st.key ^= epKeys[st.epSquare & 7];
    st.epSquare = NoSquare;
  }
}

// Takes the captured piece `code` of colour Them off `square`, with every sum
// and key; the board square itself is the caller's.
template <int Them>
void removeCaptured(Position& p, PlyState& st, PieceCode code, Square square) {
  st.rule50 = 0;
  p.pieces[code] ^= squareBit[square];
  p.pieces[Them] ^= squareBit[square];
  st.psq -= psqTable[code][square];
  st.materialKey ^= uint32_t(pieceKeys[code][p.pieceCount[code]]);
  --p.pieceCount[code];
  st.material[Them] -= pieceValue[code];
  st.phase -= phaseWeight[code];
  st.key ^= pieceKeys[code][square];
  if (code <= BlackPawn) {
    st.pawnKey ^= pieceKeys[code][square];
    return;
  }
  --p.pieceCount[Them];
  removeFromList(p, square);
  if (pieceType(code) == BishopType) {
    if (!(p.pieces[code] & LightSquares)) st.bishopColours &= ~ColourTraits<Them>::LightBishops;
    if (!(p.pieces[code] & DarkSquares)) st.bishopColours &= ~ColourTraits<Them>::DarkBishops;
  }
}

// The mover's own step: board, square sets and piece-square sum.
template <int Us>
void stepPiece(Position& p, PlyState& st, PieceCode piece, Square from, Square to) {
  p.board[from] = 0;
  p.board[to] = piece;
  st.psq += psqTable[piece][to] - psqTable[piece][from];
  const Bitboard fromTo = squareBit[from] | squareBit[to];
  p.pieces[piece] ^= fromTo;
  p.pieces[Us] ^= fromTo;
}

// A move without a special flag, capture or not. A double push records its
// en-passant square only when an enemy pawn stands beside it to use it.
template <int Us>
void makePlainMove(Position& p, PlyState& st, Move m, uint64_t keyDelta) {
  using T = ColourTraits<Us>;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  st.key = ~st.key ^ keyDelta;
  // The victim leaves its list slot before the mover takes the square's.
  if (captured) removeCaptured<T::Them>(p, st, captured, to);
  stepPiece<Us>(p, st, piece, from, to);
  if (piece >= WhiteKnight) {
    const int slot = p.listSlot[from];
    p.listSlot[to] = int8_t(slot);
    p.pieceList[slot] = int8_t(to);
  } else if (piece <= BlackPawn) {
    st.pawnKey ^= keyDelta;
    st.rule50 = 0;
    if ((from ^ to) == 16 && (p.pieces[T::TheirPawn] & epAdjacent[to])) {
      st.epSquare = to - T::Up;
      st.key ^= epKeys[st.epSquare & 7];
    }
  } else {
    st.pawnKey ^= keyDelta;
    p.kingSquare[Us] = to;
  }
}

// Castling is encoded as the king taking its own rook; the precomputed record
// moves both (their squares may overlap in Chess960) with XOR masks.
template <int Us>
void makeCastling(Position& p, PlyState& st, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode king = movePiece(m);
  const CastleRecord& r = p.castling.castleRecords[Us * 2 + (to < from)];
  p.board[from] = 0;
  p.board[to] = 0;
  p.board[r.kingTarget] = king;
  p.board[r.rookTarget] = r.rookCode;
  p.kingSquare[Us] = r.kingTarget;
  p.pieces[king] ^= r.kingMoveMask;
  p.pieces[r.rookCode] ^= r.rookMoveMask;
  p.pieces[Us] ^= r.kingMoveMask ^ r.rookMoveMask;
  st.psq += r.psqDelta;
  st.pawnKey ^= pieceKeys[king][from] ^ pieceKeys[king][r.kingTarget];
  st.key ^= r.keyDelta;
  const int slot = p.listSlot[to];
  p.pieceList[slot] = int8_t(r.rookTarget);
  p.listSlot[r.rookTarget] = int8_t(slot);
  p.listSlot[r.kingTarget] = 0;
}

template <int Us>
void makePromotion(Position& p, PlyState& st, Move m) {
  using T = ColourTraits<Us>;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode pawn = movePiece(m), captured = moveCaptured(m), promoted = movePromotion(m);
  st.rule50 = 0;
  st.pawnKey ^= pieceKeys[pawn][from];
  st.key = ~st.key;
  if (captured) removeCaptured<T::Them>(p, st, captured, to);
  p.board[from] = 0;
  p.pieces[pawn] ^= squareBit[from];
  p.pieces[Us] ^= squareBit[from];
  st.key ^= pieceKeys[pawn][from];
  st.psq -= psqTable[pawn][from];
  st.materialKey ^= uint32_t(pieceKeys[pawn][p.pieceCount[pawn]]);
  --p.pieceCount[pawn];
  st.phase -= phaseWeight[pawn];
  appendToList(p, promoted, to);
  p.board[to] = promoted;
  p.pieces[promoted] ^= squareBit[to];
  p.pieces[Us] ^= squareBit[to];
  st.key ^= pieceKeys[promoted][to];
  st.psq += psqTable[promoted][to];
  ++p.pieceCount[promoted];
  st.materialKey ^= uint32_t(pieceKeys[promoted][p.pieceCount[promoted]]);
  st.phase += phaseWeight[promoted];
  ++p.pieceCount[Us];
  st.material[Us] += pieceValue[promoted] - pieceValue[pawn];
  if (pieceType(promoted) == BishopType)
    st.bishopColours |= (squareBit[to] & DarkSquares) ? T::DarkBishops : T::LightBishops;
}

// En passant: a pawn step, and the victim taken from beside the destination.
template <int Us>
void makeEnPassant(Position& p, PlyState& st, Move m, uint64_t keyDelta) {
  using T = ColourTraits<Us>;
  const PieceCode pawn = movePiece(m);
  const Square to = moveTo(m), victimSquare = to - T::Up;
  st.key = ~st.key ^ keyDelta;
  st.pawnKey ^= keyDelta;
  stepPiece<Us>(p, st, pawn, moveFrom(m), to);
  removeCaptured<T::Them>(p, st, pawn ^ 1, victimSquare);
  p.board[victimSquare] = 0;
}

template <int Us>
void makeMoveFor(Position& p, Move m, PlyState& st) {
  constexpr int Them = 1 - Us;
  pushRecord(p, st);
  st.move = m;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m);
  const int* castleMask = p.castling.castleMask;
  const int rights = st.castling & castleMask[from] & castleMask[to];
  if (int removed = st.castling ^ rights) {
    st.key ^= castleKeys[removed];
    st.pawnKey ^= castleKeys[removed];
    st.castling = rights;
  }
  const uint64_t keyDelta = pieceKeys[piece][from] ^ pieceKeys[piece][to];
  if (!isSpecial(m)) makePlainMove<Us>(p, st, m, keyDelta);
  else if (isCastle(m)) makeCastling<Us>(p, st, m);
  else if (movePromotion(m)) makePromotion<Us>(p, st, m);
  else makeEnPassant<Us>(p, st, m, keyDelta);

  p.pieces[OccupiedIndex] = p.pieces[White] | p.pieces[Black];
  p.pieces[EmptyIndex] = ~p.pieces[OccupiedIndex];
  p.sideToMove = Them;
  p.opponent = Us;
  st.evalFlags = 0;
  if (isDrawn(p)) {
    st.evalFlags = EvalDrawn;
    st.eval = -p.drawScore[Them];
  }
}

// Unmake only restores what lives outside the records; the steps mirror make's.
template <int Us>
void unmakePlainMove(Position& p, Move m) {
  constexpr int Them = 1 - Us;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  const Bitboard fromTo = squareBit[from] | squareBit[to];
  p.pieces[piece] ^= fromTo;
  p.pieces[Us] ^= fromTo;
  p.board[to] = captured;
  if (piece >= WhiteKnight) {
    const int slot = p.listSlot[to];
    p.listSlot[from] = int8_t(slot);
    p.pieceList[slot] = int8_t(from);
  } else if (piece == ColourTraits<Us>::King) {
    p.kingSquare[Us] = from;
  }
  if (!captured) return;
  p.pieces[captured] |= squareBit[to];
  p.pieces[Them] |= squareBit[to];
  if (captured >= WhiteKnight) {
    ++p.pieceCount[Them];
    appendToList(p, captured, to);
  } else {
    p.listSlot[to] = 0;
  }
  ++p.pieceCount[captured];
}

template <int Us>
void unmakeCastling(Position& p, Move m) {
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode king = movePiece(m);
  const CastleRecord& r = p.castling.castleRecords[Us * 2 + (to < from)];
  p.board[r.kingTarget] = 0;
  p.board[r.rookTarget] = 0;
  p.board[to] = r.rookCode;
  p.board[from] = king;
  p.kingSquare[Us] = from;
  p.pieces[king] ^= r.kingMoveMask;
  p.pieces[r.rookCode] ^= r.rookMoveMask;
  p.pieces[Us] ^= r.kingMoveMask ^ r.rookMoveMask;
  const int slot = p.listSlot[r.rookTarget];
  p.pieceList[slot] = int8_t(to);
  p.listSlot[to] = int8_t(slot);
  p.listSlot[from] = 0;
}

template <int Us>
void unmakePromotion(Position& p, Move m) {
  constexpr int Them = 1 - Us;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode pawn = movePiece(m), captured = moveCaptured(m), promoted = movePromotion(m);
  --p.pieceCount[promoted];
  --p.pieceCount[Us];
  p.pieces[promoted] ^= squareBit[to];
  p.pieces[pawn] |= squareBit[from];
  p.pieces[Us] ^= squareBit[from] | squareBit[to];
  ++p.pieceCount[pawn];
  removeFromList(p, to);
  p.listSlot[from] = 0;
  p.board[to] = captured;
  if (captured) {
    p.pieces[captured] |= squareBit[to];
    p.pieces[Them] |= squareBit[to];
    appendToList(p, captured, to);
    ++p.pieceCount[captured];
    ++p.pieceCount[Them];
  } else {
    p.listSlot[to] = 0;
  }
}

template <int Us>
void unmakeEnPassant(Position& p, Move m) {
  using T = ColourTraits<Us>;
  const Square from = moveFrom(m), to = moveTo(m), victimSquare = to - T::Up;
  const PieceCode pawn = movePiece(m);
  p.board[to] = 0;
  const Bitboard fromTo = squareBit[from] | squareBit[to];
  p.pieces[pawn] ^= fromTo;
  p.pieces[Us] ^= fromTo;
  p.board[victimSquare] = T::TheirPawn;
  p.pieces[T::TheirPawn] |= squareBit[victimSquare];
  p.pieces[T::Them] |= squareBit[victimSquare];
  p.listSlot[victimSquare] = 0;
  p.listSlot[from] = 0;
  ++p.pieceCount[T::TheirPawn];
}

template <int Us>
void unmakeMoveFor(Position& p, Move m) {
  p.state = p.state->previous;
  --p.historyCount;
  --p.ply;
  p.sideToMove = Us;
  p.opponent = 1 - Us;
  p.board[moveFrom(m)] = movePiece(m);
  if (!isSpecial(m)) unmakePlainMove<Us>(p, m);
  else if (isCastle(m)) unmakeCastling<Us>(p, m);
  else if (movePromotion(m)) unmakePromotion<Us>(p, m);
  else unmakeEnPassant<Us>(p, m);
  p.pieces[OccupiedIndex] = p.pieces[White] | p.pieces[Black];
  p.pieces[EmptyIndex] = ~p.pieces[OccupiedIndex];
}

}  // namespace

bool isDrawn(const Position& p) {
  const PlyState& st = *p.state;
  if (st.rule50 >= 100) return true;
  int reach = st.rule50 < p.historyCount ? st.rule50 : p.historyCount;
  for (int back = 4; back <= reach; back += 2)
    if (p.keyHistory[p.historyCount - back] == st.key) return true;
  return false;
}

void makeMove(Position& p, Move m, PlyState& st) {
  assert(isPseudoLegal(p, m));
  if (p.sideToMove == White) makeMoveFor<White>(p, m, st);
  else makeMoveFor<Black>(p, m, st);
  assert(isConsistent(p));
}

void unmakeMove(Position& p, Move m) {
  assert(p.state->move == m);
  if (p.sideToMove == White) unmakeMoveFor<Black>(p, m);
  else unmakeMoveFor<White>(p, m);
  assert(isConsistent(p));
}

// The null move passes: the key changes side, and the evaluation's
// by-products carry over, as nothing on the board moved.
void makeNullMove(Position& p, PlyState& st) {
  PlyState& prev = *p.state;
  pushRecord(p, st);
  st.move = 0;
  st.key = ~st.key;
  st.lazyCount = prev.lazyCount;
  st.evalWhite = prev.evalWhite;
  st.evalFlags = prev.evalFlags;
  st.gamePhase = prev.gamePhase;
  st.tempo = prev.tempo;
  st.eval = -(prev.eval + prev.tempo);
  std::swap(p.sideToMove, p.opponent);
  st.attacks[0] = prev.attacks[0];
  st.attacks[1] = prev.attacks[1];
  st.blockers[0] = prev.blockers[0];
  st.blockers[1] = prev.blockers[1];
  st.kingThreat[0] = prev.kingThreat[0];
  st.kingThreat[1] = prev.kingThreat[1];
  st.checkers = 0;
  if (st.blockers[0] | st.blockers[1]) std::memcpy(st.pinner, prev.pinner, sizeof st.pinner);
  if (isDrawn(p)) {
    st.evalFlags |= EvalDrawn;
    st.eval = -p.drawScore[p.sideToMove];
  }
  assert(isConsistent(p));
}

void unmakeNullMove(Position& p) {
  assert(p.state->move == 0);
  p.state = p.state->previous;
  --p.historyCount;
  --p.ply;
  std::swap(p.sideToMove, p.opponent);
  assert(isConsistent(p));
}

