// Scale factors for material that is hard to win with: few pieces on the
// board, or a stronger side with at most one pawn. The tables come from
// endgame experience; 128 leaves the evaluation unchanged, 0 calls it a draw.
#include "board/position.h"
#include "eval/material.h"
#include "eval/materialcounts.h"

// Takes mx, the larger pawn count of the two sides, and returns the scale of the first rule that
// matches the piece mix.
int fewPiecesScale(const Position& position) {
  const MaterialCounts m = countMaterial(position);
  const int bishopColours = position.state->bishopColours;
  const int mx = m.pawns[White] > m.pawns[Black] ? m.pawns[White] : m.pawns[Black];
  // With pawns only the scale goes above 128 and shrinks as pawns grow, e.g. mx = 3 gives (24 - 3)
  // * 8 = 168.
  if (m.pieces[White] + m.pieces[Black] == 0) return (24 - mx) * 8;
  bool rookAndBishopEach = true;
  for (int c = 0; c < 2; ++c)
    rookAndBishopEach =
        rookAndBishopEach && m.pieces[c] == 2 && m.rooks[c] == 1 && m.bishops[c] == 1;
  if (rookAndBishopEach && oppositeBishops(bishopColours)) return mx + 112;
  // Past this point only exactly one piece each is scaled; a knight against a bishop matches no
  // rule below and keeps 128.
  if (m.pieces[White] != 1 || m.pieces[Black] != 1) return 128;
  auto both = [](const int* count) { return count[White] == 1 && count[Black] == 1; };
  if (both(m.queens)) return mx + 112;
  if (both(m.rooks)) return 2 * mx + 96;
  // Opposite bishops with mx = 3 give 4 * 3 + 48 = 60; same-coloured bishops give 2 * 3 + 120 =
  // 126.
  if (both(m.bishops)) return oppositeBishops(bishopColours) ? 4 * mx + 48 : 2 * mx + 120;
  if (both(m.knights)) return mx + 128;
  return 128;
}

namespace {

// One side's pieces as the scale rules count them.
struct SideMaterial {
  // The scale rules dispatch on points; weighted is used only when points reach seven or more.
  int points;  // minor 1, rook 2, queen 4
  int knights, bishops, rooks, queens, minors, pawns;
  int weighted;  // minor 3, rook 5, queen 9
};

SideMaterial sideMaterial(const MaterialCounts& m, int c) {
  SideMaterial s;
  s.knights = m.knights[c];
  s.bishops = m.bishops[c];
  s.rooks = m.rooks[c];
  s.queens = m.queens[c];
  s.minors = s.knights + s.bishops;
  s.pawns = m.pawns[c];
  s.points = s.minors + 2 * s.rooks + 4 * s.queens;
  s.weighted = 3 * s.minors + 5 * s.rooks + 9 * s.queens;
  return s;
}

// The stronger side S keeps one pawn.
int scaleWithOnePawn(const SideMaterial& s, const SideMaterial& w) {
  // Against one minor, a strong side of three or more points falls through to the unequal-points
  // test and gets 128.
  if (w.points == 1) {
    if (s.points == 1) return 38;
    if (s.points == 2) {
      if (s.rooks == 1) return 90;
      if (s.knights == 2) return w.pawns == 0 ? 38 : 64;
      return 128;
    }
  }
  // Past here both sides hold equal points.
  if (s.points != w.points) return 128;
  if (w.points == 2) {
    if (w.rooks == 1) return s.rooks == 1 ? 102 : 128;
    return 51;  // two minors
  }
  if (w.points == 4 && w.queens == 1) return 90;
  // Only zero points each reach this line, since one point each returned 38 above.
  if (w.points < 3) return 128;
  // Equal material of three or more points: 64 when the weaker side holds only rooks or a queen,
  // 38 when it has a minor.
  return w.minors == 0 ? 64 : 38;
}

int scaleTwoPoints(const SideMaterial& s, const SideMaterial& w) {
  if (w.points == 1 && w.knights == 1) {
    if (s.rooks == 1) return 26;
    if (s.bishops == 2) return 102;
    return 13;
  }
  // Against a bare king, two knights are a draw; any other two points keep 128.
  if (w.points == 0) return s.knights == 2 ? 0 : 128;
  if (w.points == 1 || w.points == 2) return 13;
  return 128;
}

int scaleThreePoints(const SideMaterial& s, const SideMaterial& w, int bishopColours) {
  if (s.rooks != 1 && w.points == 2) {
    if (w.rooks == 1) return s.bishops == 2 ? 90 : s.knights == 2 ? 26 : 128;
    return s.bishops == 2 && w.knights == 2 ? 51 : 26;
  }
  if (s.rooks == 1 && w.points == 2) {
    if (w.rooks == 1) return 13;
    if (s.bishops == 1 && w.knights == 2) return 77;
    // Two points with one knight here means knight and bishop.
    if (w.knights == 1 && oppositeBishops(bishopColours)) return 90;
    return 26;
  }
  return w.points == 3 ? 26 : 128;
}

int scaleFourPoints(const SideMaterial& s, const SideMaterial& w) {
  int t = 128;
  if (s.queens >= 1) {
    // A queen against rook, two bishops or knight and bishop gets 90, or 102 when a knight is
    // among them.
    if (w.points != 2 || w.knights == 2) {
      if (w.points == 2) t = 26;
      else if (w.points == 3 || w.points == 4) t = 13;
    } else {
      t = w.knights == 1 ? 102 : 90;
    }
  }
  if (s.rooks == 2) {
    if (w.points == 2 && w.rooks == 0) t = 90;
    else if (w.points == 3 || w.points == 4) t = 26;
  } else if (s.rooks == 1) {
    if (w.points == 3) t = w.rooks == 1 ? 38 : 26;
    else if (w.points == 4) t = 26;
  }
  // Four points is a queen, two rooks, rook and two minors or four minors, so at most one branch
  // above set t.
  if (s.rooks + s.queens > 0) return t;
  // Four minor pieces.
  if (w.points == 3) return w.rooks == 1 ? 51 : 26;
  if (w.points == 4) return w.queens == 1 ? 102 : 13;
  return t;
}

int scaleFivePoints(const SideMaterial& s, const SideMaterial& w) {
  int r = 128;
  if (s.queens >= 1 && (w.points == 4 || w.points == 5)) {
    if (w.points == 5) r = 13;
    else if (w.rooks != 2) r = 26;
    else r = s.bishops >= 1 ? 90 : s.knights >= 1 ? 38 : 26;
  }
  if (s.rooks == 1) {
    // Rook and three minors against four points: queen 115, two rooks 90, rook and two minors 38,
    // four minors 13.
    if (w.points == 4) return w.queens >= 1 ? 115 : w.rooks == 2 ? 90 : w.rooks == 1 ? 38 : 13;
    if (w.points == 5) return 26;
    return r;
  }
  if (s.rooks == 2) {
    if (w.points == 4 && w.queens == 1) return s.knights == 1 ? 90 : s.bishops == 1 ? 102 : r;
    if (w.points == 4) return w.rooks == 2 ? 38 : w.rooks == 1 ? 26 : 13;
    if (w.points == 5) return 13;
  }
  return r;
}

// Five points of W holding a rook, two rooks or a queen.
int versusFivePoints(const SideMaterial& w, int otherwise) {
  // Five points of rook and three minors give 13, two rooks and a minor 26, queen and minor 90;
  // five minors keep `otherwise`.
  if (w.rooks == 1) return 13;
  if (w.rooks == 2) return 26;
  if (w.queens >= 1) return 90;
  return otherwise;
}

int scaleSixPoints(const SideMaterial& s, const SideMaterial& w) {
  int t = 128;
  // Queen and two minors; values from the rook rules below never apply to it.
  if (s.queens >= 1 && s.rooks == 0) {
    if (w.points == 4 && w.minors == 4) t = 64;
    else if (w.points == 6) t = 13;
    else if (w.points == 5) t = w.rooks == 1 ? 13 : (w.rooks == 2 || w.queens >= 1) ? 26 : t;
    return t;
  }
  if (s.queens >= 1 && s.rooks >= 1) {
    if (w.points == 4) t = w.rooks == 2 ? 38 : w.rooks == 1 ? 77 : w.queens == 1 ? 128 : 26;
    else if (w.points == 5 && w.rooks + w.queens > 0) t = 13;
    else if (w.points == 6) t = 13;
  }
  if (s.rooks == 2) {
    if (w.points == 5) t = versusFivePoints(w, t);
    else if (w.points == 6) t = 13;
  }
  // Only rook and four minors go on to the rules below.
  if (s.queens >= 1 || s.rooks != 1) return t;
  if (w.points == 5) return versusFivePoints(w, t);
  if (w.points == 6) return 13;
  return t;
}

int scaleManyPoints(const SideMaterial& s, const SideMaterial& w) {
  // Queen, rook and minor (17) against two rooks and minor (13) give d = 4 and 90; a zero or
  // negative d gives 13.
  const int d = s.weighted - w.weighted;
  if (d <= 1) return 13;
  if (d == 2) return 26;
  if (d == 3) return 51;
  if (d == 4) return 90;
  return 115;
}

}  // namespace

// side is the side the evaluation favours; with exactly one pawn its points do not matter,
// otherwise they pick the rule.
int fewPawnsScale(const Position& position, int side) {
  const MaterialCounts m = countMaterial(position);
  const SideMaterial s = sideMaterial(m, side);
  const SideMaterial w = sideMaterial(m, 1 - side);
  if (s.pawns == 1) return scaleWithOnePawn(s, w);
  switch (s.points) {
    case 0:
    // Zero or one point with other than one pawn is a draw.
    case 1: return 0;
    case 2: return scaleTwoPoints(s, w);
    case 3: return scaleThreePoints(s, w, position.state->bishopColours);
    case 4: return scaleFourPoints(s, w);
    case 5: return scaleFivePoints(s, w);
    case 6: return scaleSixPoints(s, w);
    default: return scaleManyPoints(s, w);
  }
}
