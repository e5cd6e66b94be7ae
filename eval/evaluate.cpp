// The evaluation driver: final values, material table, recognizers, the
// evaluation cache, the lazy estimate and the full evaluation with its term
// groups in a fixed order, then scaling, tempo and fifty-move damping.
#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/colour.h"
#include "board/keys.h"
#include "board/makemove.h"
#include "board/ordertables.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/passed.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/taper.h"

EvalInfo gameEvalInfo;

namespace {

constexpr int Tempo = 13;
constexpr int LazyEstimateLimit = 384;  // beyond it the previous estimate is not trusted
constexpr int LazyMarginStep = 45;      // the estimate drifts with each lazy step
constexpr int MateThreatScore = MateScore - 1;  // the side to move mates next move

constexpr PackedScore BlockedPawn = pack(7, 21);
constexpr PackedScore MultipleThreat = pack(38, 64);
// By the number of a side's knights and bishops on its own first rank.
constexpr int developmentPenalty[16] = {0, 3, 10, 15, 25, 38, 51, 77, 69, 79, 89, 100, 115, 115, 115, 115};

constexpr Bitboard CentreFiles = fileMaskOf(2) | fileMaskOf(3) | fileMaskOf(4) | fileMaskOf(5);
constexpr Bitboard WhiteSpace = CentreFiles & (rankMaskOf(1) | rankMaskOf(2) | rankMaskOf(3));
constexpr Bitboard BlackSpace = CentreFiles & (rankMaskOf(4) | rankMaskOf(5) | rankMaskOf(6));

constexpr uint64_t CacheIndexMask = EvalCacheSize - 1;

inline Bitboard minorsAndMajors(const Position& p, int c) {
  return p.pieces[WhiteKnight + c] | p.pieces[WhiteBishop + c] | p.pieces[WhiteRook + c] | p.pieces[WhiteQueen + c];
}

// Fifty-move damping; the cache keeps the undamped value.
inline int damped(const PlyState& st, int value) {
  return st.rule50 > 50 ? (114 - st.rule50) * value / 64 : value;
}

inline int finish(PlyState& st, int value) {
  st.eval = damped(st, value);
  return st.eval;
}

// Keeps gainTable a running average of how much a quiet move changed the
// evaluation, from the mover's view. Needs st.evalWhite already set.
void updateGain(const Position& position, const PlyState& st) {
  const PlyState& prev = *st.previous;
  const Move move = st.move;
  if (move == 0 || !isQuiet(move) || prev.lazyCount != 0) return;
  const int d = (st.evalWhite - prev.evalWhite) * (position.opponent == White ? 1 : -1);  // the mover's view
  int32_t& entry = gainTable[move & 0xFFFF];
  const int32_t g = platform::relaxedLoad(entry);
  platform::relaxedStore(entry, g + ((d - g + 8) >> 4));
}

// The incremental estimate from the previous record: its white-view value
// plus the piece-square change of the last move.
int lazyEstimate(const PlyState& prev, Move m, int phase) {
  const PieceCode piece = movePiece(m), captured = moveCaptured(m);
  const Square from = moveFrom(m), to = moveTo(m);
  PackedScore delta = psqTable[piece][to] - psqTable[piece][from];
  if (captured) delta -= psqTable[captured][to];
  return prev.evalWhite + taper(phase, delta);
}

template <int Us>
void addPawnAttacks(EvalInfo& info, const Position& p, PlyState& st) {
  using T = ColourTraits<Us>;
  constexpr int Them = T::Them;
  constexpr int TowardA = T::Up - 1, TowardH = T::Up + 1;
  const Bitboard pawns = p.pieces[T::Pawn];
  const Bitboard enemyKing = squareBit[p.kingSquare[Them]];
  const Bitboard left = shiftBy<TowardA>(pawns & ~fileMask[0]);
  const Bitboard right = shiftBy<TowardH>(pawns & ~fileMask[7]);
  if (left & enemyKing) st.checkers |= shiftBy<-TowardA>(enemyKing);
  if (right & enemyKing) st.checkers |= shiftBy<-TowardH>(enemyKing);
  const Bitboard attacks = left | right;
  info.pawnAttacks[Us] = info.attacked[Us] = attacks;
  info.pawnSafe[Them] = ~attacks;
  info.threatened[Them] = minorsAndMajors(p, Them) & attacks;
  if (attacks & info.kingZone[Them]) info.kingAttackers[Them] += 1;
}

template <int Us>
int blockedPawns(const Position& p) {
  return popCount(ColourTraits<Us>::forward(p.pieces[ColourTraits<Us>::Pawn]) & occupied(p));
}

template <int Us>
int spaceBonus(const EvalInfo& info, const Position& p, int weight) {
  using T = ColourTraits<Us>;
  constexpr int Them = T::Them;
  constexpr Bitboard Area = Us == White ? WhiteSpace : BlackSpace;
  const Bitboard pawns = p.pieces[T::Pawn];
  const Bitboard contested = info.attacked[Them] & ~info.attacked[Us];
  const Bitboard safe = Area & ~pawns & ~info.pawnAttacks[Them] & ~contested;
  const Bitboard behind = pawns | shiftBy<-T::Up>(pawns) | shiftBy<-2 * T::Up>(pawns) | shiftBy<-3 * T::Up>(pawns);
  return (popCount(safe) + popCount(safe & behind)) * weight / 8;
}

inline void mergeAttacks(EvalInfo& info, const Bitboard* sets) {
  info.attacked[White] |= sets[White];
  info.attacked[Black] |= sets[Black];
}

// The piece groups in their order; each sees in `attacked` what the earlier
// groups added.
void runPieceTerms(EvalInfo& info, Position& position, PlyState& st) {
  evaluateKnights<White>(info);
  evaluateKnights<Black>(info);
  evaluateBishops<White>(info);
  evaluateBishops<Black>(info);
  mergeAttacks(info, info.knightAttacks);
  mergeAttacks(info, info.bishopAttacks);
  evaluateRooks<White>(info);
  evaluateRooks<Black>(info);
  mergeAttacks(info, info.rookAttacks);
  evaluateQueens<White>(info);
  evaluateQueens<Black>(info);
  mergeAttacks(info, info.queenAttacks);
  mergeAttacks(info, info.kingAttacks);
  // Until the piece routines build the check and pin data and their attack
  // unions, take them from the board: the generators and legality tests
  // rely on them after every evaluation.
  computeAttacks(position);
  mergeAttacks(info, st.attacks);
  st.attacks[White] = info.attacked[White];
  st.attacks[Black] = info.attacked[Black];
  evaluateKingSafety<White>(info);
  evaluateKingSafety<Black>(info);
}

// The full evaluation (steps after the cache and the lazy exit). Returns the
// scaled value from white's view, or sets *mate when the side that just
// moved can be mated by a queen contact check.
int evaluateFully(EvalInfo& info, Position& p, PlyState& st, const MaterialEntry& entry, const int* scale,
                  bool& mate) {
  // 1. Scratch.
  for (int c = 0; c < 2; ++c) {
    info.pieceAttacks[c] = 0;
    info.kingAttackers[c] = info.kingAttackWeight[c] = 0;
    info.queenInZone[c] = 0;
    info.undeveloped[c] = 0;
  }
  st.checkers = 0;
  st.blockers[White] = st.blockers[Black] = 0;
  // 2. King neighbourhoods.
  for (int c = 0; c < 2; ++c) {
    info.kingAttacks[c] = kingAttackTable[p.kingSquare[c]];
    info.kingZone[c] = info.kingAttacks[c] | squareBit[p.kingSquare[c]];
  }
  // 3. Piece-square sum and pawn structure.
  info.score = st.psq;
  probePawns(info);
  info.score += info.pawnEntry->score;
  // 4. Pawn attacks, pawn checks, pawn threats.
  addPawnAttacks<White>(info, p, st);
  addPawnAttacks<Black>(info, p, st);
  // 5. Blocked pawns.
  info.score -= blockedPawns<White>(p) * BlockedPawn;
  info.score += blockedPawns<Black>(p) * BlockedPawn;
  // 6. Mobility areas: what the own pawns leave free and the enemy pawns do
  // not guard, plus every enemy piece.
  for (int c = 0; c < 2; ++c) {
    const int them = 1 - c;
    info.mobilityArea[c] = ~(p.pieces[c] | info.pawnAttacks[them]) | minorsAndMajors(p, them) |
                           squareBit[p.kingSquare[them]];
  }
  // 7. Pieces and king safety.
  runPieceTerms(info, p, st);
  // 8. Mate shortcut.
  if (st.kingThreat[p.opponent] == 2 && st.checkers == 0) {
    mate = true;
    return 0;
  }
  // 9. Passed pawns.
  evaluatePassedPawns<White>(info);
  evaluatePassedPawns<Black>(info);
  // 10. Development.
  info.score -= pack(developmentPenalty[info.undeveloped[White]], 0);
  info.score += pack(developmentPenalty[info.undeveloped[Black]], 0);
  // 11. Space.
  if (entry.spaceWeight != 0) {
    info.score += pack(spaceBonus<White>(info, p, entry.spaceWeight), 0);
    info.score -= pack(spaceBonus<Black>(info, p, entry.spaceWeight), 0);
  }
  // 12. Several pieces under attack at once.
  const int threatsWhite = popCount(info.threatened[White]);
  const int threatsBlack = popCount(info.threatened[Black]);
  if (threatsWhite > 1) info.score -= (threatsWhite - 1) * MultipleThreat;
  if (threatsBlack > 1) info.score += (threatsBlack - 1) * MultipleThreat;
  // 13. Taper and scale.
  int v = entry.value + taper(entry.phase, info.score);
  v = v * (v > 0 ? scale[White] : scale[Black]) / 128;
  if (v == 0 && (scale[White] == 0 || scale[Black] == 0)) st.tempo = 0;
  return v;
}

void evaluateForSetup(Position& position) { evaluate(gameEvalInfo, position, -FullWindow, FullWindow); }

}  // namespace

int evaluate(EvalInfo& info, Position& position, int alpha, int beta) {
  PlyState& st = *position.state;
  const PlyState& prev = *st.previous;
  const int sign = position.sideToMove == White ? 1 : -1;

  // 1. A draw found by make, or a recognizer's final value.
  if (st.evalFlags & EvalFinal) return st.eval;

  // 2. Material.
  info.position = &position;
  info.state = &st;
  MaterialEntry& entry = *probeMaterial(position, info.materialTable, info.tablebaseMen);
  info.materialEntry = &entry;
  st.evalFlags = entry.flags;
  st.gamePhase = entry.phase;
  st.tempo = Tempo;
  st.kingThreat[White] = st.kingThreat[Black] = 0;
  int scale[2] = {entry.whiteScale, entry.blackScale};

  // 3. Endgame recognizer.
  if (entry.recognizer) {
    int value = 0;
    if (entry.recognizer(position, entry, value, scale)) {
      ++info.recognizerHits;
      if (!(entry.flags & RecognizerAttacks)) computeAttacks(position);
      st.lazyCount = 0;
      st.tempo = 0;
      st.evalWhite = sign * value - entry.value;
      updateGain(position, st);
      return finish(st, value);
    }
  }

  // 4. Evaluation cache: the upper 48 key bits check the slot.
  ++info.evaluations;
  uint64_t& slot = info.evalCache[st.key & CacheIndexMask];
  if (((slot ^ st.key) >> 16) == 0) {
    ++info.cacheHits;
    const int value = int16_t(uint16_t(slot & 0xFFFF));
    st.evalWhite = sign * value - entry.value;
    st.lazyCount = 0;
    updateGain(position, st);
    computeAttacks(position);
    if (value == 0 && (scale[White] == 0 || scale[Black] == 0)) st.tempo = 0;
    return finish(st, value);
  }

  // 5. Lazy exit: far enough outside the window, the incremental estimate will do.
  if (!(entry.flags & NoLazyEval) && !entry.recognizer && prev.evalWhite > -LazyEstimateLimit &&
      prev.evalWhite < LazyEstimateLimit) {
    const int estimate = lazyEstimate(prev, st.move, entry.phase);
    const int g = (entry.value + estimate) * sign;
    const int lazyCount = prev.lazyCount;
    const int margin = LazyMarginStep * lazyCount;
    if (-g < alpha - margin || -g > beta + margin) {
      st.lazyCount = lazyCount + 1;
      st.evalWhite = estimate;
      computeAttacks(position);
      ++info.lazyExits;
      return finish(st, g);
    }
  }

  // 6. Full evaluation.
  bool mate = false;
  int v = evaluateFully(info, position, st, entry, scale, mate);
  if (mate) {
    st.eval = MateThreatScore - position.ply;
    st.evalFlags |= EvalMateFound;
    return st.eval;
  }
  st.evalWhite = v - entry.value;
  st.lazyCount = 0;
  updateGain(position, st);
  v *= sign;
  slot = (st.key & ~uint64_t(0xFFFF)) | uint16_t(v);
  return finish(st, v);
}

void initEvaluation() {
  // Without its tables the evaluation cannot run; setup then keeps computing
  // the attack data alone.
  if (allocateEvalTables(gameEvalInfo)) setupEvaluator = evaluateForSetup;
}
