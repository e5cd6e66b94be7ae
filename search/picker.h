// The staged move picker of the main search: the hash move, the mate killer,
// captures that do not lose material, the killers, quiet moves by history and
// the losing captures last, each generated only when the earlier ones failed
// to cut. Besides that normal mode it has a futility mode (captures onto a
// target set and checking moves only) and two in-check modes.
#pragma once

#include "board/position.h"

struct SearchStack;

// Stage numbers, in the order each mode runs them. `stage` holds the stage
// being run, so a move returned while it is `Quiets` came from the
// history-ordered quiet list.
enum PickerStage : int {
  // normal mode
  HashMove,
  MateKillerMove,
  GenerateCaptures,
  GoodCaptures,
  Killer1Move,
  Killer2Move,
  GenerateQuiets,
  Quiets,
  BadCaptures,
  // futility mode: no killers and no quiet move that does not check
  FutilityHashMove,
  FutilityGenerate,
  FutilityCaptures,
  FutilityGenerateChecks,
  FutilityChecks,
  // evasion mode
  EvasionHashMove,
  GenerateEvasions,
  Evasions,
  // evasions keyed and sorted in advance by prepareEvasions
  Presorted,
};

// A mode is the stage a picker starts at.
enum PickerMode : int {
  NormalMode = HashMove,
  FutilityMode = FutilityHashMove,
  EvasionMode = EvasionHashMove,
};

// Lives in a node's frame (or is reached from a split point). Declare it as
// `MovePicker picker;` and call init: the lists are left uninitialised on
// purpose, so that starting a picker writes a few words and not 4 KB.
struct MovePicker {
  const Position* position = nullptr;
  int stage = HashMove;
  int moveCount = 0;     // evasions generated, in the in-check modes
  Bitboard targets = 0;  // capture targets of the futility mode
  MoveEntry* cursor = nullptr;
  int badCount = 0;      // captures deferred to the end
  SearchStack* ss = nullptr;
  MoveEntry moves[MaxMoves];  // zero-terminated
  MoveEntry bad[MaxMoves];    // losing captures, in the order they were deferred
};

// Starts a picker for the node of `ss` (hash move and killers are read from
// it as the stages come). `targets` is used by the futility mode only.
void init(MovePicker& picker, const Position& position, SearchStack& ss, PickerMode mode,
          Bitboard targets = 0);
// For PV nodes in check: all evasions keyed (hash move first) and sorted now,
// `moveCount` set, and the picker started at `Presorted`.
void prepareEvasions(MovePicker& picker, const Position& position, SearchStack& ss);
// The next move, or 0 once the mode's last stage is exhausted (and from then
// on). The second form reads the given position instead of the picker's own:
// helpers at a split point pass their copy, since the owner's position moves
// on while they draw moves.
Move next(MovePicker& picker);
Move next(MovePicker& picker, const Position& position);

