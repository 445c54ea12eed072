// The design of one generated level: its board, cell objects, targets and move budget, drawn from
// a stream that depends only on the level's number (and on whether it is an arena level).
//
// Along the regular track from kFirstTrackLevel each family of the board's vocabulary has its
// debut in the order the hand-made pack introduces it, leads a few levels, and then joins the mix;
// the levels between hand-made ones before kFirstTrackLevel use only what the pack has shown by
// then. The move budget is the level's effort (an estimate of the moves the greedy player needs,
// from its targets, colours and board size) times a ratio that the simulator measured for the
// level's leading target family and the greedy win rate the level aims at (level_tuning.h); a
// colour target grows until the budget reaches the level's length. Every level lays out one
// starting move in its file, since the board looks for a move only after the first one.
#pragma once

#include <string>

#include "level_families.h"

namespace levels {

inline constexpr int kLastLevel = 1890;        // the last regular level
inline constexpr int kLastArenaLevel = 50;
inline constexpr int kFirstTrackLevel = 52;    // the first level after the hand-made pack

struct LevelDesign {
    std::string text;      // the level file
    FamilySet families;    // what it shows
    Family lead = Family::Colour;  // the family of its hardest target: the tuning row
    double effort = 0;     // estimated moves the greedy player needs
    double aim = 0;        // the greedy win rate the budget aims at
    int moves = 0;
    bool breather = false;
};

LevelDesign designLevel(int level, bool arena);

// The greedy win rate a level aims at: falling along the bands of level_tuning.h, higher on the
// breather levels, lower in the arena.
double aimedWinRate(int level, bool arena);
// A few easier levels in each chapter: a chapter's first level and every 15th level.
bool isBreather(int level);

}  // namespace levels
