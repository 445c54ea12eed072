// The hub's numbers: the level track and its chapters, the bars and pages, the timers, the reward
// display and the guides. Positions are in design points (the layouts are drawn 720 wide), times
// in seconds.
#pragma once

#include "engine/geometry.h"

namespace hub {

inline constexpr float kDesignWidth = 720.0f;
inline constexpr float kDesignHeight = 1280.0f;

// Level track.
inline constexpr int kLastRegularLevel = 1890;
inline constexpr int kFirstChampionLevel = kLastRegularLevel + 1;  // maxLevel from which champion mode runs
inline constexpr int kStageBlock = 94;                             // champion pick i lies in 94 i + 1 .. 94 i + 94
inline constexpr int kStageListLength = 20;
inline constexpr int kOfflineRewardFirstLevel = 26;                // the offline reward waits for this level
inline constexpr int kMapVideoFirstLevel = 16;                     // the video box renews its count from here
inline constexpr int kTodayPetVideos = 3;

// Popup tags and z-orders on the hub.
inline constexpr int kPopupZOrder = 500;
inline constexpr int kLevelStartTag = 10000;
inline constexpr int kLivesTag = 10002;
inline constexpr int kDailyTag = 10003;
inline constexpr int kChapterTag = 10004;
inline constexpr int kOfflineTag = 10005;
inline constexpr int kSettingsTag = 10008;
inline constexpr int kQuestTag = 10010;
inline constexpr int kVideoBoxTag = 10011;
inline constexpr int kWardrobeTag = 10013;
inline constexpr int kChestOpeningTag = 10014;
// The back key closes the first of these it finds, in this order.
inline constexpr int kBackKeyOrder[] = {kChapterTag, kDailyTag,    kLivesTag,  kOfflineTag,
                                        kLevelStartTag, kSettingsTag, kQuestTag, kVideoBoxTag};
inline constexpr int kTouchBlockerZOrder = 2000;
inline constexpr int kBarZOrder = 100;
inline constexpr int kTabBarGuardZOrder = 99;  // keeps tab bar touches from the pages
inline constexpr int kGuideZOrder = 100;

// Pages.
inline constexpr int kMapPage = 0;
inline constexpr int kLifeCasePage = 1;
inline constexpr int kPetPage = 2;
inline constexpr int kPageCount = 3;
inline constexpr int kTabPictureOffset = 2;  // page k uses "level/home%d_1.png" with k + 2
inline constexpr float kTabDownY = 60.0f;
inline constexpr float kTabUpY = 100.0f;
inline constexpr float kTabMarkerY = 25.0f;
inline constexpr float kTabRiseSeconds = 0.1f;
inline constexpr float kTabSettleSeconds = 0.15f;  // pause before another tab tap is taken
inline constexpr float kRedDotPlace = 0.8f;        // of the pet tab's size
inline constexpr float kDividerDrop = 10.0f;       // below half the tab bar's height
inline constexpr float kDragTolerance = 5.0f;      // points before a map-page drag stops the map tap

// Top bar, in its own coordinates.
inline constexpr eng::Vec2 kLivesButtonPos{408, 67};
inline constexpr eng::Vec2 kLifeLabelPos{215, 66};
inline constexpr eng::Vec2 kTimeLabelPos{310, 66};
inline constexpr eng::Vec2 kCoinLabelPos{620, 66};
inline constexpr eng::Vec2 kSettingsPos{824, 67};
inline constexpr float kLifeFontSize = 32.0f;
inline constexpr float kBarFontSize = 25.0f;
inline constexpr float kFullTipDrop = 300.0f;  // the "lives full" message starts below the button

// Timers.
inline constexpr float kLivesTickSeconds = 1.0f;
inline constexpr float kCoinTickSeconds = 0.05f;
inline constexpr float kPageTickSeconds = 1.0f;
inline constexpr float kIdleChainDelay = 1.0f;
inline constexpr int kSecondsPerHour = 3600;
inline constexpr int kSecondsPerMinute = 60;

// Reward display.
inline constexpr int kRewardIconSlots = 7;  // slots 0..6 fly as icons, slot 7 is coins
inline constexpr int kCoinSlot = 7;
inline constexpr int kUnlimitedLivesSlot = 6;
inline constexpr int kRewardIconTopZ = 521;  // icon of slot j at 521 - j
inline constexpr eng::Vec2 kRewardRest[kRewardIconSlots] = {{-50, 0},  {50, 50},  {-50, 100}, {50, 150},
                                                            {-50, 150}, {100, 0}, {-100, 0}};
inline constexpr float kRewardRiseFrom = 150.0f;
inline constexpr float kRewardPerIconSeconds = 0.4f;  // the display waits 0.4 n + 0.4 before the coins
inline constexpr float kRewardIconScale = 1.3f;
inline constexpr float kRewardLandScale = 0.8f;
inline constexpr float kRewardGlowScale = 0.5f;
inline constexpr float kRewardAmountY = 20.0f;
inline constexpr float kSparkleScale = 1.2f;
inline constexpr int kFlyingCoins = 10;
inline constexpr int kCoinSpread = 150;  // points across which the coins start
inline constexpr float kCoinStartY = 600.0f;
inline constexpr float kCoinDrop = 100.0f;
inline constexpr float kCoinStagger = 0.03f;
inline constexpr float kCoinSpinSeconds = 0.3f;
inline constexpr float kCoinFlightSeconds = 0.6f;
inline constexpr int kCoinLabelDown = 5;  // per tick, when the wallet is below the label

// Map page.
inline constexpr eng::Rect kMapTapRect{0, 120, 720, 1060};  // in "bg1"
inline constexpr float kRoleScale = 0.8f;
inline constexpr float kRoleDrop = 150.0f;
inline constexpr int kHatCostumes = 20;  // costumes 0..19 are hats, 20..39 scarves
inline constexpr float kSideButtonDrop = 20.0f;  // on screens wider than 720

// Side buttons.
inline constexpr float kColumnStep = 140.0f;         // between places of a side column
inline constexpr int kVideoBoxFirstLevel = 16;
inline constexpr int kDailyFirstLevel = 6;
inline constexpr int kLikePageFirstLevel = 40;
inline constexpr int kQuestFirstLevel = 27;          // LevelScene::curLevel
inline constexpr int kStreakFirstLevel = 51;
inline constexpr int kArenaFirstLevel = 60;
inline constexpr int kArenaLastOpenLevel = 50;       // the arena button goes once the arena passes it
inline constexpr int kDailyWaitSeconds = 28800;      // between two daily rewards
inline constexpr float kBadgePlace = 0.8f;           // of a button's size: badges and the red dot

// Chests.
inline constexpr int kLevelsPerChest = 10;
inline constexpr int kStarsPerChest = 20;
inline constexpr float kChestGlowRise = 2.0f;
inline constexpr float kChestPulseSeconds = 0.6f;
inline constexpr float kChestPulseRest = 0.8f;
inline constexpr eng::Vec2 kStarChestSkeletonShift{-25, -90};
inline constexpr eng::Vec2 kLevelChestSkeletonShift{20, -90};
inline constexpr float kLevelChestSkeletonDelay = 0.2f;
inline constexpr float kMirrored = 180.0f;           // rotation skew on y

// Star fly-in.
inline constexpr int kMaxFlyingStars = 3;
inline constexpr float kStarStartRise = 250.0f;      // above the play button
inline constexpr float kStarRestSpread = 180.0f;
inline constexpr float kStarRestRise = 180.0f;       // outer stars; the middle one rests 20 lower
inline constexpr float kStarRestMiddleRise = 160.0f;
inline constexpr float kStarStagger = 0.4f;
inline constexpr float kStarRiseSeconds = 0.6f;
inline constexpr float kStarElasticPeriod = 0.4f;
inline constexpr float kStarTurnSeconds = 0.2f;
inline constexpr float kStarJumpSeconds = 0.5f;
inline constexpr float kStarJumpHeight = 50.0f;
inline constexpr float kStarLandScale = 0.6f;
inline constexpr float kStarButtonPress = 0.96f;
inline constexpr float kStarButtonPressSeconds = 0.15f;
inline constexpr float kStarBurstSeconds = 0.4f;     // the button's frame animation

// Intro overlays.
inline constexpr int kIntroZOrder = 520;
inline constexpr uint8_t kIntroDim = 200;
inline constexpr float kIntroDimScale = 2.0f;
inline constexpr float kStageContinueDrop = 300.0f;  // below the board's centre
inline constexpr float kArenaContinueDrop = 350.0f;
inline constexpr float kArenaTitleDrop = 100.0f;     // below the board's top
inline constexpr float kArenaTitleScale = 0.8f;
inline constexpr float kIntroCloseInset = 60.0f;

// Popup chains and the new-level animation.
inline constexpr int kStarGuideLevel = 5;
inline constexpr int kLevelGuideLevel = 10;
inline constexpr int kPetGuideLevel = 26;
inline constexpr int kLastDailyChainLevel = 1889;
inline constexpr int kArenaIntroEvery = 20;          // levels between the after-win arena intros
inline constexpr float kNewLevelSquashSeconds = 0.2f;
inline constexpr float kNewLevelStepSeconds = 0.1f;
inline constexpr float kNewLevelJump = 5.0f;
inline constexpr float kNewLevelHoldSeconds = 0.3f;

// Win streak.
inline constexpr int kStreakStages = 3;
inline constexpr int kLastStreakPopupLevel = 100;    // the medal opens the popup up to this level
inline constexpr float kMedalScale = 0.8f;
inline constexpr float kMedalTilt = 15.0f;
inline constexpr float kMedalBlendSeconds = 0.1f;

// Guides.
inline constexpr float kChestHoleInset = 180.0f;
inline constexpr float kChestHoleY = 1080.0f;
inline constexpr float kChestHoleWideY = 1060.0f;
inline constexpr float kChestHoleNarrowRise = 440.0f;
inline constexpr uint8_t kGuideDim = 150;
inline constexpr float kGuideFadeSeconds = 0.2f;
inline constexpr float kGuidePanelRise = 100.0f;
inline constexpr float kGuideArrowScale = 0.8f;
inline constexpr float kGuideArrowBob = 30.0f;
inline constexpr float kGuideArrowBobSeconds = 0.5f;
inline constexpr float kPetArrowRise = 150.0f;
inline constexpr float kPetHoleScale = 0.8f;
inline constexpr eng::Vec2 kPetHoleShift{-3, 3};

}  // namespace hub
