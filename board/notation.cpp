// Moves as text (UCI coordinates and algebraic notation, out and in), the
// attackers of a square, and move-path counting.
#include "board/notation.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace {

char* writeSquare(char* out, Square s) {
  *out++ = char('a' + fileOf(s));
  *out++ = char('1' + rankOf(s));
  return out;
}

const char promotionLetters[7] = {0, 0, 0, 'n', 'b', 'r', 'q'};

}  // namespace

char* moveToCoordinates(Move m, bool chess960, char* buffer) {
  if (!m) {
    std::strcpy(buffer, "null");
    return buffer;
  }
  char* out = buffer;
  if (isCastle(m) && !chess960) {
    bool white = pieceColour(movePiece(m)) == White;
    std::strcpy(buffer,
                moveTo(m) > moveFrom(m) ? (white ? "e1g1" : "e8g8") : (white ? "e1c1" : "e8c8"));
    return buffer;
  }
  out = writeSquare(out, moveFrom(m));
  out = writeSquare(out, moveTo(m));
  if (PieceCode promoted = movePromotion(m)) *out++ = promotionLetters[pieceType(promoted)];
  *out = 0;
  return buffer;
}

Bitboard attackersOf(const Position& p, Square s, int colour) {
  const Bitboard occ = occupied(p);
  const Bitboard queens = p.pieces[makePiece(QueenType, colour)];
  return (pawnAttackTable[1 - colour][s] & p.pieces[makePiece(PawnType, colour)]) |
         (knightAttackTable[s] & p.pieces[makePiece(KnightType, colour)]) |
         (bishopAttacksFrom(s, occ) & (p.pieces[makePiece(BishopType, colour)] | queens)) |
         (rookAttacksFrom(s, occ) & (p.pieces[makePiece(RookType, colour)] | queens)) |
         (kingAttackTable[s] & p.pieces[makePiece(KingType, colour)]);
}

char* moveToSan(Position& p, Move m, char* buffer) {
  char* out = buffer;
  const Square from = moveFrom(m), to = moveTo(m);
  const PieceCode piece = movePiece(m);
  if (isCastle(m)) {
    std::strcpy(out, from < to ? "O-O" : "O-O-O");
    return buffer;
  }
  if (pieceType(piece) != PawnType) {
    *out++ = pieceLetters[piece & ~1];
    // As PGN writes it: told apart only from the pieces that could legally
    // make the same move, by file if that does, else by rank, else both.
    Bitboard rivals = 0;
    for (Bitboard b = attackersOf(p, to, p.sideToMove) & p.pieces[piece] & ~squareBit[from]; b;) {
      const Square s = popLowest(b);
      if (isLegal(p, encodeMove(s, to, piece, p.board[to]))) rivals |= squareBit[s];
    }
    if (rivals) {
      if (!(rivals & fileMask[fileOf(from)])) {
        *out++ = char('a' + fileOf(from));
      } else if (!(rivals & rankMask[rankOf(from)])) {
        *out++ = char('1' + rankOf(from));
      } else {
        out = writeSquare(out, from);
      }
    }
  } else if (moveCaptured(m)) {
    *out++ = char('a' + fileOf(from));
  }
  if (moveCaptured(m)) *out++ = 'x';
  out = writeSquare(out, to);
  if (PieceCode promoted = movePromotion(m)) {
    *out++ = '=';
    *out++ = pieceLetters[promoted & ~1];
  }
  if (isEnPassant(m)) {
    std::strcpy(out, "/ep");
    out += 3;
  }
  *out = 0;
  if (givesCheck(p, m)) {
    PlyState record;
    makeMove(p, m, record);
    computeAttacks(p);
    if (p.state->checkers) {
      MoveEntry list[MaxMoves];
      bool escapes = generateEvasions(p, list, ~0ull) != list;
      *out++ = escapes ? '+' : '#';
      *out = 0;
    }
    unmakeMove(p, m);
  }
  return buffer;
}

// parseMove is lenient, for every spelling GUIs, EPD files and people use:
// it keeps only letters and digits (so "Nxe5+", "e2-e4" and "e8=Q" read as
// "Ne5", "e2e4" and "e8Q"), takes a given from-square as coordinate notation
// (castling then spelled as the king's step to the g- or c-file or as the
// king taking its rook), and otherwise resolves algebraic notation against
// the position. What it reads must name one move: a capture mark or a file
// that does not fit a pawn move, a piece letter that is not the piece on the
// from-square, a promotion to a king or pawn, and a piece move that several
// pieces could make are refused. Only piece moves are tested for legality
// while reading; parseLegalMove tests the rest.
namespace {

// A move as written, before the position resolves it.
struct MoveText {
  int type = PawnType;  // of the piece letter; a pawn when there is none
  bool pieceLetter = false;
  bool captureMark = false;  // an "x" was written
  Square from = NoSquare, to = NoSquare;
  int fileHint = -1, rankHint = -1;
  int promotionType = 0;  // the piece type a trailing letter names, 0 for none
};

// Piece letter, one or two squares or a hint and a square, a promotion
// letter. False when the text cannot be a move.
bool readMoveText(const char* word, MoveText& m) {
  int i = 0;
  auto isFile = [&](int k) { return word[k] >= 'a' && word[k] <= 'h'; };
  auto isRank = [&](int k) { return word[k] >= '1' && word[k] <= '8'; };
  if (std::isupper(uint8_t(word[0]))) {
    const PieceCode code = letterToPiece[uint8_t(word[0])];
    if (!code) return false;
    m.type = pieceType(code);
    m.pieceLetter = true;
    if (!word[++i]) return false;
  }
  if (isFile(i)) {
    if (isRank(i + 1)) {
      m.to = makeSquare(word[i] - 'a', word[i + 1] - '1');
      i += 2;
    } else if (word[i + 1]) {
      m.fileHint = word[i++] - 'a';
    } else {
      return false;
    }
  } else if (isRank(i)) {
    m.rankHint = word[i++] - '1';
  } else {
    return false;
  }
  if (isFile(i) && isRank(i + 1)) {
    m.from = m.to;
    m.to = makeSquare(word[i] - 'a', word[i + 1] - '1');
    i += 2;
  }
  if (word[i]) m.promotionType = pieceType(letterToPiece[uint8_t(std::toupper(uint8_t(word[i])))]);
  return m.to != NoSquare;
}

// Algebraic piece move: the one piece of the side, of that type, that
// attacks the destination, fits the hints and may legally move there; none
// when no piece or more than one does.
Move resolvePieceMove(const Position& p, const MoveText& m) {
  const PieceCode piece = makePiece(m.type, p.sideToMove);
  Move found = 0;
  for (Bitboard b = attackersOf(p, m.to, p.sideToMove) & p.pieces[piece]; b;) {
    const Square s = popLowest(b);
    if ((m.fileHint >= 0 && fileOf(s) != m.fileHint) ||
        (m.rankHint >= 0 && rankOf(s) != m.rankHint))
      continue;
    const Move move = encodeMove(s, m.to, piece, p.board[m.to]);
    if (!isLegal(p, move)) continue;
    if (found) return 0;
    found = move;
  }
  return found;
}

// A pawn move: en passant onto the en-passant square or a capture, each
// from the file hint beside the destination, or a push of one or two
// squares without a capture mark; leaving the seventh rank it promotes to
// the piece named, a queen when none is.
Move resolvePawnMove(const Position& p, MoveText m) {
  const int us = p.sideToMove;
  const PieceCode pawn = makePiece(PawnType, us);
  const int back = us == White ? -8 : 8;
  const Square to = m.to;
  const bool capture = to == p.state->epSquare || p.board[to];
  if (m.captureMark && !capture) return 0;
  if (m.from == NoSquare) {
    if (capture) {
      if (m.fileHint < 0 || (m.fileHint - fileOf(to) != 1 && fileOf(to) - m.fileHint != 1))
        return 0;
      if (rankOf(to) == (us == White ? 0 : 7)) return 0;
      m.from = makeSquare(m.fileHint, rankOf(to + back));
    } else if (m.fileHint >= 0 && m.fileHint != fileOf(to)) {
      return 0;
    } else if (to + back >= 0 && to + back < 64 && p.board[to + back] == pawn) {
      m.from = to + back;
    } else if (rankOf(to + back) == (us == White ? 2 : 5) && !p.board[to + back] &&
               p.board[to + 2 * back] == pawn) {
      m.from = to + 2 * back;
    } else {
      return 0;
    }
  }
  const Square from = m.from;
  PieceCode promotion = 0;
  if (rankOf(from) == (us == White ? 6 : 1)) {
    if (m.promotionType == KingType || m.promotionType == PawnType) return 0;
    promotion = makePiece(m.promotionType ? m.promotionType : QueenType, us);
  }
  return encodePawnMove(p, pawn, from, to, promotion);
}

// A king's move of more than one square along its back rank to the g- or
// c-file: castling toward that side, spelled as in standard chess.
bool isCastlingStep(const Position& p, Square from, Square to) {
  const int backRank = p.sideToMove == White ? 0 : 7;
  return distance[from][to] > 1 && rankOf(from) == backRank && rankOf(to) == backRank &&
         (fileOf(to) == 6 || fileOf(to) == 2);
}

// At most nine ASCII letters and digits of the text, without the capture
// mark "x". Returns their count.
int moveLetters(const char* text, char (&word)[10], bool& captureMark) {
  int length = 0;
  captureMark = false;
  for (const char* c = text; *c && length < 9; ++c) {
    if (*c == 'x') captureMark = true;
    else if (std::isalnum(uint8_t(*c)) && uint8_t(*c) < 128) word[length++] = *c;
  }
  word[length] = 0;
  return length;
}

}  // namespace

bool hasMoveShape(const char* text) {
  char word[10];
  bool captureMark;
  moveLetters(text, word, captureMark);
  MoveText m;
  return !std::strcmp(word, "OO") || !std::strcmp(word, "OOO") || readMoveText(word, m);
}

Move parseMove(const Position& p, const char* text) {
  char word[10];
  bool captureMark;
  const int length = moveLetters(text, word, captureMark);

  const int us = p.sideToMove;
  const int backRank = us == White ? 0 : 56;
  const PieceCode king = makePiece(KingType, us);
  if (!std::strcmp(word, "OO") || !std::strcmp(word, "OOO")) {
    const Square rook = backRank + (length == 2 ? p.shortRookFile[us] : p.longRookFile[us]);
    return encodeMove(backRank + p.kingFile[us], rook, king, 0, 0, MoveCastle);
  }

  MoveText m;
  m.captureMark = captureMark;
  if (!readMoveText(word, m)) return 0;
  if (m.from != NoSquare) {
    const Square from = m.from, to = m.to;
    const PieceCode piece = p.board[from];
    if (m.pieceLetter && (!piece || pieceType(piece) != m.type)) return 0;
    if (piece == king) {
      if (p.board[to] == makePiece(RookType, us))
        return encodeMove(from, to, piece, 0, 0, MoveCastle);
      if (isCastlingStep(p, from, to)) {
        const Square rook = backRank + (to > from ? p.shortRookFile[us] : p.longRookFile[us]);
        return encodeMove(from, rook, piece, 0, 0, MoveCastle);
      }
    }
    if (pieceType(piece) != PawnType) return encodeMove(from, to, piece, p.board[to]);
  } else if (m.type != PawnType) {
    return resolvePieceMove(p, m);
  }
  return resolvePawnMove(p, m);
}

Move parseLegalMove(const Position& p, const char* text) {
  Move m = parseMove(p, text);
  return m && isLegal(p, m) ? m : 0;
}

uint64_t perft(Position& p, int depth) {
  MoveEntry list[MaxMoves];
  const int count = generateLegal(p, list);
  if (depth <= 1) return uint64_t(count);
  uint64_t total = 0;
  PlyState record;
  for (MoveEntry* e = list; e->move; ++e) {
    makeMove(p, e->move, record);
    computeAttacks(p);
    total += perft(p, depth - 1);
    unmakeMove(p, e->move);
  }
  return total;
}

uint64_t divide(Position& p, int depth) {
  MoveEntry list[MaxMoves];
  generateLegal(p, list);
  uint64_t total = 0;
  PlyState record;
  for (MoveEntry* e = list; e->move; ++e) {
    char san[16];
    moveToSan(p, e->move, san);
    makeMove(p, e->move, record);
    computeAttacks(p);
    uint64_t count = depth < 2 ? 1 : perft(p, depth - 1);
    unmakeMove(p, e->move);
    std::printf("%s = %llu\n", san, (unsigned long long)count);
    total += count;
  }
  return total;
}
