// The board state: Position (bitboards, board array, counts, piece lists, key
// history) and the per-ply PlyState record that make pushes. Also the FEN
// reader and writer, setup validation, copying and mirroring.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/types.h"

constexpr int OccupiedIndex = 14, EmptyIndex = 15;
constexpr int KeyHistorySize = 512;
constexpr int GameRecordCount = 512;

extern const char pieceLetters[15];
extern uint8_t letterToPiece[256];
void initLetterToPiece();

// First piece-list slot of each code (knights to queens); other codes 0.
constexpr int8_t listBase[16] = {0, 0, 0, 0, 0, 0, 1, 12, 23, 34, 45, 56, 67, 78, 0, 0};

struct PlyState {
  // Copied into the next record by make and by the null move.
  uint64_t key = 0;
  uint64_t pawnKey = 0;
  uint32_t materialKey = 0;
  int32_t material[2] = {0, 0};
  int32_t psq = 0;
  int32_t castling = 0;
  int32_t bishopColours = 0;
  int32_t epSquare = NoSquare;
  int32_t phase = 0;
  int32_t threatExtended = 0;
  int32_t rule50 = 0;
  // Set by make, the attack computation and the evaluation.
  PlyState* previous = nullptr;
  Bitboard checkers = 0;
  Bitboard blockers[2] = {0, 0};
  int32_t eval = 0;
  int32_t evalWhite = 0;
  int32_t gamePhase = 0;
  int32_t lazyCount = 0;
  int32_t evalFlags = 0;
  int32_t tempo = 0;
  Move move = 0;
  Bitboard attacks[2] = {0, 0};
  int8_t pinner[2][64] = {};
  int32_t kingThreat[2] = {0, 0};
};

constexpr size_t PlyStateCopiedBytes = offsetof(PlyState, previous);

// Bits of PlyState::evalFlags. The low five are the material table's flags
// of the position's material, copied in by the evaluation; make and the
// evaluation add the two marks of a final value.
enum EvalFlag : int32_t {
  WhiteMayNull = 1,          // white has enough material for a null move
  BlackMayNull = 2,
  NoLazyEval = 4,            // recognized or single-minor material: no estimates
  TablebaseRange = 8,        // probe tablebases inside the search
  RecognizerAttacks = 0x10,  // the recognizer computes the attack data itself
  EvalFinal = 0x20,          // eval holds the final value (draw or recognizer)
  EvalMateFound = 0x40,      // the evaluation found a forced mate
  EvalDrawn = EvalFinal | EvalMateFound,
};

// The null-move permission bit of a colour.
constexpr int32_t mayNullFlag(int colour) { return colour == White ? WhiteMayNull : BlackMayNull; }

// Castling move data for one colour and side, precomputed from the castling files.
struct CastleRecord {
  Bitboard kingMoveMask = 0;
  Bitboard rookMoveMask = 0;
  uint64_t keyDelta = 0;
  int32_t psqDelta = 0;
  int32_t rookCode = 0;
  int32_t rookTarget = 0;
  int32_t kingTarget = 0;
};

struct CastlingData {
  int32_t castleMask[64];
  CastleRecord castleRecords[4];  // colour * 2 + (1 long, 0 short)
  Bitboard castleEmpty[2][2];     // [colour][0 short, 1 long]
  Bitboard castlePath[2][2];
};

struct Position {
  int32_t sideToMove = White;
  int32_t opponent = Black;
  // Value of a draw from each colour's own view. A search sets it on its
  // thread's copy (both 0 today); make stores it into the record of a draw.
  int32_t drawScore[2] = {0, 0};
  int32_t historyCount = 0;
  int32_t ply = 0;
  // Plies the game had played when the base record was set: the FEN's
  // full-move number counts from it (with `ply` on top).
  int32_t startPly = 0;
  PlyState* state = nullptr;
  Bitboard pieces[16] = {};
  int32_t board[64] = {};
  int32_t kingSquare[2] = {0, 0};
  int32_t pieceCount[16] = {};
  PlyState* stateBase = nullptr;
  // Castling files by colour: a Chess960 FEN may give each colour its own.
  int32_t longRookFile[2] = {0, 0};
  int32_t shortRookFile[2] = {7, 7};
  int32_t kingFile[2] = {4, 4};
  int8_t listSlot[64] = {};
  int8_t pieceList[96] = {};
  CastlingData castling = {};
  uint64_t keyHistory[KeyHistorySize] = {};
};

void clear(Position& position);
void reset(Position& position, PlyState* baseRecord);
bool parseFen(Position& position, const char* text);
bool finishSetup(Position& position);
bool setFen(Position& position, const char* text);
bool setStartPosition(Position& position, PlyState* baseRecord);
char* writeFen(const Position& position, char* buffer);  // buffer of 256
void copyPosition(Position& destination, const Position& source, PlyState* destinationRecord);
void flip(Position& position);
// Every field that make and unmake keep incrementally (keys, sums, counts,
// piece lists, square sets) agrees with a recomputation from the board
// array. The assert build checks it after every make and unmake.
bool isConsistent(const Position& position);
uint64_t computeKey(const Position& position);
uint64_t computePawnKey(const Position& position);
uint32_t computeMaterialKey(const Position& position);
void computeCastlingData(Position& position);

// Evaluates a position just set up or played in the game, for finishSetup and
// the game record; the evaluation installs itself at start-up, and until then
// the attack data are computed directly.
using SetupEvaluator = void (*)(Position& position);
void installSetupEvaluator(SetupEvaluator evaluator);
void evaluateSetUpPosition(Position& position);

inline Bitboard occupied(const Position& p) { return p.pieces[OccupiedIndex]; }

// A move of `pawn` (standing on `from`) coded as the generator codes it: an
// en-passant capture with the pawn it takes, a double step flagged, and
// `promotion` (0 or a piece) as given. Every text and book decoder builds its
// pawn moves here, since the legality test accepts no other code.
inline Move encodePawnMove(const Position& p, PieceCode pawn, Square from, Square to,
                           PieceCode promotion) {
  if (to == p.state->epSquare && !p.board[to])
    return encodeMove(from, to, pawn, pawn ^ 1, 0, MoveEnPassant);
  const Move flags = (from > to ? from - to : to - from) > 9 ? MoveDoublePush : 0;
  return encodeMove(from, to, pawn, p.board[to], promotion, flags);
}

// Walk over one piece-list segment: for (const int8_t* s = firstOf(p, code); *s >= 0; ++s)
inline const int8_t* firstOf(const Position& p, PieceCode code) {
  return &p.pieceList[listBase[code]];
}
