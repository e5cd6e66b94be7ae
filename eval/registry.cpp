// The registry of named endgames and the bishop-pair table, filled once at
// start-up and read-only afterwards.
#include <cctype>

#include "board/keys.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/recognizers.h"

RecognizerRegistry recognizers;
PackedScore bishopPairBonus[16];

MaterialSignature materialSignature(const char* name) {
  MaterialSignature result;
  int seen[16] = {};
  int colour = Black;
  for (const char* c = name; *c; ++c) {
    const int white = letterToPiece[uint8_t(std::toupper(uint8_t(*c)))];
    if (white == 0) continue;
    if (white == WhiteKing) colour ^= 1;
    const int code = white | colour;
    const int n = ++seen[code];
    if (n > 63) continue;  // no material has that many of one piece
    result.signature ^= uint32_t(pieceKeys[code][n]);
    result.swapped ^= uint32_t(pieceKeys[code ^ 1][n]);
  }
  return result;
}

namespace {

// Two bishops of one side on squares of both colours.
constexpr PackedScore BishopPair = pack(81, 113);

void addRecognizer(uint32_t signature, Recognizer recognizer) {
  if (recognizers.count >= int(sizeof recognizers.entries / sizeof recognizers.entries[0])) return;
  recognizers.entries[recognizers.count++] = RecognizerEntry{signature, recognizer};
}

struct NamedEndgame {
  const char* name;
  Recognizer whiteStrong;
  Recognizer blackStrong;
};

// Searched in this order; the first match wins.
const NamedEndgame namedEndgames[] = {
    {"KRPPKRP", recognizeKRPPKRP<White>, recognizeKRPPKRP<Black>},
    {"KRPKR", recognizeKRPKR<White>, recognizeKRPKR<Black>},
    {"KBBKN", recognizeKBBKN<White>, recognizeKBBKN<Black>},
    // Matters through the no-lazy flag; the lone-king rule installs the same
    // recognizer for these positions anyway.
    {"KBNK", recognizeLoneKing<White>, recognizeLoneKing<Black>},
    {"KRKP", recognizeKRKP<White>, recognizeKRKP<Black>},
    {"KRKN", recognizeKRKN<White>, recognizeKRKN<Black>},
    {"KNPK", recognizeKNPK<White>, recognizeKNPK<Black>},
    {"KQKP", recognizeKQKP<White>, recognizeKQKP<Black>},
    {"KPK", recognizeKPK<White>, recognizeKPK<Black>},
};

}  // namespace

void initRecognizers() {
  recognizers.count = 0;
  for (const NamedEndgame& e : namedEndgames) {
    const MaterialSignature s = materialSignature(e.name);
    addRecognizer(s.signature, e.whiteStrong);
    addRecognizer(s.swapped, e.blackStrong);
  }
  // Symmetric material: one entry serves both colours.
  addRecognizer(materialSignature("KPKP").signature, recognizeKPKP);

  for (int colours = 0; colours < 16; ++colours) {
    bishopPairBonus[colours] = 0;
    if ((colours & 3) == 3) bishopPairBonus[colours] += BishopPair;
    if ((colours & 12) == 12) bishopPairBonus[colours] -= BishopPair;
  }
}
