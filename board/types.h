// Squares, square sets, piece codes, packed moves and packed scores: the
// vocabulary every subsystem shares.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using Square = int;      // a1 = 0 ... h8 = 63
using PieceCode = int;   // type * 2 + colour
using Move = uint32_t;   // see the field helpers below; 0 = no move
using PackedScore = int32_t;  // mg * 65536 + eg

enum Colour : int { White = 0, Black = 1 };

constexpr Square NoSquare = 64;

constexpr PieceCode NoPiece = 0;
constexpr PieceCode WhitePawn = 2, BlackPawn = 3;
constexpr PieceCode WhiteKing = 4, BlackKing = 5;
constexpr PieceCode WhiteKnight = 6, BlackKnight = 7;
constexpr PieceCode WhiteBishop = 8, BlackBishop = 9;
constexpr PieceCode WhiteRook = 10, BlackRook = 11;
constexpr PieceCode WhiteQueen = 12, BlackQueen = 13;

constexpr int PawnType = 1, KingType = 2, KnightType = 3, BishopType = 4, RookType = 5,
              QueenType = 6;

constexpr PieceCode makePiece(int type, int colour) { return type * 2 + colour; }
constexpr int pieceColour(PieceCode code) { return code & 1; }
constexpr int pieceType(PieceCode code) { return code >> 1; }

// Castling rights.
constexpr int WhiteShort = 1, BlackShort = 2, WhiteLong = 4, BlackLong = 8;

constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAull;
constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ull;

constexpr int fileOf(Square s) { return s & 7; }
constexpr int rankOf(Square s) { return s >> 3; }
constexpr Square makeSquare(int file, int rank) { return rank * 8 + file; }
constexpr Square mirrorSquare(Square s) { return s ^ 56; }

// ---- Move layout -----------------------------------------------------------
constexpr Move MoveCastle = 1u << 24;
constexpr Move MoveEnPassant = 1u << 25;
constexpr Move MoveDoublePush = 1u << 26;
constexpr Move MoveSpecialMask = 0x3F00000u;  // promotion, castling, en passant
constexpr Move MoveNotQuietMask = 0x2FF0000u;  // capture, promotion, en passant
constexpr Move MoveCapturedOrPromotedMask = 0xFF0000u;  // the captured and promotion codes

constexpr Move encodeMove(Square from, Square to, PieceCode piece, PieceCode captured = 0,
                          PieceCode promotion = 0, Move flags = 0) {
  return Move(from) | Move(to) << 6 | Move(piece) << 12 | Move(captured) << 16 |
         Move(promotion) << 20 | flags;
}
constexpr Square moveFrom(Move m) { return m & 63; }
constexpr Square moveTo(Move m) { return (m >> 6) & 63; }
constexpr PieceCode movePiece(Move m) { return (m >> 12) & 15; }
constexpr PieceCode moveCaptured(Move m) { return (m >> 16) & 15; }
constexpr PieceCode movePromotion(Move m) { return (m >> 20) & 15; }
constexpr bool isCastle(Move m) { return m & MoveCastle; }
constexpr bool isEnPassant(Move m) { return m & MoveEnPassant; }
constexpr bool isQuiet(Move m) { return (m & MoveNotQuietMask) == 0; }
constexpr bool isSpecial(Move m) { return m & MoveSpecialMask; }
constexpr bool isCaptureOrPromotion(Move m) { return m & MoveCapturedOrPromotedMask; }

// ---- Scores ----------------------------------------------------------------
// Units of 1/256 of a pawn, from the side to move's view. A side mated at
// ply p (the root is ply 0) scores p - MateScore, so a full window is
// (-Infinity, Infinity). Scores beyond MateBound are mates or tablebase
// results; DecidedScore is what a recognizer adds for a won ending, so a
// score beyond it is decided rather than weighed.
constexpr int Infinity = 32767;
constexpr int MateScore = 32767;
constexpr int MateBound = 32000;
constexpr int DecidedScore = 18000;

// ---- Packed scores -----------------------------------------------------------
constexpr PackedScore pack(int mg, int eg) { return int32_t(uint32_t(mg) * 65536u) + eg; }
constexpr int mgOf(PackedScore s) { return (s + 0x8000) >> 16; }
constexpr int egOf(PackedScore s) { return int16_t(uint16_t(uint32_t(s) & 0xFFFF)); }

// A move list entry: the move and a 32-bit ordering key; lists end with an
// all-zero entry. Compared as key * 2^32 + move.
struct MoveEntry {
  Move move;
  uint32_t score;
};
constexpr uint64_t entryValue(const MoveEntry& e) { return uint64_t(e.score) << 32 | e.move; }

constexpr int MaxMoves = 256;
