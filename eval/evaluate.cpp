// The evaluation driver: final values, material table, recognizers, the
// evaluation cache, the lazy estimate and the full evaluation (its term
// groups walked by eval/terms.cpp), then scaling, tempo and fifty-move damping.
#include "eval/evaluate.h"

#include <cstring>

#include "board/keys.h"
#include "board/makemove.h"
#include "board/ordertables.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/pawns.h"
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

// Asks for the cache slot and the pawn entry (which may straddle two lines)
// of the record, so that they arrive while the material and recognizer steps
// run: both tables are larger than the processor's nearer caches.
inline void prefetchEvalTables(const EvalInfo& info, const PlyState& st) {
  __builtin_prefetch(&info.evalCache[st.key & CacheIndexMask]);
  const char* pawnEntry =
      reinterpret_cast<const char*>(&info.pawnTable[st.pawnKey & (PawnTableSize - 1)]);
  __builtin_prefetch(pawnEntry);
  __builtin_prefetch(pawnEntry + sizeof(PawnEntry) - 1);
}

inline int finish(PlyState& st, int value) {
  st.eval = damped(st, value);
  return st.eval;
}

}  // namespace

// The gain of a quiet move starts as the piece-square gain at `phase` for the
// mover, where it is positive.
void initGainTable(int phase) {
  std::memset(gainTable, 0, sizeof gainTable);
  for (int c = WhitePawn; c <= WhiteQueen; c += 2) {
    for (Square t = 0; t < 64; ++t) {
      for (Square f = 0; f < 64; ++f) {
        const int white = taper(phase, psqTable[c][t] - psqTable[c][f]);
        const int black = -taper(phase, psqTable[c + 1][t] - psqTable[c + 1][f]);
        gainTable[c << 12 | t << 6 | f] = white > 0 ? white : 0;
        gainTable[(c + 1) << 12 | t << 6 | f] = black > 0 ? black : 0;
      }
    }
  }
}

namespace {

// Keeps gainTable a running average of how much a quiet move changed the
// evaluation, from the mover's view. Needs st.evalWhite already set.
void updateGain(const Position& position, const PlyState& st) {
  const PlyState& prev = *st.previous;
  const Move move = st.move;
  if (move == 0 || !isQuiet(move) || prev.lazyCount != 0) return;
  const int d =
      (st.evalWhite - prev.evalWhite) * (position.opponent == White ? 1 : -1);  // the mover's view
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

// The full evaluation (steps after the cache and the lazy exit). Returns the
// scaled value from white's view, or sets *mate when the side that just
// moved can be mated by a queen contact check.
int evaluateFully(EvalInfo& info, Position& p, PlyState& st, const MaterialEntry& entry,
                  const int* scale, bool& mate) {
  if (!sumTermGroups(info, p, st, entry)) {
    mate = true;
    return 0;
  }
  // Taper and scale.
  int v = entry.value + taper(entry.phase, info.score);
  v = v * (v > 0 ? scale[White] : scale[Black]) / 128;
  if (v == 0 && (scale[White] == 0 || scale[Black] == 0)) st.tempo = 0;
  return v;
}

void evaluateForSetup(Position& position) {
  evaluate(gameEvalInfo, position, -FullWindow, FullWindow);
}

}  // namespace

int evaluate(EvalInfo& info, Position& position, int alpha, int beta) {
  PlyState& st = *position.state;
  const PlyState& prev = *st.previous;
  const int sign = position.sideToMove == White ? 1 : -1;

  // 1. A draw found by make, or a recognizer's final value.
  if (st.evalFlags & EvalFinal) return st.eval;
  prefetchEvalTables(info, st);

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
  if (allocateEvalTables(gameEvalInfo)) installSetupEvaluator(evaluateForSetup);
}

void setSetupChess960(bool on) { gameEvalInfo.chess960 = on; }
