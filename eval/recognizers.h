// Endgame recognizers: functions attached to material-table entries that know
// one kind of endgame. Each either decides the value (true) or only adjusts
// the scale factors (false). A colour template parameter names the strong
// side; its black twin is the white rule on the mirrored board.
#pragma once

struct Position;
struct MaterialEntry;

template <int Strong>
bool recognizeKRPPKRP(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKRPKR(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKBBKN(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeLoneKing(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKRKP(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKRKN(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKNPK(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKQKP(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKPK(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKingVsPawns(Position& position, MaterialEntry& entry, int& value, int* scale);
template <int Strong>
bool recognizeKQKRP(Position& position, MaterialEntry& entry, int& value, int* scale);

// One function for both colours.
bool recognizeKPKP(Position& position, MaterialEntry& entry, int& value, int* scale);
bool recognizeWrongBishop(Position& position, MaterialEntry& entry, int& value, int* scale);
bool recognizeMinorsOnly(Position& position, MaterialEntry& entry, int& value, int* scale);
bool recognizePawnlessDraw(Position& position, MaterialEntry& entry, int& value, int* scale);
