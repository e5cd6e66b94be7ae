// The bitbase solver of tools/bitbases: a fresh solve must reproduce the
// committed tables of eval/bitbase_data.cpp bit for bit, and known positions
// must have their textbook results.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eval/bitbase_data.h"
#include "eval/bitbases.h"
#include "eval/fastlz.h"
#include "tools/bitbases/solver.h"

namespace {

std::vector<uint8_t> storedTable(const uint8_t* block, size_t blockSize, size_t tableSize) {
  std::vector<uint8_t> table(tableSize);
  EXPECT_EQ(fastlzDecompress(block, blockSize, table.data(), tableSize), int64_t(tableSize));
  return table;
}

// -1 when the tables agree (0 when their sizes differ).
long firstDifferentByte(const std::vector<uint8_t>& solved, const std::vector<uint8_t>& stored) {
  if (solved.size() != stored.size()) return 0;
  for (size_t i = 0; i < solved.size(); ++i)
    if (solved[i] != stored[i]) return long(i);
  return -1;
}

// Both tables solved whole: about 3 s in a release build and 10 s under the
// sanitizers, nearly all of it the four endings of the queen against the
// piece black promotes to, which KQKP ends in. Leaving those out would leave
// the least obvious part of KQKP unchecked.
TEST(BitbaseSolver, ReproducesTheStoredTables) {
  const std::vector<Outcome> kpk = solveKpk();
  const std::vector<Outcome> kqkp = solveKqkp(kpk);
  const std::vector<uint8_t> storedKpk = storedTable(kpkBlock, kpkBlockSize, KpkBytes);
  const std::vector<uint8_t> storedKqkp = storedTable(kqkpBlock, kqkpBlockSize, KqkpBytes);
  EXPECT_EQ(firstDifferentByte(packBits(kpk, Outcome::WhiteWins), storedKpk), -1);
  EXPECT_EQ(firstDifferentByte(packBits(kqkp, Outcome::Draw), storedKqkp), -1);
}

struct KnownPosition {
  const char* men;  // "Kd6 Pd5 kd8" for KPK, "Kh8 Qh3 kb1 pa2" for KQKP
  int sideToMove;
  Outcome outcome;
};

const KnownPosition knownPositions[] = {
    {"Kd6 Pd5 kd8", 0, Outcome::WhiteWins},  // the king in front on the sixth wins
    {"Kd6 Pd5 kd8", 1, Outcome::WhiteWins},
    {"Kd5 Pd4 kd7", 0, Outcome::Draw},  // black keeps the opposition
    {"Kd5 Pd4 kd7", 1, Outcome::WhiteWins},
    {"Ke1 Pa2 ka8", 0, Outcome::Draw},  // a rook pawn against the king in the corner
    {"Ke1 Pa2 ka8", 1, Outcome::Draw},
    {"Kc6 Pc7 kc8", 1, Outcome::Draw},       // stalemate
    {"Kh1 Pd2 kc2", 0, Outcome::WhiteWins},  // only the double step escapes the king
    {"Ka4 Pb7 ka6", 0, Outcome::WhiteWins},  // b8=Q stalemates, b8=R wins
    {"Kh8 Qh3 kb1 pa2", 0, Outcome::Draw},   // the white king too far away
    {"Kh8 Qh3 kb1 pa2", 1, Outcome::Draw},
    {"Kb3 Qh3 kb1 pa2", 0, Outcome::WhiteWins},
    {"Kb3 Qh3 kb1 pa2", 1, Outcome::WhiteWins},
    {"Kb3 Qe2 ka1 pc2", 1, Outcome::Draw},       // c1=N+ forks king and queen
    {"Kc3 Qe5 kb1 pa2", 1, Outcome::BlackWins},  // a1=Q+ skewers the queen
    {"Kh8 Qb1 kc3 pa2", 1, Outcome::BlackWins},  // axb1=Q
};

Square squareAt(const char* text) { return makeSquare(text[0] - 'a', text[1] - '1'); }

bool bitAt(const std::vector<uint8_t>& table, size_t index) {
  return table[index / 8] >> (index % 8) & 1;
}

// Read from the stored tables, which the test above ties to the solver (a
// second solve would double the time under CTest, one process a test).
TEST(BitbaseSolver, KnownPositions) {
  const std::vector<uint8_t> kpk = storedTable(kpkBlock, kpkBlockSize, KpkBytes);
  const std::vector<uint8_t> kqkp = storedTable(kqkpBlock, kqkpBlockSize, KqkpBytes);
  for (const KnownPosition& c : knownPositions) {
    SCOPED_TRACE(testing::Message()
                 << c.men << (c.sideToMove ? ", black to move" : ", white to move"));
    const Square whiteKing = squareAt(c.men + 1), piece = squareAt(c.men + 5),
                 blackKing = squareAt(c.men + 9);
    if (std::strlen(c.men) < 15) {
      EXPECT_EQ(bitAt(kpk, kpkIndex(whiteKing, blackKing, piece, c.sideToMove)),
                c.outcome == Outcome::WhiteWins);
    } else {
      const int half = squareAt(c.men + 13) == makeSquare(0, 1) ? 0 : 1;
      const size_t index =
          half * KqkpHalfBits + kqkpIndex(whiteKing, blackKing, piece, c.sideToMove);
      EXPECT_EQ(bitAt(kqkp, index), c.outcome == Outcome::Draw);  // a win for either side is 0
    }
  }
}

}  // namespace
