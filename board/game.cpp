// The game position: resetting it, and playing game moves with the rebasing
// that keeps its records and key history from running out.
#include "board/game.h"

#include <cstring>

#include "board/makemove.h"

GameRecord game;

void resetGame(GameRecord& record) {
  setStartPosition(record.position, &record.states[0]);
  record.gamePly = 0;
}

namespace {

// Makes the current record the base record, as after an irreversible move.
// `keep` keys of the history stay reachable for the repetition test.
void rebase(GameRecord& record, int keep) {
  Position& p = record.position;
  if (p.state != &record.states[0]) {
    record.states[0] = *p.state;
    p.state = p.stateBase = &record.states[0];
  }
  record.states[0].previous = &record.states[0];
  std::memmove(p.keyHistory, p.keyHistory + p.historyCount - keep, sizeof(uint64_t) * keep);
  p.historyCount = keep;
  p.startPly += p.ply;
  p.ply = 0;
  record.gamePly = 0;
}

}  // namespace

void applyGameMove(GameRecord& record, Move move) {
  Position& p = record.position;
  // A game may shuffle for more than 512 reversible moves. Beyond 100 plies the
  // fifty-move rule rules out any earlier repetition mattering, so keeping the
  // last 100 keys preserves the draw rules exactly.
  if (record.gamePly >= GameRecordCount || p.historyCount >= KeyHistorySize - HistoryReserve) {
    int keep = p.state->rule50 < p.historyCount ? p.state->rule50 : p.historyCount;
    rebase(record, keep < 100 ? keep : 100);
  }
  makeMove(p, move, record.states[1 + record.gamePly]);
  ++record.gamePly;
  if ((p.state->evalFlags & EvalDrawn) == EvalDrawn) computeAttacks(p);
  else evaluateSetUpPosition(p);
  if (p.state->rule50 == 0) rebase(record, 0);
}
