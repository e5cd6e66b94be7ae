// The generators are written once for white and mirrored by the colour
// template. Pieces come in piece-list order, destinations of one piece from the
// lowest square up; square sets are walked lowest first for black too.
#include "board/movegen.h"

#include <cstddef>
#include <cstring>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/legality.h"
#include "board/ordertables.h"

namespace {

inline MoveEntry* add(MoveEntry* list, Move move, uint32_t score) {
  list->move = move;
  list->score = score;
  return list + 1;
}

inline MoveEntry* finish(MoveEntry* list) {
  list->move = 0;
  list->score = 0;
  return list;
}

constexpr Bitboard FileA = 0x0101010101010101ull, FileH = FileA << 7;

// Moves of one piece to every square of `targets`, captured code from the board.
template <bool Score>
inline MoveEntry* addPieceMoves(const Position& p, MoveEntry* list, Square from, PieceCode piece,
                                Bitboard targets) {
  while (targets) {
    Square to = popLowest(targets);
    PieceCode victim = p.board[to];
    list = add(list, encodeMove(from, to, piece, victim), Score ? captureKey[piece][victim] : 0);
  }
  return list;
}

// Knights, bishops, rooks and queens in piece-list order onto `targets`.
template <int Us, bool CaptureScore>
MoveEntry* addPieces(const Position& p, MoveEntry* list, Bitboard targets,
                     Bitboard excludedMovers = 0) {
  const Bitboard occ = occupied(p);
  for (PieceCode piece = ColourTraits<Us>::Knight; piece <= ColourTraits<Us>::Queen; piece += 2)
    for (const int8_t* s = firstOf(p, piece); *s >= 0; ++s) {
      if (excludedMovers & squareBit[*s]) continue;
      list = addPieceMoves<CaptureScore>(p, list, *s, piece,
                                         attacksOfType(pieceType(piece), *s, occ) & targets);
    }
  return list;
}

template <int Us>
MoveEntry* addPromotions(MoveEntry* list, Square from, Square to, PieceCode victim, bool scored) {
  using S = ColourTraits<Us>;
  uint32_t key = scored ? captureKey[S::Pawn][victim] : 0;
  list = add(list, encodeMove(from, to, S::Pawn, victim, S::Queen), scored ? 96 + key : 0);
  list = add(list, encodeMove(from, to, S::Pawn, victim, S::Rook), key);
  list = add(list, encodeMove(from, to, S::Pawn, victim, S::Bishop), key);
  return add(list, encodeMove(from, to, S::Pawn, victim, S::Knight), key);
}

template <int Us>
MoveEntry* captures(const Position& p, MoveEntry* list, Bitboard targets) {
  using S = ColourTraits<Us>;
  const PlyState& st = *p.state;
  const Bitboard pawns = p.pieces[S::Pawn];
  if (targets & st.attacks[Us]) {
    list = addPieces<Us, true>(p, list, targets);
    const Square k = p.kingSquare[Us];
    list = addPieceMoves<true>(p, list, k, S::King,
                               kingAttackTable[k] & targets & ~st.attacks[S::Them]);
    const Bitboard normal = pawns & ~S::Rank7;
    // Toward the h-file first, then toward the a-file.
    constexpr int towardH = S::Up + 1, towardA = S::Up - 1;
    for (Bitboard b = S::forward((normal & ~FileH) << 1) & targets; b;) {
      Square to = popLowest(b);
      list = add(list, encodeMove(to - towardH, to, S::Pawn, p.board[to]),
                 captureKey[S::Pawn][p.board[to]]);
    }
    for (Bitboard b = S::forward((normal & ~FileA) >> 1) & targets; b;) {
      Square to = popLowest(b);
      list = add(list, encodeMove(to - towardA, to, S::Pawn, p.board[to]),
                 captureKey[S::Pawn][p.board[to]]);
    }
  }
  for (Bitboard b = pawns & S::Rank7; b;) {
    Square from = popLowest(b);
    Square ahead = from + S::Up;
    if (!p.board[ahead]) list = add(list, encodeMove(from, ahead, S::Pawn, 0, S::Queen), 96);
    // White: toward the a-file (+7) first; black: toward the a-file (-9) first.
    if (fileOf(from) != 0) {
      Square to = from + S::Up - 1;
      if (targets & squareBit[to]) list = addPromotions<Us>(list, from, to, p.board[to], true);
    }
    if (fileOf(from) != 7) {
      Square to = from + S::Up + 1;
      if (targets & squareBit[to]) list = addPromotions<Us>(list, from, to, p.board[to], true);
    }
  }
  if (st.epSquare != NoSquare)
    for (Bitboard b = pawnAttackTable[S::Them][st.epSquare] & pawns; b;)
      list = add(
          list, encodeMove(popLowest(b), st.epSquare, S::Pawn, S::TheirPawn, 0, MoveEnPassant), 31);
  return finish(list);
}

// Quiet pawn steps: scored by history, or by gain when `gaining` (only those
// at or above the threshold), or not scored at all for the legal-move list.
template <int Us, bool Scored = true>
MoveEntry* addPawnPushes(const Position& p, MoveEntry* list, bool gaining, int threshold) {
  using S = ColourTraits<Us>;
  const Bitboard empty = p.pieces[EmptyIndex];
  for (Bitboard b = S::forward(p.pieces[S::Pawn]) & empty & ~S::Rank8; b;) {
    Square to = popLowest(b);
    Square from = to - S::Up;
    if ((squareBit[to] & S::Rank3) && (empty & squareBit[to + S::Up])) {
      Move m = encodeMove(from, to + S::Up, S::Pawn, 0, 0, MoveDoublePush);
      if (!gaining) list = add(list, m, Scored ? historyOf(m) : 0);
      else if (gainOf(m) >= threshold) list = add(list, m, uint32_t(gainOf(m)));
    }
    Move m = encodeMove(from, to, S::Pawn);
    if (!gaining) list = add(list, m, Scored ? historyOf(m) : 0);
    else if (gainOf(m) >= threshold) list = add(list, m, uint32_t(gainOf(m)));
  }
  return list;
}

// Scored by history for the picker; the legal-move list needs no scores, and
// skipping the history reads is a good part of move-path counting's speed.
template <int Us, bool Scored>
MoveEntry* quiets(const Position& p, MoveEntry* list) {
  using S = ColourTraits<Us>;
  const PlyState& st = *p.state;
  const Bitboard occ = occupied(p), empty = p.pieces[EmptyIndex];
  const Square k = p.kingSquare[Us];
  const int backRank = S::BackRank;
  const CastlingData& cd = p.castling;
  if ((st.castling & S::ShortRight) && !(cd.castleEmpty[Us][0] & occ) &&
      !(cd.castlePath[Us][0] & st.attacks[S::Them])) {
    Square rook = backRank + p.shortRookFile[Us];
    list = add(list, encodeMove(k, rook, S::King, 0, 0, MoveCastle),
               Scored ? historyOf(encodeMove(k, rook, S::King)) : 0);
  }
  if ((st.castling & S::LongRight) && !(cd.castleEmpty[Us][1] & occ) &&
      !(cd.castlePath[Us][1] & st.attacks[S::Them])) {
    // With the rook on b1 an enemy rook or queen on a1 would attack the king on c1.
    const Bitboard cornerAttackers = p.pieces[S::TheirRook] | p.pieces[S::TheirQueen];
    if (p.longRookFile[Us] != 1 || !(cornerAttackers & squareBit[backRank])) {
      Square rook = backRank + p.longRookFile[Us];
      list = add(list, encodeMove(k, rook, S::King, 0, 0, MoveCastle),
                 Scored ? historyOf(encodeMove(k, rook, S::King)) : 0);
    }
  }
  for (PieceCode piece = S::Knight; piece <= S::Queen; piece += 2)
    for (const int8_t* s = firstOf(p, piece); *s >= 0; ++s)
      for (Bitboard b = attacksOfType(pieceType(piece), *s, occ) & empty; b;) {
        Move m = encodeMove(*s, popLowest(b), piece);
        list = add(list, m, Scored ? historyOf(m) : 0);
      }
  for (Bitboard b = kingAttackTable[k] & empty & ~st.attacks[S::Them]; b;) {
    Move m = encodeMove(k, popLowest(b), S::King);
    list = add(list, m, Scored ? historyOf(m) : 0);
  }
  list = addPawnPushes<Us, Scored>(p, list, false, 0);
  for (Bitboard b = p.pieces[S::Pawn] & S::Rank7; b;) {
    Square from = popLowest(b);
    Square to = from + S::Up;
    if (p.board[to]) continue;
    list = add(list, encodeMove(from, to, S::Pawn, 0, S::Rook), 0);
    list = add(list, encodeMove(from, to, S::Pawn, 0, S::Bishop), 0);
    list = add(list, encodeMove(from, to, S::Pawn, 0, S::Knight), 0);
  }
  return finish(list);
}

template <int Us>
MoveEntry* addPawnMove(MoveEntry* list, Square from, Square to, PieceCode victim) {
  using S = ColourTraits<Us>;
  if (squareBit[to] & S::Rank8) return addPromotions<Us>(list, from, to, victim, false);
  return add(list, encodeMove(from, to, S::Pawn, victim), 0);
}

template <int Us>
MoveEntry* evasions(const Position& p, MoveEntry* list, Bitboard targets) {
  using S = ColourTraits<Us>;
  const PlyState& st = *p.state;
  const Square k = p.kingSquare[Us];
  Bitboard checkers = st.checkers;
  const Square c = popLowest(checkers);
  const bool pawnChecker = p.board[c] == S::TheirPawn;
  Bitboard kingTargets = kingAttackTable[k] & targets & ~st.attacks[S::Them] & ~p.pieces[Us];
  if (!pawnChecker) kingTargets &= notBeyond[c][k];
  if (checkers) {
    Square c2 = lowestSquare(checkers);
    if (p.board[c2] != S::TheirPawn) kingTargets &= notBeyond[c2][k];
    return finish(addPieceMoves<false>(p, list, k, S::King, kingTargets));
  }
  list = addPieceMoves<false>(p, list, k, S::King, kingTargets);
  const Bitboard blockSquares = targets & (between[k][c] | squareBit[c]);
  if (!blockSquares) return finish(list);
  const Bitboard free = ~st.blockers[S::Them];
  const Bitboard pawns = p.pieces[S::Pawn] & free;
  // A pawn can take the checker only from the rank behind it, which must exist.
  if ((blockSquares & squareBit[c]) && c - S::Up >= 0 && c - S::Up < 64) {
    // The pawn on the h-file side first, for both colours.
    const Square hSide = c - S::Up + 1, aSide = c - S::Up - 1;
    if (fileOf(c) != 7 && (pawns & squareBit[hSide]))
      list = addPawnMove<Us>(list, hSide, c, p.board[c]);
    if (fileOf(c) != 0 && (pawns & squareBit[aSide]))
      list = addPawnMove<Us>(list, aSide, c, p.board[c]);
  }
  const Bitboard empty = p.pieces[EmptyIndex];
  const Bitboard pushed = S::forward(pawns) & empty;
  for (Bitboard b = pushed & blockSquares; b;) {
    Square to = popLowest(b);
    list = addPawnMove<Us>(list, to - S::Up, to, 0);
  }
  for (Bitboard b = S::forward(pushed & S::Rank3) & empty & blockSquares; b;) {
    Square to = popLowest(b);
    list = add(list, encodeMove(to - 2 * S::Up, to, S::Pawn, 0, 0, MoveDoublePush), 0);
  }
  list = addPieces<Us, false>(p, list, blockSquares, st.blockers[S::Them]);
  if (st.epSquare != NoSquare && pawnChecker)
    for (Bitboard b = pawnAttackTable[S::Them][st.epSquare] & pawns; b;)
      list = add(list,
                 encodeMove(popLowest(b), st.epSquare, S::Pawn, S::TheirPawn, 0, MoveEnPassant), 0);
  return finish(list);
}

template <int Us>
MoveEntry* quietChecks(const Position& p, MoveEntry* list, Bitboard excluded) {
  using S = ColourTraits<Us>;
  const PlyState& st = *p.state;
  const Square e = p.kingSquare[S::Them];
  const Bitboard occ = occupied(p);
  const Bitboard allowed = ~p.pieces[Us] & ~excluded;
  // blockers[Us] also holds enemy pieces that shield the king from our sliders;
  // only our own pieces can move away and uncover a check.
  const Bitboard discoverers = st.blockers[Us] & p.pieces[Us];

  for (Bitboard b = discoverers; b;) {
    Square s = popLowest(b);
    PieceCode piece = p.board[s];
    if (piece == S::Pawn) {
      if (squareBit[s] & S::Rank7) continue;
      Square ahead = s + S::Up;
      if (fileOf(s) != fileOf(e) && !p.board[ahead] && (allowed & squareBit[ahead])) {
        list = add(list, encodeMove(s, ahead, S::Pawn), 0);
        Square twoAhead = ahead + S::Up;
        if ((squareBit[s] & S::Rank2) && !p.board[twoAhead] && (allowed & squareBit[twoAhead]))
          list = add(list, encodeMove(s, twoAhead, S::Pawn, 0, 0, MoveDoublePush), 0);
      }
      const Bitboard enemies = p.pieces[S::Them] & allowed;
      if (fileOf(s) != 0 && (enemies & squareBit[s + S::Up - 1]))
        list = add(list, encodeMove(s, s + S::Up - 1, S::Pawn, p.board[s + S::Up - 1]), 0);
      if (fileOf(s) != 7 && (enemies & squareBit[s + S::Up + 1]))
        list = add(list, encodeMove(s, s + S::Up + 1, S::Pawn, p.board[s + S::Up + 1]), 0);
    } else if (piece == S::King) {
      list = addPieceMoves<false>(
          p, list, s, piece, kingAttackTable[s] & allowed & ~queenPseudo[e] & ~st.attacks[S::Them]);
    } else if (piece != S::Queen) {
      list = addPieceMoves<false>(p, list, s, piece,
                                  attacksOfType(pieceType(piece), s, occ) & allowed);
    }
  }

  const Bitboard queenChecks = queenAttacksFrom(e, occ) & allowed;
  for (const int8_t* s = firstOf(p, S::Queen); *s >= 0; ++s)
    if (queenPseudo[*s] & queenChecks)
      list = addPieceMoves<false>(p, list, *s, S::Queen, queenAttacksFrom(*s, occ) & queenChecks);
  const Bitboard rookChecks = rookAttacksFrom(e, occ) & allowed;
  for (const int8_t* s = firstOf(p, S::Rook); *s >= 0; ++s)
    if (!(discoverers & squareBit[*s]) && (rookPseudo[*s] & rookChecks))
      list = addPieceMoves<false>(p, list, *s, S::Rook, rookAttacksFrom(*s, occ) & rookChecks);
  const Bitboard bishopChecks = bishopAttacksFrom(e, occ) & allowed;
  for (const int8_t* s = firstOf(p, S::Bishop); *s >= 0; ++s)
    if (!(discoverers & squareBit[*s]) && (bishopPseudo[*s] & bishopChecks))
      list =
          addPieceMoves<false>(p, list, *s, S::Bishop, bishopAttacksFrom(*s, occ) & bishopChecks);
  const Bitboard knightChecks = knightAttackTable[e] & allowed;
  for (const int8_t* s = firstOf(p, S::Knight); *s >= 0; ++s)
    if (!(discoverers & squareBit[*s]))
      list = addPieceMoves<false>(p, list, *s, S::Knight, knightAttackTable[*s] & knightChecks);

  // Pawn pushes onto a square from which the pawn attacks the king: the a-file
  // side of the king first.
  const int relativeRank = S::relativeRank(e);
  for (int side = -1; side <= 1; side += 2) {
    if (fileOf(e) == (side < 0 ? 0 : 7) || relativeRank < 3) continue;
    Square checkSquare = e - S::Up + side;
    if (p.board[checkSquare]) continue;
    Square single = checkSquare - S::Up;
    if (p.board[single] == S::Pawn) list = add(list, encodeMove(single, checkSquare, S::Pawn), 0);
    else if (relativeRank == 4 && !p.board[single] && p.board[single - S::Up] == S::Pawn)
      list = add(list, encodeMove(single - S::Up, checkSquare, S::Pawn, 0, 0, MoveDoublePush), 0);
  }

  // Pawn captures onto a checking square, toward the a-file first.
  const Bitboard pawns = p.pieces[S::Pawn] & ~discoverers;
  const Bitboard victims = pawnAttackTable[S::Them][e] & p.pieces[S::Them] & allowed & ~S::Rank8;
  for (Bitboard b = victims; b;) {
    Square t = popLowest(b);
    Square from = t - S::Up + 1;
    if (fileOf(t) != 7 && from >= 0 && from < 64 && (pawns & squareBit[from]))
      list = add(list, encodeMove(from, t, S::Pawn, p.board[t]), 0);
  }
  for (Bitboard b = victims; b;) {
    Square t = popLowest(b);
    Square from = t - S::Up - 1;
    if (fileOf(t) != 0 && from >= 0 && from < 64 && (pawns & squareBit[from]))
      list = add(list, encodeMove(from, t, S::Pawn, p.board[t]), 0);
  }
  return finish(list);
}

template <int Us>
MoveEntry* gainingQuiets(const Position& p, MoveEntry* list, int threshold) {
  using S = ColourTraits<Us>;
  const Bitboard occ = occupied(p), empty = p.pieces[EmptyIndex];
  for (PieceCode piece = S::Knight; piece <= S::Queen; piece += 2)
    for (const int8_t* s = firstOf(p, piece); *s >= 0; ++s)
      for (Bitboard b = attacksOfType(pieceType(piece), *s, occ) & empty; b;) {
        Move m = encodeMove(*s, popLowest(b), piece);
        if (gainOf(m) >= threshold) list = add(list, m, uint32_t(gainOf(m)));
      }
  const Square k = p.kingSquare[Us];
  for (Bitboard b = kingAttackTable[k] & empty & ~p.state->attacks[S::Them]; b;) {
    Move m = encodeMove(k, popLowest(b), S::King);
    if (gainOf(m) >= threshold) list = add(list, m, uint32_t(gainOf(m)));
  }
  return finish(addPawnPushes<Us>(p, list, true, threshold));
}

}  // namespace

MoveEntry* generateCaptures(const Position& p, MoveEntry* list, Bitboard targets) {
  return p.sideToMove == White ? captures<White>(p, list, targets)
                               : captures<Black>(p, list, targets);
}
MoveEntry* generateQuiets(const Position& p, MoveEntry* list) {
  return p.sideToMove == White ? quiets<White, true>(p, list) : quiets<Black, true>(p, list);
}
MoveEntry* generateEvasions(const Position& p, MoveEntry* list, Bitboard targets) {
  return p.sideToMove == White ? evasions<White>(p, list, targets)
                               : evasions<Black>(p, list, targets);
}
MoveEntry* generateQuietChecks(const Position& p, MoveEntry* list, Bitboard excluded) {
  return p.sideToMove == White ? quietChecks<White>(p, list, excluded)
                               : quietChecks<Black>(p, list, excluded);
}
MoveEntry* generateGainingQuiets(const Position& p, MoveEntry* list, int threshold) {
  return p.sideToMove == White ? gainingQuiets<White>(p, list, threshold)
                               : gainingQuiets<Black>(p, list, threshold);
}

int generateAll(const Position& p, MoveEntry* list) {
  MoveEntry* end;
  if (p.state->checkers) {
    end = generateEvasions(p, list, ~0ull);
  } else {
    end = generateCaptures(p, list, p.pieces[p.opponent]);
    end = p.sideToMove == White ? quiets<White, false>(p, end) : quiets<Black, false>(p, end);
  }
  return int(end - list);
}

int generateLegal(const Position& p, MoveEntry* list) {
  const int count = generateAll(p, list);
  const PlyState& st = *p.state;
  int kept = 0;
  if (st.checkers) {
    for (int i = 0; i < count; ++i)
      if (isLegalInCheck(p, list[i].move)) list[kept++] = list[i];
  } else {
    // Out of check only moves of pinned pieces and en passant can be illegal
    // as generated: king moves and castling were generated against the
    // enemy's attacks already. Without either, the list stands as it is.
    const Bitboard pinned = st.blockers[p.opponent] & p.pieces[p.sideToMove];
    if (!pinned && st.epSquare == NoSquare) return count;
    for (int i = 0; i < count; ++i) {
      const Move m = list[i].move;
      const bool plain = !(pinned & squareBit[moveFrom(m)]) && !isEnPassant(m);
      if (plain || isLegalNotInCheck(p, m)) list[kept++] = list[i];
    }
  }
  list[kept] = MoveEntry{0, 0};
  return kept;
}

namespace {

// A list entry as the one 64-bit value it sorts by (entryValue): on this
// little-endian target the move is its low half. One load and one store per
// entry keep each read of an entry written just before a single forward.
static_assert(sizeof(MoveEntry) == 8 && offsetof(MoveEntry, move) == 0);
uint64_t loadValue(const MoveEntry& e) {
  uint64_t value;
  std::memcpy(&value, &e, sizeof value);
  return value;
}
void storeValue(MoveEntry& e, uint64_t value) { std::memcpy(&e, &value, sizeof value); }

}  // namespace

// An insertion sort whose steps do not branch on the values: each new entry
// sinks through the sorted part by min and max steps, all the way to the
// front. The usual early stop costs a mispredicted branch for nearly every
// entry, more than the extra steps cost on the short lists (about ten
// entries on average) that the search sorts.
void sortMoves(MoveEntry* list) {
  if (!list[0].move) return;  // an empty list: what lies past its end is not ours
  for (int i = 1; list[i].move; ++i) {
    uint64_t carried = loadValue(list[i]);
    for (int k = i; k > 0; --k) {
      const uint64_t above = loadValue(list[k - 1]);
      storeValue(list[k], above < carried ? above : carried);
      carried = above < carried ? carried : above;
    }
    storeValue(list[0], carried);
  }
}
