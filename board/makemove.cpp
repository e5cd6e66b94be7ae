// Make and unmake of moves and null moves, the attack computation and the
// draw test.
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

// Takes the captured piece `code` of colour Them off `square`, with every sum and key.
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

template <int Us>
void makeMoveFor(Position& p, Move m, PlyState& st) {
  constexpr int Them = 1 - Us;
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
  st.move = m;

  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  const int* castleMask = p.castling.castleMask;
  int rights = st.castling & castleMask[from] & castleMask[to];
  if (int removed = st.castling ^ rights) {
    st.key ^= castleKeys[removed];
    st.pawnKey ^= castleKeys[removed];
    st.castling = rights;
  }
  const uint64_t d = pieceKeys[piece][from] ^ pieceKeys[piece][to];

  if (!isSpecial(m)) {
    st.key = ~st.key ^ d;
    if (captured) removeCaptured<Them>(p, st, captured, to);
    p.board[from] = 0;
    p.board[to] = piece;
    st.psq += psqTable[piece][to] - psqTable[piece][from];
    const Bitboard fromTo = squareBit[from] | squareBit[to];
    p.pieces[piece] ^= fromTo;
    p.pieces[Us] ^= fromTo;
    if (piece > 5) {
      int slot = p.listSlot[from];
      p.listSlot[to] = int8_t(slot);
      p.pieceList[slot] = int8_t(to);
    } else if (piece <= BlackPawn) {
      st.pawnKey ^= d;
      st.rule50 = 0;
      if ((from ^ to) == 16 && (p.pieces[ColourTraits<Them>::Pawn] & epAdjacent[to])) {
        st.epSquare = to - ColourTraits<Us>::Up;
        st.key ^= epKeys[st.epSquare & 7];
      }
    } else {
      st.pawnKey ^= d;
      p.kingSquare[Us] = to;
    }
  } else if (isCastle(m)) {
    const CastleRecord& r = p.castling.castleRecords[Us * 2 + (to < from)];
    p.board[from] = 0;
    p.board[to] = 0;
    p.board[r.kingTarget] = piece;
    p.board[r.rookTarget] = r.rookCode;
    p.kingSquare[Us] = r.kingTarget;
    p.pieces[piece] ^= r.kingMoveMask;
    p.pieces[r.rookCode] ^= r.rookMoveMask;
    p.pieces[Us] ^= r.kingMoveMask ^ r.rookMoveMask;
    st.psq += r.psqDelta;
    st.pawnKey ^= pieceKeys[piece][from] ^ pieceKeys[piece][r.kingTarget];
    st.key ^= r.keyDelta;
    int slot = p.listSlot[to];
    p.pieceList[slot] = int8_t(r.rookTarget);
    p.listSlot[r.rookTarget] = int8_t(slot);
    p.listSlot[r.kingTarget] = 0;
  } else if (PieceCode promoted = movePromotion(m)) {
    st.rule50 = 0;
    st.pawnKey ^= pieceKeys[piece][from];
    st.key = ~st.key;
    if (captured) removeCaptured<Them>(p, st, captured, to);
    p.board[from] = 0;
    p.pieces[piece] ^= squareBit[from];
    p.pieces[Us] ^= squareBit[from];
    st.key ^= pieceKeys[piece][from];
    st.psq -= psqTable[piece][from];
    st.materialKey ^= uint32_t(pieceKeys[piece][p.pieceCount[piece]]);
    --p.pieceCount[piece];
    st.phase -= phaseWeight[piece];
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
    st.material[Us] += pieceValue[promoted] - pieceValue[piece];
    if (pieceType(promoted) == BishopType)
      st.bishopColours |= (squareBit[to] & DarkSquares) ? ColourTraits<Us>::DarkBishops : ColourTraits<Us>::LightBishops;
  } else {  // en passant
    const PieceCode victim = piece ^ 1;
    const Square q = to - ColourTraits<Us>::Up;
    st.rule50 = 0;
    p.board[from] = 0;
    p.board[to] = piece;
    st.psq += psqTable[piece][to] - psqTable[piece][from];
    const Bitboard fromTo = squareBit[from] | squareBit[to];
    p.pieces[piece] ^= fromTo;
    p.pieces[Us] ^= fromTo;
    p.board[q] = 0;
    p.pieces[victim] ^= squareBit[q];
    p.pieces[Them] ^= squareBit[q];
    st.material[Them] -= pieceValue[victim];
    st.key ^= pieceKeys[victim][q];
    st.psq -= psqTable[victim][q];
    st.materialKey ^= uint32_t(pieceKeys[victim][p.pieceCount[victim]]);
    --p.pieceCount[victim];
    st.phase -= phaseWeight[victim];
    st.key = ~st.key ^ d;
    st.pawnKey ^= pieceKeys[victim][q] ^ d;
  }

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

template <int Us>
void unmakeMoveFor(Position& p, Move m) {
  constexpr int Them = 1 - Us;
  p.state = p.state->previous;
  --p.historyCount;
  --p.ply;
  p.sideToMove = Us;
  p.opponent = Them;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  p.board[from] = piece;

  if (!isSpecial(m)) {
    const Bitboard fromTo = squareBit[from] | squareBit[to];
    p.pieces[piece] ^= fromTo;
    p.pieces[Us] ^= fromTo;
    p.board[to] = captured;
    if (piece > 5) {
      int slot = p.listSlot[to];
      p.listSlot[from] = int8_t(slot);
      p.pieceList[slot] = int8_t(from);
    } else if (piece == ColourTraits<Us>::King) {
      p.kingSquare[Us] = from;
    }
    if (captured) {
      p.pieces[captured] |= squareBit[to];
      p.pieces[Them] |= squareBit[to];
      if (captured > 5) {
        ++p.pieceCount[Them];
        appendToList(p, captured, to);
      } else {
        p.listSlot[to] = 0;
      }
      ++p.pieceCount[captured];
    }
  } else if (isCastle(m)) {
    const CastleRecord& r = p.castling.castleRecords[Us * 2 + (to < from)];
    p.board[r.kingTarget] = 0;
    p.board[r.rookTarget] = 0;
    p.board[to] = r.rookCode;
    p.board[from] = piece;
    p.kingSquare[Us] = from;
    p.pieces[piece] ^= r.kingMoveMask;
    p.pieces[r.rookCode] ^= r.rookMoveMask;
    p.pieces[Us] ^= r.kingMoveMask ^ r.rookMoveMask;
    int slot = p.listSlot[r.rookTarget];
    p.pieceList[slot] = int8_t(to);
    p.listSlot[to] = int8_t(slot);
    p.listSlot[from] = 0;
  } else if (PieceCode promoted = movePromotion(m)) {
    --p.pieceCount[promoted];
    --p.pieceCount[Us];
    p.pieces[promoted] ^= squareBit[to];
    p.pieces[piece] |= squareBit[from];
    p.pieces[Us] ^= squareBit[from] | squareBit[to];
    ++p.pieceCount[piece];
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
  } else {  // en passant
    const PieceCode victim = piece ^ 1;
    const Square q = to - ColourTraits<Us>::Up;
    p.board[to] = 0;
    const Bitboard fromTo = squareBit[from] | squareBit[to];
    p.pieces[piece] ^= fromTo;
    p.pieces[Us] ^= fromTo;
    p.board[q] = victim;
    p.pieces[victim] |= squareBit[q];
    p.pieces[Them] |= squareBit[q];
    p.listSlot[q] = 0;
    p.listSlot[from] = 0;
    ++p.pieceCount[victim];
  }
  p.pieces[OccupiedIndex] = p.pieces[White] | p.pieces[Black];
  p.pieces[EmptyIndex] = ~p.pieces[OccupiedIndex];
}

// Attacks of one colour's knights and sliders, added to `attacks`.
template <int C>
Bitboard pieceAttacksOf(const Position& p) {
  const Bitboard occ = p.pieces[OccupiedIndex];
  Bitboard result = 0;
  using T = ColourTraits<C>;
  for (Bitboard b = p.pieces[T::Knight]; b;) result |= knightAttackTable[popLowest(b)];
  for (Bitboard b = p.pieces[T::Bishop] | p.pieces[T::Queen]; b;) result |= bishopAttacksFrom(popLowest(b), occ);
  for (Bitboard b = p.pieces[T::Rook] | p.pieces[T::Queen]; b;) result |= rookAttacksFrom(popLowest(b), occ);
  return result;
}

// Pieces standing alone between a slider of colour C and the enemy king.
template <int C>
void findBlockers(const Position& p, PlyState& st) {
  constexpr int Enemy = 1 - C;
  const Square king = p.kingSquare[Enemy];
  const Bitboard occ = p.pieces[OccupiedIndex];
  using T = ColourTraits<C>;
  const Bitboard queens = p.pieces[T::Queen];
  Bitboard sliders = ((p.pieces[T::Bishop] | queens) & bishopPseudo[king]) | ((p.pieces[T::Rook] | queens) & rookPseudo[king]);
  while (sliders) {
    Square s = popLowest(sliders);
    Bitboard inBetween = between[king][s] & occ;
    if (!inBetween) {
      if (C != p.sideToMove) st.checkers |= squareBit[s];
    } else if (!hasMoreThanOne(inBetween)) {
      st.blockers[C] |= inBetween;
      st.pinner[C][lowestSquare(inBetween)] = int8_t(s);
    }
  }
}

template <int Us>
void computeAttacksFor(Position& p) {
  constexpr int Them = 1 - Us;
  PlyState& st = *p.state;
  const Square ourKing = p.kingSquare[Us];
  st.blockers[0] = st.blockers[1] = 0;
  st.attacks[White] = kingAttackTable[p.kingSquare[White]] | whitePawnAttacksOf(p.pieces[WhitePawn]) |
                      pieceAttacksOf<White>(p);
  st.attacks[Black] = kingAttackTable[p.kingSquare[Black]] | blackPawnAttacksOf(p.pieces[BlackPawn]) |
                      pieceAttacksOf<Black>(p);
  st.checkers = (pawnAttackTable[Us][ourKing] & p.pieces[ColourTraits<Them>::Pawn]) |
                (knightAttackTable[ourKing] & p.pieces[ColourTraits<Them>::Knight]);
  findBlockers<Them>(p, st);
  findBlockers<Us>(p, st);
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

void makeNullMove(Position& p, PlyState& st) {
  PlyState& prev = *p.state;
  std::memcpy(static_cast<void*>(&st), &prev, PlyStateCopiedBytes);
  st.previous = &prev;
  p.state = &st;
  p.keyHistory[p.historyCount++] = st.key;
  ++p.ply;
  ++st.rule50;
  st.move = 0;
  st.key = ~st.key;
  if (st.epSquare != NoSquare) {
    st.key ^= epKeys[st.epSquare & 7];
    st.epSquare = NoSquare;
  }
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

void computeAttacks(Position& p) {
  if (p.sideToMove == White) computeAttacksFor<White>(p);
  else computeAttacksFor<Black>(p);
}
