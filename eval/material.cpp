// Filling the material table: balance with imbalance corrections, phase,
// space weight, scale factors, flags and the recognizer of a configuration.
#include "eval/material.h"

#include "board/bitops.h"
#include "board/colour.h"
#include "board/keys.h"
#include "board/position.h"
#include "eval/evalinfo.h"
#include "eval/materialcounts.h"
#include "eval/recognizers.h"
#include "eval/taper.h"

namespace {

constexpr PackedScore TwoRooksPenalty = pack(46, 77);
constexpr PackedScore TwoMajorsPenalty = pack(23, 39);
constexpr PackedScore PawnCountBonus = pack(3, 8);
constexpr PackedScore KnightPawnBonus = pack(3, 12);  // per knight and pawn beyond five
constexpr PackedScore RookPawnBonus = pack(12, 3);    // per rook and pawn short of five
constexpr PackedScore MinorMajorityBonus = pack(20, 45);
constexpr int SpacePhase = 104;
constexpr int MaxTablebaseMen = 7;

// One side's imbalance terms, from its own view: redundant majors, pawns,
// knights that gain and rooks that lose with many pawns.
template <int Us>
PackedScore sideImbalance(const MaterialCounts& m) {
  PackedScore v = m.pawns[Us] * PawnCountBonus;
  if (m.rooks[Us] >= 2) v -= TwoRooksPenalty;
  if (m.rooks[Us] + m.queens[Us] >= 2) v -= TwoMajorsPenalty;
  v += m.knights[Us] * (m.pawns[Us] - 5) * KnightPawnBonus;
  v -= m.rooks[Us] * (m.pawns[Us] - 5) * RookPawnBonus;
  return v;
}

PackedScore materialBalance(const PlyState& st, const MaterialCounts& m) {
  PackedScore v = bishopPairBonus[st.bishopColours] + st.material[White] + st.material[Black];
  v += sideImbalance<White>(m) - sideImbalance<Black>(m);
  const int minorsWhite = m.knights[White] + m.bishops[White];
  const int minorsBlack = m.knights[Black] + m.bishops[Black];
  if (minorsWhite != minorsBlack)
    v += minorsWhite > minorsBlack ? MinorMajorityBonus : -MinorMajorityBonus;
  return v;
}

// A side without pawns and with little more than the defender's pieces
// rarely wins. Us is the side without pawns.
template <int Us>
void scaleWithoutPawns(const PlyState& st, const MaterialCounts& m, MaterialEntry& e) {
  using T = ColourTraits<Us>;
  constexpr int Them = T::Them;
  constexpr int OwnBishops = T::LightBishops | T::DarkBishops;
  uint8_t& scale = Us == White ? e.whiteScale : e.blackScale;
  if (m.units[Us] == 24 && m.queens[Us] == 1 && m.rooks[Them] == 1 && m.pawns[Them] >= 1) {
    e.recognizer = recognizeKQKRP<Us>;
  } else if (m.units[Us] == 8) {
    const int bishops = st.bishopColours & OwnBishops;
    if (m.knights[Us] == 2 || (m.bishops[Us] == 2 && bishops != OwnBishops)) scale = 0;
  } else if (m.queens[White] + m.queens[Black] == 0) {
    const int sign = T::Sign;
    const int ours = sign * egOf(st.material[Us]);
    const int theirs =
        -sign * egOf(st.material[Them]) - egOf(pieceValue[WhitePawn]) * m.pawns[Them];
    if (ours - theirs <= egOf(BishopValue)) {
      // More than three bishops would shift the wrong way; they leave the scale alone.
      const int shift = m.bishops[Us] >= 3 ? 0 : 3 - m.bishops[Us];
      scale = uint8_t(ours == theirs || ours <= egOf(RookValue) ? 0 : 128 >> shift);
    }
  }
}

// Against a bare king: a piece to mate with, or only pawns. True when a
// recognizer was attached.
template <int Strong>
bool attachBareKingRecognizer(const MaterialCounts& m, MaterialEntry& e) {
  constexpr int Weak = 1 - Strong;
  if (m.units[Weak] != 0 || m.pawns[Weak] != 0) return false;
  if (m.units[Strong] >= 8) {
    e.flags |= RecognizerAttacks;
    e.recognizer = recognizeLoneKing<Strong>;
    return true;
  }
  if (m.units[Strong] == 0 && m.pawns[Strong] >= 2) {
    e.recognizer = recognizeKingVsPawns<Strong>;
    return true;
  }
  return false;
}

// A single minor piece: no lazy estimates, and with a bishop and pawns the
// wrong-bishop rule.
template <int Us>
void markSingleMinor(const MaterialCounts& m, MaterialEntry& e) {
  if (m.units[Us] != 4) return;
  e.flags |= NoLazyEval;
  if (m.bishops[Us] == 1 && m.pawns[Us] >= 1) e.recognizer = recognizeWrongBishop;
}

// Special configurations, in order; a configuration that returns ends the fill.
void findSpecialConfiguration(const Position& position, const MaterialCounts& m, MaterialEntry& e) {
  const PlyState& st = *position.state;
  const int* u = m.units;
  // Black's bare-king rules are tried first (the two exclude each other);
  // black's single minor is marked first, so that white's recognizer wins
  // when both sides have one.
  if (attachBareKingRecognizer<Black>(m, e) || attachBareKingRecognizer<White>(m, e)) return;
  if (m.pawns[White] + m.pawns[Black] + m.rooks[White] + m.rooks[Black] + m.queens[White] +
          m.queens[Black] ==
      0) {
    if (u[White] <= 4 && u[Black] <= 4) {
      e.flags |= RecognizerAttacks;
      e.recognizer = recognizeMinorsOnly;
      return;
    }
    if (m.knights[White] + m.bishops[White] <= 2 && m.knights[Black] + m.bishops[Black] <= 2 &&
        !e.recognizer) {
      e.recognizer = recognizePawnlessDraw;
      return;
    }
  }
  markSingleMinor<Black>(m, e);
  markSingleMinor<White>(m, e);
  if (m.pawns[White] == 0) scaleWithoutPawns<White>(st, m, e);
  if (m.pawns[Black] == 0) scaleWithoutPawns<Black>(st, m, e);

  int s = 128;
  if (oppositeBishops(st.bishopColours) && m.queens[White] + m.queens[Black] == 0) {
    const bool minorEach = m.pieces[White] == 1 && m.pieces[Black] == 1;
    if (minorEach) s = m.pawns[White] + m.pawns[Black] == 1 ? 16 : 64;
    else s = e.phase / 2 + 64;
  }
  if (e.whiteScale == 128) e.whiteScale = uint8_t(s);
  if (e.blackScale == 128) e.blackScale = uint8_t(s);
}

void fillEntry(const Position& position, uint32_t hash, int tablebaseMen, MaterialEntry& e) {
  const PlyState& st = *position.state;
  const MaterialCounts m = countMaterial(position);
  e = MaterialEntry{};
  e.key = hash;

  e.phase = st.phase & PhaseFieldMask;
  if (e.phase > 128) e.phase = 128;
  if (e.phase >= SpacePhase) {
    const int minors = m.knights[White] + m.knights[Black] + m.bishops[White] + m.bishops[Black];
    e.spaceWeight = int16_t(minors * minors);
  }

  int value = taper(e.phase, materialBalance(st, m));
  int f = 128;
  if (value > 0 && m.pawns[White] <= 1) f = fewPawnsScale(position, White);
  else if (value <= 0 && m.pawns[Black] <= 1) f = fewPawnsScale(position, Black);
  e.value = int16_t(value * f / 128);

  if (m.pieces[White] + m.pieces[Black] <= 4)
    e.whiteScale = e.blackScale = uint8_t(fewPiecesScale(position));

  // A null move needs more than a lone minor, unless the pawns are many.
  const bool manyPawns = m.pawns[White] > 4 && m.pawns[Black] > 4;
  for (int c = White; c <= Black; ++c)
    if (m.units[c] > 4 || (m.units[c] == 4 && manyPawns)) e.flags |= mayNullFlag(c);

  const int men = m.pawns[White] + m.pawns[Black] + m.pieces[White] + m.pieces[Black] + 2;
  if (men <= MaxTablebaseMen) {
    if (men <= tablebaseMen) e.flags |= TablebaseRange;
    for (int i = 0; i < recognizers.count; ++i) {
      if (recognizers.entries[i].signature == st.materialKey) {
        e.flags |= NoLazyEval;
        e.recognizer = recognizers.entries[i].recognizer;
        break;
      }
    }
  }
  findSpecialConfiguration(position, m, e);
}

}  // namespace

uint32_t materialHash(const Position& position) {
  const PlyState& st = *position.state;
  return st.materialKey ^ uint32_t(castleKeys[st.bishopColours]);
}

MaterialEntry* probeMaterial(const Position& position, MaterialEntry* table, int tablebaseMen) {
  const uint32_t hash = materialHash(position);
  MaterialEntry& entry = table[hash & (MaterialTableSize - 1)];
  if (entry.key != hash) fillEntry(position, hash, tablebaseMen, entry);
  return &entry;
}

void markMaterialTableEmpty(MaterialEntry* table) {
  for (int i = 0; i < MaterialTableSize; ++i) {
    table[i] = MaterialEntry{};
    table[i].key = uint32_t(i) ^ 1;
  }
}
