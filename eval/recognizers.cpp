// Endgame recognizers. Their endgame knowledge is not written yet: each gives
// no verdict and leaves the scale factors alone, so the full evaluation runs.
#include "eval/recognizers.h"

#include "board/types.h"

// Parameters are unnamed because no body reads them. The signature must still match Recognizer,
// since the registry stores the addresses of these functions in its RecognizerEntry table.
template <int Strong> bool recognizeKRPPKRP(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKRPKR(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKBBKN(Position&, MaterialEntry&, int&, int*) { return false; }
// The registry installs this function under the KBNK signature, so those positions reach the full
// evaluation like the others.
template <int Strong> bool recognizeLoneKing(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKRKP(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKRKN(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKNPK(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKQKP(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKPK(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKingVsPawns(Position&, MaterialEntry&, int&, int*) { return false; }
template <int Strong> bool recognizeKQKRP(Position&, MaterialEntry&, int&, int*) { return false; }

// These have no Strong parameter. The registry adds recognizeKPKP once, under the plain KPKP
// signature, because swapping the colours gives the same material.
bool recognizeKPKP(Position&, MaterialEntry&, int&, int*) { return false; }
bool recognizeWrongBishop(Position&, MaterialEntry&, int&, int*) { return false; }
bool recognizeMinorsOnly(Position&, MaterialEntry&, int&, int*) { return false; }
bool recognizePawnlessDraw(Position&, MaterialEntry&, int&, int*) { return false; }

// The material table installs both colour twins.
template bool recognizeKRPPKRP<White>(Position&, MaterialEntry&, int&, int*);
// The template bodies exist only in this file, so each colour twin that other files take the
// address of must be instantiated here for the link to succeed. The Black twin is the one the
// registry files under the swapped signature.
template bool recognizeKRPPKRP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPKR<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRPKR<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKBBKN<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKBBKN<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeLoneKing<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeLoneKing<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKN<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKRKN<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKNPK<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKNPK<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKP<Black>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKPK<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKPK<Black>(Position&, MaterialEntry&, int&, int*);
// Both colours are instantiated here too, although no named-endgame entry in the registry refers
// to this function.
template bool recognizeKingVsPawns<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKingVsPawns<Black>(Position&, MaterialEntry&, int&, int*);
// Each instantiation is a separate function with its own address, so the White and Black lines are
// both needed.
template bool recognizeKQKRP<White>(Position&, MaterialEntry&, int&, int*);
template bool recognizeKQKRP<Black>(Position&, MaterialEntry&, int&, int*);
