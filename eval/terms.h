// The steps of the full evaluation that the driver and the term table of the
// "eval" command share, so that the table shows what the search evaluates.
#pragma once

#include "board/types.h"

struct EvalInfo;
struct Position;
struct PlyState;

constexpr PackedScore BlockedPawn = pack(7, 21);
constexpr PackedScore MultipleThreat = pack(38, 64);

// Clears the scratch of one full evaluation and the record's check and pin
// data, and sets the king neighbourhoods.
void startFullEvaluation(EvalInfo& info, const Position& position, PlyState& st);
// Pawn attacks, checks by pawns, pieces attacked by pawns, and a pawn attack
// on the enemy king's zone.
template <int Us>
void addPawnAttacks(EvalInfo& info, const Position& position, PlyState& st);
// The squares on which each colour's piece moves count as mobility.
void setMobilityAreas(EvalInfo& info, const Position& position);
// Us's pawns with any piece on the square in front.
template <int Us>
int blockedPawns(const Position& position);
// From Us's own view: the development penalty, the space bonus (weight from
// the material table), and the penalty for several pieces attacked at once.
template <int Us>
PackedScore developmentTerm(const EvalInfo& info);
template <int Us>
PackedScore spaceTerm(const EvalInfo& info, const Position& position, int weight);
template <int Us>
PackedScore multipleThreatsTerm(const EvalInfo& info);
// attacked[c] |= sets[c] for both colours.
void mergeAttacks(EvalInfo& info, const Bitboard* sets);
