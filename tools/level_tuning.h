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
    {1, 200, 0.70, 0.95, 0.76, 0.70},
    {201, 800, 0.50, 0.85, 0.62, 0.55},
    {801, 1890, 0.35, 0.75, 0.53, 0.43},
};
// The arena's tiers face the stretches in order: arena levels 1..17, 18..34 and 35..50. An arena
// tier aims this much below its stretch's mean aim, and its measured rate must lie at least
// kArenaMinGap below the stretch's measured rate.
inline constexpr int kArenaTierLevels = 17;
inline constexpr double kArenaAimBelow = 0.20;
inline constexpr double kArenaMinGap = 0.15;
// A breather aims this much higher, up to kMaxAim.
inline constexpr double kBreatherLift = 0.15;
inline constexpr double kMaxAim = 0.97;

// Win rates the ratios are given for: kFirstAim, kFirstAim + kAimStep, ...
inline constexpr double kFirstAim = 0.25;
inline constexpr double kAimStep = 0.05;
inline constexpr int kAimSteps = 15;  // 0.25 .. 0.95
// A budget never goes below or above these, moves.
inline constexpr int kMinMoves = 8;
inline constexpr int kMaxMoves = 60;

struct MoveRatio {
    Family lead;
    float ratio[kAimSteps];
};

// fit_moves.py output begins
inline constexpr MoveRatio kMoveRatios[] = {
    {Family::Colour, {0.53f, 0.58f, 0.64f, 0.69f, 0.74f, 0.79f, 0.85f, 0.91f, 0.98f, 1.05f, 1.13f, 1.22f, 1.34f, 1.50f, 1.72f}},  // 3564 plays
    {Family::BigObstacle, {0.29f, 0.29f, 0.29f, 0.32f, 0.39f, 0.42f, 0.42f, 0.42f, 0.42f, 0.44f, 0.53f, 0.64f, 0.72f, 0.84f, 1.04f}},  // 152 plays
    {Family::Block, {0.37f, 0.40f, 0.43f, 0.48f, 0.51f, 0.54f, 0.58f, 0.60f, 0.65f, 0.68f, 0.75f, 0.85f, 0.94f, 1.12f, 1.43f}},  // 564 plays
    {Family::BoxPiece, {0.39f, 0.42f, 0.44f, 0.47f, 0.50f, 0.53f, 0.57f, 0.59f, 0.64f, 0.68f, 0.75f, 0.80f, 0.88f, 0.99f, 1.19f}},  // 472 plays
    {Family::Carrot, {0.22f, 0.22f, 0.22f, 0.29f, 0.29f, 0.30f, 0.32f, 0.38f, 0.42f, 0.43f, 0.44f, 0.44f, 0.57f, 0.67f, 0.76f}},  // 124 plays
    {Family::Floor, {0.37f, 0.39f, 0.43f, 0.46f, 0.50f, 0.53f, 0.57f, 0.60f, 0.65f, 0.69f, 0.76f, 0.83f, 0.90f, 1.09f, 1.41f}},  // 396 plays
    {Family::GiftBox, {0.42f, 0.43f, 0.45f, 0.51f, 0.52f, 0.56f, 0.58f, 0.61f, 0.66f, 0.73f, 0.83f, 0.91f, 1.11f, 1.49f, 1.96f}},  // 224 plays
    {Family::Honey, {0.45f, 0.48f, 0.51f, 0.54f, 0.56f, 0.58f, 0.62f, 0.67f, 0.70f, 0.74f, 0.79f, 0.82f, 0.92f, 1.11f, 1.34f}},  // 308 plays
    {Family::Jelly, {0.29f, 0.31f, 0.33f, 0.36f, 0.39f, 0.44f, 0.46f, 0.51f, 0.56f, 0.63f, 0.71f, 0.77f, 0.95f, 1.04f, 1.39f}},  // 256 plays
    {Family::Layered, {0.33f, 0.36f, 0.40f, 0.43f, 0.46f, 0.49f, 0.53f, 0.57f, 0.61f, 0.67f, 0.73f, 0.83f, 0.90f, 1.06f, 1.41f}},  // 524 plays
    {Family::Maltose, {0.66f, 0.71f, 0.77f, 0.82f, 0.88f, 0.93f, 1.00f, 1.06f, 1.11f, 1.18f, 1.29f, 1.43f, 1.59f, 1.97f, 2.65f}},  // 372 plays
    {Family::Milk, {0.25f, 0.25f, 0.25f, 0.31f, 0.31f, 0.31f, 0.38f, 0.40f, 0.40f, 0.40f, 0.40f, 0.46f, 0.50f, 0.62f, 0.75f}},  // 144 plays
    {Family::Popcorn, {0.38f, 0.40f, 0.46f, 0.51f, 0.54f, 0.61f, 0.67f, 0.70f, 0.80f, 0.90f, 1.00f, 1.23f, 1.30f, 1.71f, 2.29f}},  // 148 plays
    {Family::Stripes, {0.50f, 0.53f, 0.56f, 0.59f, 0.62f, 0.70f, 0.73f, 0.76f, 0.83f, 0.86f, 0.93f, 1.02f, 1.09f, 1.20f, 1.43f}},  // 304 plays
    {Family::Task, {0.32f, 0.32f, 0.35f, 0.38f, 0.43f, 0.45f, 0.53f, 0.57f, 0.64f, 0.74f, 0.81f, 0.87f, 0.96f, 1.23f, 1.89f}},  // 260 plays
};
// fit_moves.py output ends

}  // namespace levels
