// The move picker's stages. Generated lists are pseudo-legal; the legality
// test of a side not in check screens them, and stored moves (hash move,
// killers) are first tested for pseudo-legality as they may come from
// another position.
#include "search/picker.h"

#include <cassert>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/see.h"
#include "search/ordering.h"
#include "search/searchstack.h"

namespace {

// Evasion keys: the hash move above everything, then captures by victim and
// attacker, then the killers, then the other quiet replies by history.
constexpr uint32_t EvasionHashKey = 0x40000;
constexpr uint32_t EvasionCaptureBase = 0x20000;
constexpr uint32_t EvasionKiller1Key = 65538;
constexpr uint32_t EvasionKiller2Key = 65537;

// sortMoves starts at the second entry, so an empty list must not reach it:
// it would read past the end mark into whatever the list held before.
void sortList(MoveEntry* list) {
  if (list[0].move) sortMoves(list);
}

// Generates every evasion into the picker's list, keys and sorts it. The
// evasion mode has tried the hash move already and skips it wherever it sorts.
void collectEvasions(MovePicker& picker, const Position& p, const SearchStack& ss) {
  MoveEntry* end = generateEvasions(p, picker.moves, ~0ull);
  picker.moveCount = int(end - picker.moves);
  for (MoveEntry* e = picker.moves; e < end; ++e) {
    const Move m = e->move;
    if (m == ss.hashMove)
      e->score = EvasionHashKey;
    else if (moveCaptured(m))
      e->score = EvasionCaptureBase + captureKeyOf(m);
    else if (m == ss.killer1)
      e->score = EvasionKiller1Key;
    else if (m == ss.killer2)
      e->score = EvasionKiller2Key;
    else
      e->score = historyOf(m);
  }
  sortList(picker.moves);
  picker.cursor = picker.moves;
}

// A stored move that may be played here by a side not in check. Castling
// passes the legality test as it is: the pseudo-legality test checked it in full.
bool isPlayable(const Position& p, Move m) {
  return m && isPseudoLegal(p, m) && isLegalNotInCheck(p, m);
}

// Moves the largest remaining entry of a zero-terminated list to the cursor.
void selectLargest(MoveEntry* cursor) {
  MoveEntry* best = cursor;
  for (MoveEntry* e = cursor + 1; e->move; ++e)
    if (entryValue(*e) > entryValue(*best)) best = e;
  const MoveEntry top = *best;
  *best = *cursor;
  *cursor = top;
}

// The good captures, in key order. King captures are safe by construction;
// a capture that loses by the exchange test (and gives no discovered check)
// waits, unscreened, until the quiet moves are done.
Move nextGoodCapture(MovePicker& picker, const Position& p, const SearchStack& ss) {
  const Bitboard discoverers = p.state->blockers[p.sideToMove];
  while (picker.cursor->move) {
    const Move m = (picker.cursor++)->move;
    if (m == ss.hashMove || m == ss.mateKiller) continue;
    if (pieceType(movePiece(m)) == KingType) return m;
    if ((discoverers & squareBit[moveFrom(m)]) || seeGood(p, m)) {
      if (isLegalNotInCheck(p, m)) return m;
      continue;
    }
    picker.bad[picker.badCount++] = MoveEntry{m, 0};
  }
  return 0;
}

Move nextQuiet(MovePicker& picker, const Position& p, const SearchStack& ss) {
  while (picker.cursor->move) {
    const Move m = (picker.cursor++)->move;
    if (m == ss.hashMove || m == ss.killer1 || m == ss.killer2 || m == ss.mateKiller) continue;
    if (isLegalNotInCheck(p, m)) return m;  // castling passes as it is
  }
  return 0;
}

// Walks a zero-terminated list, skipping `skipped` and what the screen refuses.
Move nextScreened(MovePicker& picker, const Position& p, Move skipped) {
  while (picker.cursor->move) {
    const Move m = (picker.cursor++)->move;
    if (m != skipped && isLegalNotInCheck(p, m)) return m;
  }
  return 0;
}

Move nextUnscreened(MovePicker& picker, Move skipped) {
  while (picker.cursor->move) {
    const Move m = (picker.cursor++)->move;
    if (m != skipped) return m;
  }
  return 0;
}

}  // namespace

void init(MovePicker& picker, const Position& position, SearchStack& ss, PickerMode mode,
          Bitboard targets) {
  picker.position = &position;
  picker.stage = mode;
  picker.moveCount = 0;
  picker.targets = targets;
  picker.moves[0] = MoveEntry{0, 0};
  picker.cursor = picker.moves;
  picker.badCount = 0;
  picker.ss = &ss;
}

void prepareEvasions(MovePicker& picker, const Position& position, SearchStack& ss) {
  init(picker, position, ss, EvasionMode);
  collectEvasions(picker, position, ss);
  picker.stage = Presorted;
}

namespace {

Move pickNext(MovePicker& picker, const Position& p) {
  const SearchStack& ss = *picker.ss;
  Move m = 0;
  for (;;) {
    switch (picker.stage) {
      // ---- normal mode ----
      case HashMove:
        picker.stage = MateKillerMove;
        if (isPlayable(p, ss.hashMove)) return ss.hashMove;
        break;
      case MateKillerMove:
        picker.stage = GenerateCaptures;
        m = ss.mateKiller;
        if (m != ss.hashMove && isPlayable(p, m)) return m;
        break;
      case GenerateCaptures:
        generateCaptures(p, picker.moves, p.pieces[p.opponent]);
        sortList(picker.moves);
        picker.cursor = picker.moves;
        picker.stage = GoodCaptures;
        break;
      case GoodCaptures:
        if ((m = nextGoodCapture(picker, p, ss))) return m;
        picker.stage = Killer1Move;
        break;
      case Killer1Move:
        picker.stage = Killer2Move;
        m = ss.killer1;
        if (m != ss.hashMove && m != ss.mateKiller && isPlayable(p, m)) return m;
        break;
      case Killer2Move:
        picker.stage = GenerateQuiets;
        m = ss.killer2;
        if (m != ss.hashMove && m != ss.mateKiller && m != ss.killer1 && isPlayable(p, m)) return m;
        break;
      case GenerateQuiets:
        generateQuiets(p, picker.moves);
        sortList(picker.moves);
        picker.cursor = picker.moves;
        picker.stage = Quiets;
        break;
      case Quiets:
        if ((m = nextQuiet(picker, p, ss))) return m;
        // Fewer captures than list entries were generated, so the end mark fits.
        picker.bad[picker.badCount] = MoveEntry{0, 0};
        picker.cursor = picker.bad;
        picker.stage = BadCaptures;
        break;
      case BadCaptures:
        return nextScreened(picker, p, 0);

      // ---- futility mode ----
      case FutilityHashMove:
        picker.stage = FutilityGenerate;
        if (isPlayable(p, ss.hashMove)) return ss.hashMove;
        break;
      case FutilityGenerate:
        generateCaptures(p, picker.moves, picker.targets);
        picker.cursor = picker.moves;
        picker.stage = FutilityCaptures;
        break;
      case FutilityCaptures:
        while (picker.cursor->move) {
          selectLargest(picker.cursor);
          m = (picker.cursor++)->move;
          if (m != ss.hashMove && isLegalNotInCheck(p, m)) return m;
        }
        picker.stage = FutilityGenerateChecks;
        break;
      case FutilityGenerateChecks:
        generateQuietChecks(p, picker.moves, picker.targets);
        picker.cursor = picker.moves;
        picker.stage = FutilityChecks;
        break;
      case FutilityChecks:
        return nextScreened(picker, p, ss.hashMove);

      // ---- in check ----
      case EvasionHashMove:
        picker.stage = GenerateEvasions;
        m = ss.hashMove;
        if (m && isPseudoLegal(p, m) && isLegalInCheck(p, m)) return m;
        break;
      case GenerateEvasions:
        collectEvasions(picker, p, ss);
        picker.stage = Evasions;
        break;
      case Evasions:
        return nextUnscreened(picker, ss.hashMove);
      case Presorted:
        return nextUnscreened(picker, 0);
      default:
        return 0;
    }
  }
}

}  // namespace

Move next(MovePicker& picker) { return next(picker, *picker.position); }

// Every move a picker hands out is legal in its position, whatever stage it
// came from; the assert build checks it and the stage after each call.
Move next(MovePicker& picker, const Position& p) {
  const Move m = pickNext(picker, p);
  assert(picker.stage >= HashMove && picker.stage <= Presorted);
  assert(!m || isLegal(p, m));
  return m;
}
