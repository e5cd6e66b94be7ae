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
#include "eval/terms.h"

EvalInfo gameEvalInfo;

namespace {

constexpr int Tempo = 13;
constexpr int LazyEstimateLimit = 384;  // beyond it the previous estimate is not trusted
constexpr int LazyMarginStep = 45;      // the estimate drifts with each lazy step
constexpr int MateThreatScore = MateScore - 1;  // the side to move mates next move

constexpr uint64_t CacheIndexMask = EvalCacheSize - 1;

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

// The piece groups in their order; each sees in `attacked` what the earlier
// groups added.
void runPieceTerms(EvalInfo& info, PlyState& st) {
  const Position& p = *info.position;
  // A side without pieces of a kind adds nothing but an empty attack set;
  // endings skip most of the groups this way.
  auto group = [&info](Bitboard pieces, Bitboard& attacks, void (*evaluateGroup)(EvalInfo&)) {
    if (pieces) evaluateGroup(info);
    else attacks = 0;
  };
  group(p.pieces[WhiteKnight], info.knightAttacks[White], evaluateKnights<White>);
  group(p.pieces[BlackKnight], info.knightAttacks[Black], evaluateKnights<Black>);
  group(p.pieces[WhiteBishop], info.bishopAttacks[White], evaluateBishops<White>);
  group(p.pieces[BlackBishop], info.bishopAttacks[Black], evaluateBishops<Black>);
  mergeAttacks(info, info.knightAttacks);
  mergeAttacks(info, info.bishopAttacks);
  group(p.pieces[WhiteRook], info.rookAttacks[White], evaluateRooks<White>);
  group(p.pieces[BlackRook], info.rookAttacks[Black], evaluateRooks<Black>);
  mergeAttacks(info, info.rookAttacks);
  group(p.pieces[WhiteQueen], info.queenAttacks[White], evaluateQueens<White>);
  group(p.pieces[BlackQueen], info.queenAttacks[Black], evaluateQueens<Black>);
  mergeAttacks(info, info.queenAttacks);
  mergeAttacks(info, info.kingAttacks);
  // The piece routines have filled the checkers, blockers and pinners; the
  // merged unions are the attack data the generators and legality tests use.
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
  // 1. Scratch, king neighbourhoods.
  startFullEvaluation(info, p, st);
  // 2. Piece-square sum and pawn structure.
  info.score = st.psq;
  probePawns(info);
  info.score += info.pawnEntry->score;
  // 3. Pawn attacks, pawn checks, pawn threats; blocked pawns; mobility areas.
  addPawnAttacks<White>(info, p, st);
  addPawnAttacks<Black>(info, p, st);
  info.score -= blockedPawns<White>(p) * BlockedPawn;
  info.score += blockedPawns<Black>(p) * BlockedPawn;
  setMobilityAreas(info, p);
  // 4. Pieces and king safety.
  runPieceTerms(info, st);
  // 5. Mate shortcut.
  if (st.kingThreat[p.opponent] == 2 && st.checkers == 0) {
    mate = true;
    return 0;
  }
  // 6. Passed pawns, development, space, several pieces under attack at once.
  evaluatePassedPawns<White>(info);
  evaluatePassedPawns<Black>(info);
  info.score += developmentTerm<White>(info) - developmentTerm<Black>(info);
  if (entry.spaceWeight != 0)
    info.score += spaceTerm<White>(info, p, entry.spaceWeight) - spaceTerm<Black>(info, p, entry.spaceWeight);
  info.score += multipleThreatsTerm<White>(info) - multipleThreatsTerm<Black>(info);
  // 7. Taper and scale.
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
