// The numbers of the hub's reward screens: popup frames, the daily ladder, the chests, the quests
// and the video box. Positions are in design points (the layouts are drawn 720 wide), times in
// seconds, frames at 60 a second.
#pragma once

#include "engine/geometry.h"

namespace rewards {

// Shared.
inline constexpr int kZMessage = 2;              // the floating message's holder on a panel
inline constexpr float kMessageBelow = 150.0f;   // points below the tapped button
inline constexpr float kPopSeconds = 0.1f;       // a claimed button swells...
inline constexpr float kPopScale = 1.3f;
inline constexpr float kShrinkSeconds = 0.2f;    // ...then shrinks away
inline constexpr float kTickSeconds = 1.0f;      // countdowns
inline constexpr int kSecondsPerDay = 86400;

// Daily reward.
inline constexpr int kDailyDays = 7;
inline constexpr int kDailyGapSeconds = 28800;   // eight hours between claims
inline constexpr int kDailyVideoFromLevel = 6;   // the video double needs this highest level
inline constexpr int kDailyOpenFrom = 0, kDailyOpenTo = 40;
inline constexpr int kDailyCloseFrom = 50, kDailyCloseTo = 70;
inline constexpr float kDailyMessageX = 360.0f;
inline constexpr float kClaimButtonWait = 2.0f;  // after the opening frames
inline constexpr float kClaimButtonGrow = 0.5f;
inline constexpr float kHaloTurnSeconds = 3.0f;  // one turn of the offered day's halo
inline constexpr float kHaloScale = 0.6f;
inline constexpr float kOfferWait = 0.4f;
inline constexpr float kOfferSwell = 0.2f;
inline constexpr float kOfferSettle = 0.8f;
inline constexpr float kOfferElasticPeriod = 0.2f;
// Coins of days 1, 2 and 6 before the video double (0: that day pays boosters).
inline constexpr int kDailyCoins[kDailyDays] = {20, 40, 0, 0, 0, 200, 0};

// Chest opening.
inline constexpr int kChestOpenFrom = 0, kChestOpenTo = 40;
inline constexpr int kLevelChestKind = 1;
inline constexpr int kStarChestKind = 2;
inline constexpr int kCards = 3;
inline constexpr int kChestRows = 10;            // a table row per hundred levels, repeating every thousand
inline constexpr int kLevelsPerRow = 100;
inline constexpr float kChestScale = 0.7f;
inline constexpr float kChestDrop = 80.0f;       // below the placeholder
inline constexpr float kChestMixSeconds = 0.1f;
inline constexpr int kCardTagBase = 1000;
inline constexpr float kCardSpacing = 225.0f;
inline constexpr float kCardsBelowTop = 350.0f;
inline constexpr float kCardStartDrop = 50.0f;   // below the chest
inline constexpr float kCardStartScale = 0.3f;
inline constexpr float kDealDelay = 0.3f;
inline constexpr float kFadeSeconds = 0.3f;
inline constexpr float kNarrowHeightShare = 0.5f;  // "Button_x" rises by this share of the lost height
inline constexpr float kDesignHeight = 1280.0f;

// Chest progress popups.
inline constexpr int kLevelsPerChest = 10;
inline constexpr int kStarsPerChest = 20;
inline constexpr float kGlowTurnSeconds = 4.0f;
inline constexpr float kHideDelay = 0.01f;

// Daily quests.
inline constexpr int kQuests = 3;
inline constexpr int kQuestTargets[kQuests] = {10, 5, 8};
inline constexpr int kQuestCarrots[kQuests] = {1, 2, 2};
inline constexpr int kAllQuestsCarrots = 5;
inline constexpr int kQuestClaimed = 999;        // the counter of a claimed quest
inline constexpr int kVideoQuest = 2;
inline constexpr int kTaskOpenFrom = 0, kTaskOpenTo = 90;
inline constexpr int kTaskCloseFrom = 100, kTaskCloseTo = 120;
inline constexpr float kTaskMessageRise = 150.0f;  // above the panel's centre
inline constexpr float kTaskVideoDelay = 0.2f;
inline constexpr float kTickGrowSeconds = 1.0f;
inline constexpr float kTickFadeSeconds = 0.3f;
inline constexpr float kTickStartScale = 3.0f;

// Video box.
inline constexpr int kBoxVideos = 5;
inline constexpr int kSmallBoxAt = 3;            // videos left after the second of the day
inline constexpr int kVideoCoins = 15;
inline constexpr int kLastVideoCoins = 45;
inline constexpr int kLastVideoUnlimitedSeconds = 1800;
inline constexpr int kWatchOpenFrom = 0, kWatchOpenTo = 40;
inline constexpr int kWatchCloseFrom = 55, kWatchCloseTo = 75;
inline constexpr float kTipRise = 30.0f;
inline constexpr float kBigTipShift = 20.0f;
inline constexpr eng::Vec2 kTipAnchor{0.73f, 0.0f};

}  // namespace rewards
