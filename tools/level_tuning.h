// The generator's tuned numbers: the difficulty bands of the track and, per leading target
// family, the ratio of a level's move budget to its effort that gives the greedy player a chosen
// win rate. The ratios were measured offline by tilecore-levelsim (--moves 150: the moves each
// play needed) and fitted by tools/fit_moves.py; re-measure and paste the script's output below
// when the generator's boards change.
#pragma once

#include "level_families.h"

namespace levels {

// The greedy player's win rate over each stretch of the track: every 100-level row of the
// simulator's table lies within [low, high]. The budget aims at a rate falling from aimFirst to
// aimLast along the stretch.
struct Band {
    int first;
    int last;
    double low;
    double high;
    double aimFirst;
    double aimLast;
};
inline constexpr Band kBands[] = {
    {1, 200, 0.70, 0.95, 0.86, 0.80},
    {201, 800, 0.50, 0.85, 0.72, 0.62},
    {801, 1890, 0.35, 0.75, 0.60, 0.48},
};
// The arena's tiers face the stretches in order: arena levels 1..17, 18..34 and 35..50. An arena
// tier aims this much below its stretch's mean aim, and its measured rate must lie at least
// kArenaMinGap below the stretch's measured rate.
inline constexpr int kArenaTierLevels = 17;
inline constexpr double kArenaAimBelow = 0.22;
inline constexpr double kArenaMinGap = 0.15;
// The arena opens with warm-up levels, so that a player who enters it meets its rules before
// its difficulty: they aim at kMaxAim and get this many times the moves besides.
inline constexpr int kArenaWarmUpLevels = 3;
inline constexpr double kWarmUpMoreMoves = 1.6;
// A breather aims this much higher, up to kMaxAim.
inline constexpr double kBreatherLift = 0.15;
inline constexpr double kMaxAim = 0.97;

// How a board's colours and size change the moves its targets take, on a log scale: measured
// over the simulator's plays, after the leading family (fit over log(moves needed / effort)).
inline constexpr double kEffortPerColour = 0.57;  // per colour above kEffortColours
inline constexpr int kEffortColours = 5;
inline constexpr double kEffortPerCells = -0.20;  // per kEffortCellStep playable cells above kEffortCells
inline constexpr int kEffortCells = 60;
inline constexpr double kEffortCellStep = 30.0;
inline constexpr double kEffortPerTarget = -0.16;  // per target beyond the first: moves serve several

// Win rates the ratios are given for: kFirstAim, kFirstAim + kAimStep, ...
inline constexpr double kFirstAim = 0.25;
inline constexpr double kAimStep = 0.05;
inline constexpr int kAimSteps = 15;  // 0.25 .. 0.95
// A level's length: its budget is at least kShortestLevel moves, growing by up to
// kLevelLengthGrowth along the track, plus up to kLevelLengthSpread - 1 at random; a colour target
// grows to fill it, up to kMaxColourCount pieces.
inline constexpr int kShortestLevel = 16;
inline constexpr int kLevelLengthGrowth = 10;
inline constexpr int kLevelLengthSpread = 7;
inline constexpr int kMaxColourCount = 150;
// A budget never goes below or above these, moves.
inline constexpr int kMinMoves = 8;
inline constexpr int kMaxMoves = 60;

struct MoveRatio {
    Family lead;
    float ratio[kAimSteps];
};

// fit_moves.py output begins
inline constexpr MoveRatio kMoveRatios[] = {
    {Family::Colour, {0.75f, 0.80f, 0.86f, 0.90f, 0.95f, 1.00f, 1.05f, 1.09f, 1.15f, 1.20f, 1.26f, 1.33f, 1.42f, 1.54f, 1.72f}},  // 7504 plays
    {Family::Block, {0.54f, 0.54f, 0.59f, 0.63f, 0.71f, 0.73f, 0.76f, 0.77f, 0.80f, 0.83f, 0.92f, 0.96f, 0.99f, 1.11f, 1.30f}},  // 52 plays
    {Family::Honey, {0.46f, 0.52f, 0.55f, 0.56f, 0.59f, 0.64f, 0.70f, 0.71f, 0.76f, 0.80f, 0.81f, 0.83f, 0.87f, 0.95f, 1.04f}},  // 60 plays
    {Family::Layered, {0.58f, 0.62f, 0.65f, 0.67f, 0.71f, 0.73f, 0.82f, 0.87f, 0.91f, 0.94f, 1.05f, 1.16f, 1.26f, 1.47f, 1.53f}},  // 56 plays
    {Family::Maltose, {0.84f, 0.96f, 0.98f, 1.06f, 1.11f, 1.25f, 1.29f, 1.31f, 1.38f, 1.41f, 1.62f, 1.92f, 2.24f, 2.39f, 3.44f}},  // 68 plays
};
// fit_moves.py output ends

}  // namespace levels
