// Info lines, the console search table and the final answer.
#include "engine/report.h"

#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/makemove.h"
#include "board/notation.h"
#include "engine/commands.h"
#include "engine/control.h"
#include "engine/scoreformat.h"
#include "engine/settings.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"

// The nodes-only progress line of reportUci appears only when more than 1000 ms of elapsed time
// have passed since this value, and every full info line resets it too.
int64_t lastInfoTime = 0;

namespace {

// Nodes per second from the shared totals, or 0 before a millisecond has elapsed; for example,
// 3,000,000 nodes after 1500 ms gives 3,000,000 * 1000 / 1500 = 2,000,000.
int nodesPerSecond() {
  const int64_t elapsed = searchContext.elapsed;
  return elapsed > 0 ? int(searchContext.totalNodes * 1000 / uint64_t(elapsed)) : 0;
}

}  // namespace

// Starts out as the console form, which stays in effect until something assigns another callback.
void (*reportCallback)(int depth, int score, int kind, const Move* pv) = reportConsole;

// A null pv is a progress call and prints at most a short nodes, speed, hash-fill and
// tablebase-hits line; a pv gives the full info line with the score and the line.
void reportUci(int depth, int score, int kind, const Move* pv) {
  gatherThreadTotals();
  const SearchContext& ctx = searchContext;
  const int nps = nodesPerSecond();
  if (!pv) {
    if (ctx.elapsed > lastInfoTime + 1000) {
      std::printf("info nodes %llu nps %d hashfull %d tbhits %llu\n",
                  (unsigned long long)ctx.totalNodes, nps, hashfull(),
                  (unsigned long long)ctx.totalTbHits);
      lastInfoTime = ctx.elapsed;
    }
    return;
  }
  char scoreText[40];
  formatUciScore(score, scoreText);
  // A bound adds a suffix such as "cp 35 lowerbound"; scoreText has 40 bytes so that the suffix
  // fits after the 24 that formatUciScore may write.
  if (kind == ReportLowerBound) std::strcat(scoreText, " lowerbound");
  else if (kind == ReportUpperBound) std::strcat(scoreText, " upperbound");
  // Six bytes per move (its text and a blank) for up to 128 moves, plus the terminator; the loop
  // stops at the first zero move or after 128, and the text keeps a trailing blank.
  char pvText[128 * 6 + 1];
  char* out = pvText;
  *out = 0;
  for (int i = 0; i < 128 && pv[i]; ++i) {
    char move[8];
    moveToCoordinates(pv[i], settings.chess960, move);
    const size_t length = std::strlen(move);
    std::memcpy(out, move, length);
    out += length;
    *out++ = ' ';
    *out = 0;
  }
  // Lines deeper than 10 print hashfull 0 instead of calling hashfull().
  const int full = depth <= 10 ? hashfull() : 0;
  // The selective depth is printed as maxSelDepth + 1.
  std::printf(
      "info multipv %d depth %d seldepth %d nodes %llu time %d nps %d hashfull %d tbhits %llu "
      "score %s pv %s\n",
      ctx.currentPvIndex, depth, ctx.maxSelDepth + 1, (unsigned long long)ctx.totalNodes,
      int(ctx.elapsed), nps, full, (unsigned long long)ctx.totalTbHits, scoreText, pvText);
  lastInfoTime = ctx.elapsed;
}

// Progress calls (null pv) print nothing in console mode, although the totals are still gathered.
void reportConsole(int depth, int score, int kind, const Move* pv) {
  gatherThreadTotals();
  if (pv) printConsoleLine("", depth, score, kind, pv);
}

void printConsoleLine(const char* indent, int depth, int score, int kind, const Move* pv) {
  const SearchContext& ctx = searchContext;
  // '+' marks a lower bound, '-' an upper bound and a blank an exact score.
  const char mark = kind == ReportLowerBound ? '+' : kind == ReportUpperBound ? '-' : ' ';
  // The line is written move by move on a copy of the root: the game
  // position belongs to the main thread, which may read it meanwhile.
  Position position;
  // records[0] serves the root copy and records[i + 1] the move pv[i], for the at most 100 moves
  // shown.
  PlyState records[101];
  copyPosition(position, game.position, &records[0]);
  char pvText[100 * 13 + 1];
  char* out = pvText;
  *out = 0;
  for (int i = 0; i < 100 && pv[i]; ++i) {
    char san[16];
    moveToSan(position, pv[i], san);
    const size_t length = std::strlen(san);
    if (i) *out++ = ' ';
    std::memcpy(out, san, length);
    out += length;
    *out = 0;
    // Each move's SAN is written before the move is played, because the next move's SAN depends on
    // the position after it; attacks are recomputed before the next moveToSan.
    makeMove(position, pv[i], records[i + 1]);
    computeAttacks(position);
  }
  char time[24], scoreText[24];
  // Columns: depth/seldepth with the bound mark, mm:ss time, nodes, nodes per second, score and
  // the SAN line.
  std::printf("%s%2d/%2d%c %5s %9llu %7d %6s %s\n", indent, depth, ctx.maxSelDepth + 1, mark,
              formatConsoleTime(ctx.elapsed, time), (unsigned long long)ctx.totalNodes,
              nodesPerSecond(), formatConsoleScore(score, scoreText), pvText);
}

void reportIterationStart(int depth) {
  if (uciMode) std::printf("info depth %d\n", depth);
}

// Prints the totals as they stand, without gathering them from the threads first.
void reportCurrentMove(Move move, int number) {
  if (!uciMode) return;
  const SearchContext& ctx = searchContext;
  char text[8];
  std::printf("info currmove %s currmovenumber %d nodes %llu nps %d hashfull %d tbhits %llu\n",
              moveToCoordinates(move, settings.chess960, text), number,
              (unsigned long long)ctx.totalNodes, nodesPerSecond(), hashfull(),
              (unsigned long long)ctx.totalTbHits);
}

// In UCI mode it prints only the bestmove line, with a ponder move only when both moves are
// non-zero; the console form adds evaluation statistics summed over every search thread.
void printAnswer() {
  const SearchContext& ctx = searchContext;
  char best[16], ponder[16];
  if (uciMode) {
    moveToCoordinates(ctx.bestMove, settings.chess960, best);
    if (ctx.bestMove && ctx.ponderMove)
      std::printf("bestmove %s ponder %s\n", best,
                  moveToCoordinates(ctx.ponderMove, settings.chess960, ponder));
    else std::printf("bestmove %s\n", best);
    return;
  }
  gatherThreadTotals();
  uint64_t pawnProbes = 0, pawnHits = 0, evaluations = 0, cacheHits = 0, lazyExits = 0,
           recognizerHits = 0;
  for (int i = 0; i < threadCount; ++i) {
    const EvalInfo& e = searchThreads[i].eval;
    pawnProbes += e.pawnProbes;
    pawnHits += e.pawnHits;
    evaluations += e.evaluations;
    cacheHits += e.cacheHits;
    lazyExits += e.lazyExits;
    recognizerHits += e.recognizerHits;
  }
  // Standard algebraic notation has no form for "no move".
  if (ctx.bestMove) moveToSan(game.position, ctx.bestMove, best);
  else std::strcpy(best, "(none)");
  std::printf("bestmove %s\n", best);
  // Evaluations not answered by the evaluation cache; the lazy-exit ratio is taken over these.
  const uint64_t full = evaluations - cacheHits;
  std::printf("\ntime: %d nodes: %llu evals: %llu\n", int(ctx.elapsed),
              (unsigned long long)ctx.totalNodes, (unsigned long long)full);
  // Percentage of part in whole, 0 when whole is 0; for example, 30 of 40 gives 75.00.
  auto ratio = [](uint64_t part, uint64_t whole) {
    return whole ? double(float(part) / float(whole) * 100.0f) : 0.0;
  };
  std::printf("phash: %2.2f%% evalcache: %2.2f%% lazy: %2.2f%% eg_recog: %llu\n",
              ratio(pawnHits, pawnProbes), ratio(cacheHits, evaluations), ratio(lazyExits, full),
              (unsigned long long)recognizerHits);
  // The split count is printed only when at least one split happened.
  const int64_t splits = splitCount.load();
  if (splits) std::printf("splits: %lld\n", (long long)splits);
}
