// The retrograde core shared by every table the generator solves. A game is
// a record with three free functions found by argument lookup:
//   uint32_t positionCount(const Game&);
//   bool tallyMoves(const Game&, uint32_t index, MoveTally&);  // false: impossible
//   void forEachPredecessor(const Game&, uint32_t index, Visit visit);
// Moves that leave the table (captures, promotions) are tallied as exits with
// their value already known from a smaller table; moves inside the table are
// counted, and the un-moves of forEachPredecessor must mirror them one for
// one, or the counters below go wrong.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// From the side to move's view.
enum class Value : uint8_t { Draw, Win, Loss, Impossible };

// The value for the player who made a move that led to `after`.
constexpr Value valueBeforeMove(Value after) {
  return after == Value::Win ? Value::Loss : after == Value::Loss ? Value::Win : after;
}

struct MoveTally {
  int tableMoves = 0;
  bool anyExit = false;
  Value bestExit = Value::Loss;  // for the side to move
  bool inCheck = false;
};

inline void addExit(MoveTally& tally, Value forMover) {
  if (!tally.anyExit || forMover == Value::Win ||
      (forMover == Value::Draw && tally.bestExit == Value::Loss))
    tally.bestExit = forMover;
  tally.anyExit = true;
}

namespace retrograde_detail {

// A position's byte while the solve runs: undecided positions keep the number
// of table moves not yet known to lose, and whether an exit draws.
constexpr uint8_t CounterMask = 0x3F;
constexpr uint8_t DrawExitFlag = 0x40;
constexpr uint8_t DecidedFlag = 0x80;

constexpr uint8_t decided(Value v) { return DecidedFlag | uint8_t(v); }

inline uint8_t startState(const MoveTally& tally) {
  if (tally.anyExit && tally.bestExit == Value::Win) return decided(Value::Win);
  if (tally.tableMoves == 0) {
    if (tally.anyExit) return decided(tally.bestExit);
    return decided(tally.inCheck ? Value::Loss : Value::Draw);  // mate or stalemate
  }
  assert(tally.tableMoves <= CounterMask);  // a queen and a king have at most 35 moves
  const bool drawExit = tally.anyExit && tally.bestExit == Value::Draw;
  return uint8_t(tally.tableMoves) | (drawExit ? DrawExitFlag : 0);
}

}  // namespace retrograde_detail

// The exact value of every position; what stays undecided is a draw.
template <class Game>
std::vector<Value> solveRetrograde(const Game& game) {
  using namespace retrograde_detail;
  const uint32_t count = positionCount(game);
  std::vector<uint8_t> state(count);
  std::vector<uint32_t> queue;
  for (uint32_t i = 0; i < count; ++i) {
    MoveTally tally;
    state[i] = tallyMoves(game, i, tally) ? startState(tally) : decided(Value::Impossible);
    if (state[i] == decided(Value::Win) || state[i] == decided(Value::Loss)) queue.push_back(i);
  }
  for (size_t head = 0; head < queue.size(); ++head) {
    const bool lost = state[queue[head]] == decided(Value::Loss);
    forEachPredecessor(game, queue[head], [&](uint32_t before) {
      uint8_t& s = state[before];
      if (s & DecidedFlag) return;
      if (lost) {
        s = decided(Value::Win);
        queue.push_back(before);
      } else if ((--s & CounterMask) == 0) {  // every table move loses
        const bool drawExit = s & DrawExitFlag;
        s = decided(drawExit ? Value::Draw : Value::Loss);
        if (!drawExit) queue.push_back(before);
      }
    });
  }
  std::vector<Value> values(count);
  for (uint32_t i = 0; i < count; ++i)
    values[i] = (state[i] & DecidedFlag) ? Value(state[i] ^ DecidedFlag) : Value::Draw;
  return values;
}
