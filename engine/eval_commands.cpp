// "eval" and "psq": the static evaluation of the game position with its
// colour-symmetry check and its term table, and the piece-square sums.
#include "engine/eval_commands.h"

#include <cstdio>

#include "board/game.h"
#include "board/position.h"
#include "engine/commands.h"
#include "engine/handlers.h"
#include "engine/scoreformat.h"
#include "engine/settings.h"
#include "eval/diagnostics.h"
#include "eval/evaluate.h"
#include "eval/taper.h"
#include "search/threads.h"
#include "tablebase/tablebase.h"

namespace {

// The header closes with the same rule that printRule draws, so the term rows sit between two
// identical separators.
void printHeader() {
  std::printf("             | Score | White     Mg     Eg | Black     Mg     Eg\n");
  std::printf("-------------+-------+---------------------+--------------------\n");
}

void printRule() {
  std::printf("-------------+-------+---------------------+--------------------\n");
}

// A line of the tables' left part: the name and one value.
void printValueLine(const char* name, int value) {
  char text[24];
  // The value goes in the Score column, and the white and black columns stay empty.
  std::printf("%12s |%6s |\n", name, formatConsoleScore(value, text));
}

// The evaluation record a search with today's settings would use.
EvalInfo& commandEvalInfo() {
  return evalForCommands(tablebaseMenInSearch(settings.tbUsage), settings.chess960);
}

void clearCacheSlot(EvalInfo& info, const Position& position) {
  // The key's low bits index the cache, so EvalCacheSize must be a power of two for the mask to
  // act as a modulo. For example, a size of 4096 keeps the key's low 12 bits.
  info.evalCache[position.state->key & (EvalCacheSize - 1)] = 0;
}

// Also forgets a final value left in the record by an earlier evaluation
// (setting up the position evaluates it): it would be returned without the
// recognizer being asked, and so without being counted as its verdict.
int freshEvaluation(EvalInfo& info, Position& position) {
  clearCacheSlot(info, position);
  position.state->evalFlags &= ~EvalDrawn;
  // The widest window, so no bound can cut the evaluation short.
  return evaluate(info, position, -FullWindow, FullWindow);
}

}  // namespace

void printTermRow(int phase, const char* name, PackedScore white, PackedScore black) {
  char total[24], w[24], wMg[24], wEg[24], b[24], bMg[24], bEg[24];
  std::printf("%12s |%6s |%6s %6s %6s |%6s %6s %6s\n", name,
              formatConsoleScore(taper(phase, white) + taper(phase, black), total),
              formatConsoleScore(taper(phase, white), w), formatConsoleScore(mgOf(white), wMg),
              formatConsoleScore(egOf(white), wEg), formatConsoleScore(taper(phase, black), b),
              formatConsoleScore(mgOf(black), bMg), formatConsoleScore(egOf(black), bEg));
}

// Fills the term table of the game position from the given record. It prints each term row and the
// totals, then the final score with its phase split. It adds the scaled score only when a side's
// scale differs from 128.
void printEvalTable(EvalInfo& info) {
  EvalTable table;
  computeEvalTable(info, game.position, table);
  printHeader();
  for (int i = 0; i < table.rowCount; ++i)
    printTermRow(table.phase, table.rows[i].name, table.rows[i].white, table.rows[i].black);
  printRule();
  printTermRow(table.phase, "total", table.totalWhite, table.totalBlack);
  if (table.pawnRace) printValueLine("pawn race", 0);
  if (table.materialBonus) printValueLine("mtrl bonus", table.materialBonus);
  char text[24];
  // Phase counts in 128ths of middlegame: phase 96 gives 96*100/128 = 75% Mg and 25% Eg.
  const int middlegame = table.phase * 100 / 128;
  std::printf(" final score |%6s | (Mg: %3d%% , Eg: %3d%%)\n",
              formatConsoleScore(table.finalScore, text), middlegame, 100 - middlegame);
  if (table.whiteScale != 128 || table.blackScale != 128) {
    // The scale of the side the score favours applies. A final score of +80 with whiteScale 64
    // prints 40, and a score of 0 or less takes blackScale.
    const int scaled =
        table.finalScore * (table.finalScore > 0 ? table.whiteScale : table.blackScale) / 128;
    std::printf("scaled score |%6s | (WS: %3d%% , BS: %3d%%)\n", formatConsoleScore(scaled, text),
                table.whiteScale * 100 / 128, table.blackScale * 100 / 128);
    std::printf("\n");
  }
  std::printf("\n");
}

// Evaluates the position and then its colour-flipped mirror, which must agree. On a mismatch it
// prints both FENs and term tables, and its even number of flips leaves the game position as it
// was. A recognizer hit means endgame knowledge gave the score, so no term table follows.
void handleEval(TokenCursor&) {
  EvalInfo& info = commandEvalInfo();
  Position& position = game.position;
  // Cleared first so that recognizerHits below counts only these two evaluations.
  clearEvalStatistics(info);
  const int e1 = freshEvaluation(info, position);
  char text[24], fen[256];
  std::printf("eval = %s\n", formatConsoleScore(e1, text));
  flip(position);
  const int e2 = freshEvaluation(info, position);
  // Flips back before anything else reads the game position.
  flip(position);
  if (e1 != e2) {
    std::printf("Eval assymetry: %d != %d\n", e1, e2);
    std::printf("original: %s\n", writeFen(position, fen));
    // The slot filled by the evaluation above is cleared again before the table is computed.
    clearCacheSlot(info, position);
    printEvalTable(info);
    flip(position);
    std::printf("flipped: %s\n", writeFen(position, fen));
    clearCacheSlot(info, position);
    printEvalTable(info);
    flip(position);
    return;
  }
  if (info.recognizerHits) {
    std::printf("evaluated by endgame knowledge\n\n");
    return;
  }
  printEvalTable(info);
}

// The same table layout as eval, without the final and scaled score lines.
void handlePsq(TokenCursor&) {
  EvalTable table;
  computePsqTable(commandEvalInfo(), game.position, table);
  printHeader();
  for (int i = 0; i < table.rowCount; ++i)
    printTermRow(table.phase, table.rows[i].name, table.rows[i].white, table.rows[i].black);
  printRule();
  printTermRow(table.phase, "total", table.totalWhite, table.totalBlack);
  std::printf("\n");
}
