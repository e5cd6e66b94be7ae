// Position setup: clearing, validation and the derived fields, castling data,
// keys from scratch, and copying a position into a search thread.
#include "board/position.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/makemove.h"

const char pieceLetters[15] = "  PpKkNnBbRrQq";
uint8_t letterToPiece[256];

namespace {
void computeAttacksOnly(Position& position) { computeAttacks(position); }
SetupEvaluator setupEvaluator = computeAttacksOnly;
}  // namespace

void installSetupEvaluator(SetupEvaluator evaluator) { setupEvaluator = evaluator; }
void evaluateSetUpPosition(Position& position) { setupEvaluator(position); }

void initLetterToPiece() {
  std::memset(letterToPiece, 0, sizeof letterToPiece);
  for (int code = 2; code < 14; ++code) letterToPiece[uint8_t(pieceLetters[code])] = uint8_t(code);
}

void clear(Position& position) {
  std::memset(position.board, 0, sizeof position.board);
  std::memset(position.pieceCount, 0, sizeof position.pieceCount);
  std::memset(position.pieces, 0, sizeof position.pieces);
  for (int colour = 0; colour < 2; ++colour) {
    position.kingFile[colour] = 4;
    position.shortRookFile[colour] = 7;
    position.longRookFile[colour] = 0;
  }
}

void reset(Position& position, PlyState* baseRecord) {
  clear(position);
  std::memset(static_cast<void*>(baseRecord), 0, sizeof *baseRecord);
  position.stateBase = position.state = baseRecord;
  baseRecord->previous = baseRecord;
  position.historyCount = position.ply = position.startPly = 0;
}

uint64_t computeKey(const Position& position) {
  const PlyState& st = *position.state;
  uint64_t key = castleKeys[st.castling] ^ sideKeys[position.sideToMove];
  for (Square s = 0; s < 64; ++s)
    if (position.board[s]) key ^= pieceKeys[position.board[s]][s];
  if (st.epSquare != NoSquare) key ^= epKeys[st.epSquare & 7];
  return key;
}

uint64_t computePawnKey(const Position& position) {
  uint64_t key = castleKeys[position.state->castling];
  for (Square s = 0; s < 64; ++s) {
    int code = position.board[s];
    if (code == WhitePawn || code == BlackPawn) key ^= pieceKeys[code][s];
  }
  key ^= pieceKeys[WhiteKing][position.kingSquare[White]];
  key ^= pieceKeys[BlackKing][position.kingSquare[Black]];
  return key;
}

uint32_t computeMaterialKey(const Position& position) {
  uint32_t key = 0;
  for (int code = 2; code < 14; ++code)
    for (int j = 1; j <= position.pieceCount[code]; ++j) key ^= uint32_t(pieceKeys[code][j]);
  return key;
}

void computeCastlingData(Position& position) {
  CastlingData& data = position.castling;
  for (int& mask : data.castleMask) mask = ~0;
  for (int colour = 0; colour < 2; ++colour) {
    const int rookFiles[2] = {position.shortRookFile[colour], position.longRookFile[colour]};
    int rank = colour == White ? 0 : 7;
    int shortRight = colour == White ? WhiteShort : BlackShort;
    int longRight = colour == White ? WhiteLong : BlackLong;
    data.castleMask[makeSquare(position.longRookFile[colour], rank)] &= ~longRight;
    data.castleMask[makeSquare(position.kingFile[colour], rank)] &= ~(shortRight | longRight);
    data.castleMask[makeSquare(position.shortRookFile[colour], rank)] &= ~shortRight;
    PieceCode king = makePiece(KingType, colour), rook = makePiece(RookType, colour);
    for (int side = 0; side < 2; ++side) {  // 0 short, 1 long
      Square kingStart = makeSquare(position.kingFile[colour], rank);
      Square rookStart = makeSquare(rookFiles[side], rank);
      Square kingTarget = makeSquare(side == 0 ? 6 : 2, rank);
      Square rookTarget = makeSquare(side == 0 ? 5 : 3, rank);
      CastleRecord& record = data.castleRecords[colour * 2 + side];
      record.kingMoveMask = squareBit[kingStart] ^ squareBit[kingTarget];
      record.rookMoveMask = squareBit[rookStart] ^ squareBit[rookTarget];
      record.keyDelta = ~(pieceKeys[king][kingStart] ^ pieceKeys[king][kingTarget] ^
                          pieceKeys[rook][rookStart] ^ pieceKeys[rook][rookTarget]);
      record.psqDelta = psqTable[king][kingTarget] - psqTable[king][kingStart] -
                        psqTable[rook][rookStart] + psqTable[rook][rookTarget];
      record.rookCode = rook;
      record.rookTarget = rookTarget;
      record.kingTarget = kingTarget;
      Bitboard empty = 0, path = 0;
      for (Square s = std::min(kingStart, kingTarget); s <= std::max(kingStart, kingTarget); ++s) {
        empty |= squareBit[s];
        path |= squareBit[s];
      }
      for (Square s = std::min(rookStart, rookTarget); s <= std::max(rookStart, rookTarget); ++s)
        empty |= squareBit[s];
      data.castleEmpty[colour][side] = empty & ~squareBit[kingStart] & ~squareBit[rookStart];
      data.castlePath[colour][side] = path;
    }
  }
}

namespace {

// Pieces beyond the starting set, each the promotion of a pawn.
int promotedPieces(const Position& position, int colour) {
  auto beyond = [&](int type, int start) {
    const int count = position.pieceCount[makePiece(type, colour)];
    return count > start ? count - start : 0;
  };
  return beyond(KnightType, 2) + beyond(BishopType, 2) + beyond(RookType, 2) + beyond(QueenType, 1);
}

// No more than a game can give: every piece beyond the starting set took a
// pawn's place. Beyond that the packed material sums would overflow.
bool validCounts(const Position& position, int colour) {
  int pawns = position.pieceCount[makePiece(PawnType, colour)];
  return position.pieceCount[makePiece(KingType, colour)] == 1 && pawns <= 8 &&
         pawns + position.pieceCount[colour] <= 16 &&
         pawns + position.pieceCount[makePiece(KnightType, colour)] <= 10 &&
         pawns + position.pieceCount[makePiece(BishopType, colour)] <= 10 &&
         pawns + position.pieceCount[makePiece(RookType, colour)] <= 10 &&
         pawns + position.pieceCount[makePiece(QueenType, colour)] <= 9 &&
         pawns + promotedPieces(position, colour) <= 8;
}

// Counts the board array's pieces into pieceCount, by code and (knights to
// queens) by colour. False when a pawn stands on its first or last rank or a
// colour has more than a game can give it: nothing is listed or summed
// before the counts pass, so the piece lists and the material sums always
// have room.
bool countPieces(Position& position) {
  for (Square s = 0; s < 64; ++s) {
    const int code = position.board[s];
    if (!code) continue;
    if (pieceType(code) == PawnType && (rankOf(s) == 0 || rankOf(s) == 7)) return false;
    ++position.pieceCount[code];
    if (code >= WhiteKnight) ++position.pieceCount[pieceColour(code)];
  }
  return validCounts(position, Black) && validCounts(position, White);
}

void dropUnsupportedRights(Position& position) {
  int& rights = position.state->castling;
  for (int colour = 0; colour < 2; ++colour) {
    int rank = colour == White ? 0 : 7;
    int shortRight = colour == White ? WhiteShort : BlackShort;
    int longRight = colour == White ? WhiteLong : BlackLong;
    PieceCode rook = makePiece(RookType, colour);
    if (position.kingSquare[colour] != makeSquare(position.kingFile[colour], rank)) {
      rights &= ~(shortRight | longRight);
      continue;
    }
    if (position.board[makeSquare(position.shortRookFile[colour], rank)] != rook)
      rights &= ~shortRight;
    if (position.board[makeSquare(position.longRookFile[colour], rank)] != rook)
      rights &= ~longRight;
  }
}

// An en-passant square is kept only where a capture onto it would take a real
// pawn: on the sixth (third) rank, empty, with the enemy pawn in front of it.
void dropImpossibleEnPassant(Position& position) {
  int& ep = position.state->epSquare;
  if (ep == NoSquare) return;
  bool white = position.sideToMove == White;
  Square pushed = white ? ep - 8 : ep + 8;
  // As a double push records it: only with a pawn beside the one that
  // advanced, so that the key equals that of the same position reached by moves.
  if (ep < 0 || ep > 63 || rankOf(ep) != (white ? 5 : 2) || position.board[ep] != NoPiece ||
      position.board[pushed] != (white ? BlackPawn : WhitePawn) ||
      !(epAdjacent[pushed] & position.pieces[white ? WhitePawn : BlackPawn]))
    ep = NoSquare;
}

}  // namespace

bool finishSetup(Position& position) {
  PlyState& st = *position.state;
  st.material[0] = st.material[1] = 0;
  st.psq = 0;
  st.evalFlags = 0;
  st.phase = 0;
  position.opponent = 1 - position.sideToMove;
  if (!countPieces(position)) return false;

  std::memset(position.listSlot, 0, sizeof position.listSlot);
  std::memset(position.pieceList, -1, sizeof position.pieceList);
  position.kingSquare[White] = position.kingSquare[Black] = 0;
  int listed[16] = {};
  for (Square s = 0; s < 64; ++s) {
    const int code = position.board[s];
    if (!code) continue;
    const int colour = pieceColour(code);
    if (pieceType(code) == KingType) {
      position.kingSquare[colour] = s;
    } else if (code >= WhiteKnight) {
      const int slot = listBase[code] + listed[code]++;
      position.pieceList[slot] = int8_t(s);
      position.listSlot[s] = int8_t(slot);
    }
    position.pieces[code] |= squareBit[s];
    position.pieces[colour] |= squareBit[s];
    st.psq += psqTable[code][s];
    st.phase += phaseWeight[code];
    st.material[colour] += pieceValue[code];
  }
  position.pieces[OccupiedIndex] = position.pieces[White] | position.pieces[Black];
  position.pieces[EmptyIndex] = ~position.pieces[OccupiedIndex];

  computeCastlingData(position);
  dropUnsupportedRights(position);
  dropImpossibleEnPassant(position);

  st.bishopColours = 0;
  if (position.pieces[WhiteBishop] & LightSquares) st.bishopColours |= 1;
  if (position.pieces[WhiteBishop] & DarkSquares) st.bishopColours |= 2;
  if (position.pieces[BlackBishop] & LightSquares) st.bishopColours |= 4;
  if (position.pieces[BlackBishop] & DarkSquares) st.bishopColours |= 8;

  st.key = computeKey(position);
  st.pawnKey = computePawnKey(position);
  st.materialKey = computeMaterialKey(position);

  evaluateSetUpPosition(position);
  return !(st.attacks[position.sideToMove] & squareBit[position.kingSquare[position.opponent]]);
}

void copyPosition(Position& destination, const Position& source, PlyState* destinationRecord) {
  std::memcpy(static_cast<void*>(&destination), &source, offsetof(Position, keyHistory));
  *destinationRecord = *source.state;
  destinationRecord->previous = destinationRecord;
  destination.state = destination.stateBase = destinationRecord;
  // Only the keys since the last irreversible move can repeat, and beyond 100
  // plies the fifty-move rule decides anyway: rebase them to the start, so that
  // a search from a late position has the whole history array for its plies.
  int reachable = std::min(source.state->rule50, source.historyCount);
  if (reachable > 100) reachable = 100;
  std::memcpy(destination.keyHistory, source.keyHistory + source.historyCount - reachable,
              sizeof(uint64_t) * reachable);
  destination.historyCount = reachable;
}
