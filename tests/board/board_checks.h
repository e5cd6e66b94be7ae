// Checks shared by the board tests: the incremental sums of a record against
// the same sums computed from the board, placement and piece-list invariants,
// and an image of a position to compare after unmake. Each check returns an
// empty string when it passes, else the first difference, so that a walk over
// many nodes can stop at the first fault and name it.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "support/board_fixture.h"

namespace board_checks {

struct Sums {
  uint64_t key = 0, pawnKey = 0;
  uint32_t materialKey = 0;
  int32_t material[2] = {0, 0};
  int32_t psq = 0, phase = 0, bishopColours = 0, castling = 0, epSquare = NoSquare;
};

inline Sums recordSums(const Position& p) {
  const PlyState& st = *p.state;
  Sums s;
  s.key = st.key;
  s.pawnKey = st.pawnKey;
  s.materialKey = st.materialKey;
  s.material[0] = st.material[0];
  s.material[1] = st.material[1];
  s.psq = st.psq;
  s.phase = st.phase;
  s.bishopColours = st.bishopColours;
  s.castling = st.castling;
  s.epSquare = st.epSquare;
  return s;
}

// The sums from the board alone (counts included), with the rights and the
// en-passant square of the record.
inline Sums boardSums(const Position& p) {
  Sums s;
  int counts[16] = {};
  for (Square sq = 0; sq < 64; ++sq) {
    int code = p.board[sq];
    if (!code) continue;
    ++counts[code];
    s.material[code & 1] += pieceValue[code];
    s.psq += psqTable[code][sq];
    s.phase += phaseWeight[code];
    if (code == WhiteBishop) s.bishopColours |= (squareBit[sq] & LightSquares) ? 1 : 2;
    if (code == BlackBishop) s.bishopColours |= (squareBit[sq] & LightSquares) ? 4 : 8;
  }
  for (int code = 2; code < 14; ++code)
    for (int j = 1; j <= counts[code]; ++j) s.materialKey ^= uint32_t(pieceKeys[code][j]);
  s.key = computeKey(p);
  s.pawnKey = computePawnKey(p);
  s.castling = p.state->castling;
  s.epSquare = p.state->epSquare;
  return s;
}

// The sums of a fresh setup of the position's own FEN.
inline Sums fenSums(const Position& p) {
  static TestBoard fresh;
  char fen[256];
  writeFen(p, fen);
  if (!fresh.set(fen)) {
    Sums failed;
    failed.key = ~p.state->key;  // cannot match
    return failed;
  }
  return recordSums(fresh.position);
}

inline std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", (unsigned long long)v);
  return text;
}

inline std::string diffSums(const Sums& got, const Sums& want) {
  if (got.key != want.key) return "key " + hex(got.key) + " != " + hex(want.key);
  if (got.pawnKey != want.pawnKey)
    return "pawnKey " + hex(got.pawnKey) + " != " + hex(want.pawnKey);
  if (got.materialKey != want.materialKey) return "materialKey differs";
  if (got.material[0] != want.material[0] || got.material[1] != want.material[1])
    return "material differs";
  if (got.psq != want.psq)
    return "psq " + std::to_string(got.psq) + " != " + std::to_string(want.psq);
  if (got.phase != want.phase)
    return "phase " + hex(uint32_t(got.phase)) + " != " + hex(uint32_t(want.phase));
  if (got.bishopColours != want.bishopColours)
    return "bishopColours " + std::to_string(got.bishopColours) +
           " != " + std::to_string(want.bishopColours);
  if (got.castling != want.castling)
    return "castling " + std::to_string(got.castling) + " != " + std::to_string(want.castling);
  if (got.epSquare != want.epSquare)
    return "epSquare " + std::to_string(got.epSquare) + " != " + std::to_string(want.epSquare);
  return "";
}

// Bitboards, counts, king squares, piece lists and slots all describe `board`.
inline std::string diffPlacement(const Position& p) {
  Bitboard pieces[16] = {};
  int counts[16] = {};
  for (Square s = 0; s < 64; ++s)
    if (int code = p.board[s]) {
      pieces[code] |= squareBit[s];
      pieces[code & 1] |= squareBit[s];
      ++counts[code];
      if (code > 5) ++counts[code & 1];
      if (code == WhiteKing || code == BlackKing)
        if (p.kingSquare[code & 1] != s) return "kingSquare differs";
    }
  pieces[OccupiedIndex] = pieces[0] | pieces[1];
  pieces[EmptyIndex] = ~pieces[OccupiedIndex];
  for (int i = 0; i < 16; ++i)
    if (pieces[i] != p.pieces[i]) return "pieces[" + std::to_string(i) + "] differs";
  for (int i = 0; i < 14; ++i)
    if (counts[i] != p.pieceCount[i]) return "pieceCount[" + std::to_string(i) + "] differs";
  for (int code = WhiteKnight; code <= BlackQueen; ++code) {
    Bitboard seen = 0;
    for (int i = 0; i < 11; ++i) {
      int slot = listBase[code] + i, square = p.pieceList[slot];
      if (i < counts[code]) {
        if (square < 0 || square > 63 || p.board[square] != code)
          return "piece list of " + std::to_string(code) + " differs";
        if (p.listSlot[square] != slot) return "listSlot of " + std::to_string(square) + " differs";
        seen |= squareBit[square];
      } else if (square != -1) {
        return "piece list of " + std::to_string(code) + " not ended by -1";
      }
    }
    if (seen != pieces[code]) return "piece list of " + std::to_string(code) + " misses a piece";
  }
  return "";
}

// A position and its current record, to compare after unmake.
struct Image {
  Position position;
  PlyState record;
};

inline void take(Image& image, const Position& p) {
  std::memcpy(static_cast<void*>(&image.position), &p, sizeof p);
  std::memcpy(static_cast<void*>(&image.record), p.state, sizeof *p.state);
}

inline std::vector<int> segment(const Position& p, PieceCode code) {
  std::vector<int> squares;
  for (const int8_t* s = firstOf(p, code); *s >= 0; ++s) squares.push_back(*s);
  return squares;
}

// `sameListOrder`: false after an unmade capture, where the restored piece was
// appended to its segment. listSlot of empty squares is not compared.
inline std::string diffRestored(const Image& image, const Position& p, bool sameListOrder) {
  const Position& a = image.position;
  if (a.sideToMove != p.sideToMove || a.opponent != p.opponent) return "side differs";
  if (a.historyCount != p.historyCount || a.ply != p.ply) return "historyCount or ply differs";
  if (a.state != p.state || a.stateBase != p.stateBase) return "record pointer differs";
  if (std::memcmp(a.pieces, p.pieces, sizeof a.pieces)) return "pieces differ";
  if (std::memcmp(a.board, p.board, sizeof a.board)) return "board differs";
  if (std::memcmp(a.kingSquare, p.kingSquare, sizeof a.kingSquare)) return "kingSquare differs";
  if (std::memcmp(a.pieceCount, p.pieceCount, sizeof a.pieceCount)) return "pieceCount differs";
  if (std::memcmp(a.kingFile, p.kingFile, sizeof a.kingFile) ||
      std::memcmp(a.shortRookFile, p.shortRookFile, sizeof a.shortRookFile) ||
      std::memcmp(a.longRookFile, p.longRookFile, sizeof a.longRookFile))
    return "castling files differ";
  if (std::memcmp(&a.castling, &p.castling, sizeof a.castling)) return "castling data differ";
  if (std::memcmp(a.keyHistory, p.keyHistory, sizeof(uint64_t) * a.historyCount))
    return "keyHistory differs";
  for (int code = WhiteKnight; code <= BlackQueen; ++code) {
    std::vector<int> before = segment(a, code), after = segment(p, code);
    if (!sameListOrder) {
      std::sort(before.begin(), before.end());
      std::sort(after.begin(), after.end());
    }
    if (before != after) return "piece list of " + std::to_string(code) + " differs";
  }
  if (sameListOrder)
    for (Square s = 0; s < 64; ++s)
      if (p.board[s] > 5 && a.listSlot[s] != p.listSlot[s])
        return "listSlot of " + std::to_string(s) + " differs";
  if (std::string placement = diffPlacement(p); !placement.empty()) return placement;
  // The record below must come back untouched, every field.
  const PlyState& r = image.record;
  const PlyState& q = *p.state;
  if (std::memcmp(&r, &q, PlyStateCopiedBytes)) return "first block of the record changed";
  if (r.previous != q.previous || r.checkers != q.checkers || r.blockers[0] != q.blockers[0] ||
      r.blockers[1] != q.blockers[1] || r.eval != q.eval || r.evalWhite != q.evalWhite ||
      r.gamePhase != q.gamePhase || r.lazyCount != q.lazyCount || r.evalFlags != q.evalFlags ||
      r.tempo != q.tempo || r.move != q.move || r.attacks[0] != q.attacks[0] ||
      r.attacks[1] != q.attacks[1] || std::memcmp(r.pinner, q.pinner, sizeof r.pinner) ||
      r.kingThreat[0] != q.kingThreat[0] || r.kingThreat[1] != q.kingThreat[1])
    return "second block of the record changed";
  return "";
}

// From- and to-square and promotion letter; castling reads as king takes rook.
inline std::string coordinates(Move move) {
  const Square from = moveFrom(move), to = moveTo(move);
  std::string text = {char('a' + fileOf(from)), char('1' + rankOf(from)), char('a' + fileOf(to)),
                      char('1' + rankOf(to))};
  if (movePromotion(move)) text += "   nbrq"[pieceType(movePromotion(move))];
  return text;
}

// A move list as "e2e4 e2e3 ...", with ":score" after each move when asked.
inline std::string listText(const MoveEntry* list, bool scores = false) {
  std::string text;
  for (; list->move; ++list) {
    if (!text.empty()) text += ' ';
    text += coordinates(list->move);
    if (scores) text += ':' + std::to_string(list->score);
  }
  return text;
}

// The legal move with these coordinates.
inline Move findLegal(const Position& p, const char* text) {
  MoveEntry list[MaxMoves];
  generateLegal(p, list);
  for (MoveEntry* e = list; e->move; ++e)
    if (coordinates(e->move) == text) return e->move;
  return 0;
}

}  // namespace board_checks
