// Reading and writing FEN text.
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"

namespace {

const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Far beyond any game, and small enough that twice it stays an int.
constexpr int MaxMoveNumber = 1000000;

// Chess960 castling letter: the rook's file on the colour's back rank; the king
// must stand on b..g of that rank.
bool readCastlingFile(Position& position, int file, int colour) {
  int rank = colour == White ? 0 : 7;
  if (position.board[makeSquare(file, rank)] != makePiece(RookType, colour)) return false;
  int kingFile = 1;
  while (kingFile <= 6 && position.board[makeSquare(kingFile, rank)] != makePiece(KingType, colour))
    ++kingFile;
  if (kingFile > 6) return false;
  position.kingFile[colour] = kingFile;
  int& rights = position.state->castling;
  if (file < kingFile) {
    position.longRookFile[colour] = file;
    rights |= colour == White ? WhiteLong : BlackLong;
  } else {
    position.shortRookFile[colour] = file;
    rights |= colour == White ? WhiteShort : BlackShort;
  }
  return true;
}

// X-FEN castling letter: K (Q) is the outermost rook of the colour on the
// king's side (the queen's side) of its king, which on the standard array is
// the corner rook. With no king on b..g of the back rank or no rook there,
// the right is kept as read and dropped by the setup checks.
void readOutermostRook(Position& position, int colour, bool kingSide) {
  const int rank = colour == White ? 0 : 7;
  const PieceCode rook = makePiece(RookType, colour), king = makePiece(KingType, colour);
  int kingFile = 1;
  while (kingFile <= 6 && position.board[makeSquare(kingFile, rank)] != king) ++kingFile;
  if (kingFile <= 6) {
    const int step = kingSide ? -1 : 1;
    for (int file = kingSide ? 7 : 0; file != kingFile; file += step)
      if (position.board[makeSquare(file, rank)] == rook) {
        readCastlingFile(position, file, colour);
        return;
      }
  }
  const int shortRight = colour == White ? WhiteShort : BlackShort;
  const int longRight = colour == White ? WhiteLong : BlackLong;
  position.state->castling |= kingSide ? shortRight : longRight;
}

bool hasStandardFiles(const Position& position, int colour) {
  return position.kingFile[colour] == 4 && position.longRookFile[colour] == 0 &&
         position.shortRookFile[colour] == 7;
}

int readClock(const char* text) {
  while (*text == ' ') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long value = 0;
  while (*text >= '0' && *text <= '9' && value < 1000) value = value * 10 + (*text++ - '0');
  if (negative) value = -value;
  return value < 0 ? 0 : value > 99 ? 99 : int(value);
}

// The full-move number: 1 when it is missing, not a number or below 1.
int readMoveNumber(const char* text) {
  long value = 0;
  while (*text >= '0' && *text <= '9' && value < MaxMoveNumber)
    value = value * 10 + (*text++ - '0');
  return value < 1 ? 1 : value > MaxMoveNumber ? MaxMoveNumber : int(value);
}

}  // namespace

bool parseFen(Position& position, const char* text) {
  position.state = position.stateBase;
  position.historyCount = position.ply = position.startPly = 0;
  PlyState& st = *position.state;
  st.castling = 0;
  st.epSquare = NoSquare;
  st.rule50 = 0;
  if (!text || !*text) return false;

  const char* field[6] = {text, nullptr, nullptr, nullptr, nullptr, nullptr};
  int fields = 1;
  for (const char* c = text; *c && fields < 6; ++c)
    if (*c == ' ') field[fields++] = c + 1;
  if (fields < 2) return false;

  // Exactly eight ranks of exactly eight squares: a short or long rank, a
  // missing or extra rank is refused, so no square lands on another rank.
  int rank = 7, file = 0;
  for (const char* c = text; *c != ' '; ++c) {
    if (!*c) return false;
    if (*c == '/') {
      if (file != 8 || rank == 0) return false;
      --rank;
      file = 0;
    } else if (*c >= '1' && *c <= '8') {
      file += *c - '0';
      if (file > 8) return false;
    } else {
      const int code = letterToPiece[uint8_t(*c)];
      if (!code || file >= 8) return false;
      position.board[makeSquare(file++, rank)] = code;
    }
  }
  if (rank != 0 || file != 8) return false;

  if (*field[1] == 'w') position.sideToMove = White;
  else if (*field[1] == 'b') position.sideToMove = Black;
  else return false;
  position.opponent = 1 - position.sideToMove;

  if (fields > 2) {
    for (const char* c = field[2]; *c && *c != ' '; ++c) {
      switch (*c) {
        case 'K': readOutermostRook(position, White, true); break;
        case 'Q': readOutermostRook(position, White, false); break;
        case 'k': readOutermostRook(position, Black, true); break;
        case 'q': readOutermostRook(position, Black, false); break;
        default:
          if (*c >= 'A' && *c <= 'H') {
            if (!readCastlingFile(position, *c - 'A', White)) return false;
          } else if (*c >= 'a' && *c <= 'h') {
            if (!readCastlingFile(position, *c - 'a', Black)) return false;
          }
      }
    }
  }
  if (fields > 3) {
    const char* c = field[3];
    if (c[0] >= 'a' && c[0] <= 'h' && c[1] >= '1' && c[1] <= '8')
      st.epSquare = makeSquare(c[0] - 'a', c[1] - '1');
  }
  if (fields > 4) {
    st.rule50 = readClock(field[4]);
    position.historyCount = st.rule50;
    // Plies before the FEN are unknown: their history slots must match nothing.
    std::memset(position.keyHistory, 0, sizeof(uint64_t) * st.rule50);
  }
  const int moveNumber = fields > 5 ? readMoveNumber(field[5]) : 1;
  position.startPly = 2 * (moveNumber - 1) + (position.sideToMove == Black ? 1 : 0);
  return true;
}

char* writeFen(const Position& position, char* buffer) {
  char* out = buffer;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      int code = position.board[makeSquare(file, rank)];
      if (!code) {
        ++empty;
        continue;
      }
      if (empty) *out++ = char('0' + empty);
      empty = 0;
      *out++ = pieceLetters[code];
    }
    if (empty) *out++ = char('0' + empty);
    if (rank) *out++ = '/';
  }
  *out++ = ' ';
  *out++ = position.sideToMove == White ? 'w' : 'b';
  *out++ = ' ';
  const PlyState& st = *position.state;
  int rights = st.castling;
  if (!rights) {
    *out++ = '-';
  } else if (hasStandardFiles(position, White) && hasStandardFiles(position, Black)) {
    if (rights & WhiteShort) *out++ = 'K';
    if (rights & WhiteLong) *out++ = 'Q';
    if (rights & BlackShort) *out++ = 'k';
    if (rights & BlackLong) *out++ = 'q';
  } else {
    if (rights & WhiteShort) *out++ = char('A' + position.shortRookFile[White]);
    if (rights & WhiteLong) *out++ = char('A' + position.longRookFile[White]);
    if (rights & BlackShort) *out++ = char('a' + position.shortRookFile[Black]);
    if (rights & BlackLong) *out++ = char('a' + position.longRookFile[Black]);
  }
  *out++ = ' ';
  if (st.epSquare == NoSquare) {
    *out++ = '-';
  } else {
    *out++ = char('a' + fileOf(st.epSquare));
    *out++ = char('1' + rankOf(st.epSquare));
  }
  std::snprintf(out, 256 - (out - buffer), " %d %d", st.rule50,
                1 + (position.startPly + position.ply) / 2);
  return buffer;
}

bool setFen(Position& position, const char* text) {
  char saved[256];
  if (position.state) writeFen(position, saved);
  else std::snprintf(saved, sizeof saved, "%s", StartFen);
  reset(position, position.stateBase);
  if (parseFen(position, text) && finishSetup(position)) return true;
  reset(position, position.stateBase);
  parseFen(position, saved);
  finishSetup(position);
  return false;
}

bool setStartPosition(Position& position, PlyState* baseRecord) {
  reset(position, baseRecord);
  parseFen(position, StartFen);
  return finishSetup(position);
}
