// Numbers of level play: the display, the targets panel, target flights, the end rules, the offers,
// the end-of-level bonus, the result and the popups after a level.
// Positions are design points of the 720 x 1280 layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/geometry.h"

namespace levelplay {

// Display text.
inline constexpr const char* kFont = "fonts/GROBOLD.ttf";
inline const eng::Color3B kTextColour{187, 37, 94};
inline constexpr float kLevelFontSize = 18.0f;   // points
inline constexpr float kScoreFontSize = 16.0f;
inline constexpr float kMovesFontSize = 72.0f;
inline constexpr float kTargetFontSize = 32.0f;
inline constexpr const char* kMoveLabelName = "m_moveLabel";  // the bonus and boosters find it

// Z-orders on the kernel.
inline constexpr int kZPanels = -1;
inline constexpr int kZBackground = -20;
inline constexpr int kZIntroDark = 50;
inline constexpr int kZIntroSkeleton = 51;
inline constexpr int kZFlight = 20;
inline constexpr int kZFloorFlight = 19;
inline constexpr int kZDoubleBadge = 22;
inline constexpr int kZDoubleFirst = 999;
inline constexpr int kZArrivalBurst = 999;
inline constexpr int kZStarMark = 99;          // on the score-bar frame
inline constexpr int kZWarning = 200;          // on the board node
inline constexpr int kZDim = 99;               // the dim layout under a result popup
inline constexpr int kZPopup = 100;
inline constexpr int kZSettings = 500;
inline constexpr int kDimTag = 800;
inline constexpr int kSettingsTag = 10008;
inline constexpr int kZTick = 10;              // on the target icon

// Top panel layout, relative to T = the panel picture's width.
inline constexpr float kScoreBarDx = 120.0f;
inline constexpr float kScoreBarY = 75.0f;
inline constexpr float kGirlDx = -230.0f;
inline constexpr float kGirlY = 140.0f;
inline constexpr float kLabelRowY = 70.0f;      // level and score labels
inline constexpr float kLevelLabelGap = 15.0f;
inline constexpr float kScoreLabelGap = 10.0f;
inline constexpr float kMovesDx = 270.0f;
inline constexpr float kMovesY = 165.0f;
inline constexpr float kStarInset = 15.0f;      // star marks sit this far left of each third
inline constexpr float kMixSeconds = 0.1f;      // skeleton blends of the HUD character

// Screen shapes.
inline constexpr float kDesignWidth = 720.0f;
inline constexpr float kWideScreenWidth = 1024.0f;
inline constexpr float kTallAspect = 0.5625f;   // 720 / 1280: narrower screens scale the panel
inline constexpr float kBottomPanelShift = 150.0f;

// Pause button.
inline constexpr eng::Vec2 kPausePos{70.0f, 65.0f};

// 5-moves warning.
inline constexpr int kWarningMoves = 5;
inline constexpr float kWarningOffset = 120.0f;   // from the right edge, off and on screen
inline constexpr float kWarningBelowTop = 320.0f;
inline constexpr float kWarningSlideSeconds = 0.5f;
inline constexpr float kWarningStaySeconds = 2.0f;
inline constexpr float kWarningEaseRate = 2.0f;

// Mid-level video offer points.
inline constexpr int kOfferMovesLate = 20;
inline constexpr int kOfferMovesEarly = 10;
inline constexpr int kOfferLateFromLevel = 26;   // the 20-moves offer needs a level above 25
inline constexpr int kOfferEarlyFromLevel = 13;

// Score steps of the shown score, by the gap to the real score.
inline constexpr int kScoreGapSmall = 100;
inline constexpr int kScoreGapMedium = 1000;
inline constexpr int kScoreGapLarge = 10000;
inline constexpr int kScoreStepSmall = 5;
inline constexpr int kScoreStepMedium = 50;
inline constexpr int kScoreStepLarge = 500;
inline constexpr int kScoreStepHuge = 2000;
inline constexpr float kStarParticleScale = 0.5f;

// Targets panel.
inline constexpr float kTargetY = 185.0f;
inline constexpr float kTargetDx = 30.0f;          // the panel's centre is this far right of T/2
inline constexpr float kTargetSpacing = 100.0f;    // between neighbouring icons
inline constexpr float kFlightDx = -20.0f;         // the two-target flights start at W/2 - 20
inline constexpr float kBigObstacleIconFactor = 0.5f;
inline constexpr int kBigObstacleTarget = 83;

// Intro.
inline constexpr uint8_t kIntroDarkOpacity = 120;
inline constexpr const char* kIntroDarkName = "start_dark";  // the touch-swallowing layout of the intro
inline constexpr float kIntroSkeletonScale = 0.8f;
inline constexpr float kIntroBelowCentre = 240.0f;
inline constexpr float kIntroEnterSeconds = 1.0f;   // before the skeleton runs in
inline constexpr float kIntroShowSeconds = 2.0f;    // after it ran in, before the start step
inline constexpr float kHintSeconds = 4.0f;
inline constexpr float kIdleSeconds = 10.0f;
inline constexpr int kToolIntroLevels[3] = {8, 13, 25};  // by tool slot

// Target flights.
inline constexpr float kFloorCreditDelay = 0.1f;   // seconds
inline constexpr float kTaskFlightDelay = 0.3f;
inline constexpr float kMilkDrop = 20.0f;          // the milk picture starts below the cell
inline constexpr float kMilkScale = 0.4f;
inline constexpr float kFlightSideOffset = 80.0f;
inline constexpr float kFlightRise = 150.0f;
inline constexpr float kFlightEndRise = 39.0f;     // half a cell above the icon's point
inline constexpr float kFlightControlDx = 50.0f;
inline constexpr float kFlightControlDy = 200.0f;
inline constexpr float kFlightHoldSeconds = 0.5f;
inline constexpr float kFlightBaseSeconds = 0.7f;
inline constexpr float kFlightJitterSeconds = 0.05f;  // times rand() mod 10
inline constexpr int kFlightJitterSteps = 10;
inline constexpr float kCollectGateSeconds = 0.2f;
inline constexpr float kIconPulse = 1.25f;
inline constexpr float kBurstSeconds = 0.2f;
inline constexpr float kTickScaleBigObstacle = 2.0f;

// Double cells.
inline constexpr int kDoubleCredits = 2;
inline constexpr float kDoubleBadgeDrop = 15.0f;
inline constexpr uint8_t kDoubleBadgeOpacity = 230;
inline constexpr float kDoubleSplit = 35.0f;
inline constexpr float kDoubleControlDx = 100.0f;
inline constexpr float kDoubleControlDy = 80.0f;
inline constexpr float kDoubleEndControl = 100.0f;
inline constexpr float kDoubleBaseSeconds = 0.8f;

// End rules.
inline constexpr float kLoseStepSeconds = 0.5f;
inline constexpr float kWinStepSeconds = 0.2f;
inline constexpr float kBonusStartSeconds = 0.6f;
inline constexpr int kSpecialsPerPass = 3;
inline constexpr uint8_t kDimOpacity = 100;

// Popups after a level: frames of their layouts' timelines (60 a second).
inline constexpr int kLoseOpenFrom = 0, kLoseOpenTo = 55;
inline constexpr int kLoseCloseFrom = 70, kLoseCloseTo = 90;
inline constexpr int kLifeOpenFrom = 0, kLifeOpenTo = 50;
inline constexpr int kWinOpenFrom = 0, kWinOpenTo = 75;
inline constexpr int kWinCloseFrom = 95, kWinCloseTo = 125;
inline constexpr int kRateOpenFrom = 0, kRateOpenTo = 40;
inline constexpr int kRateCloseFrom = 55, kRateCloseTo = 75;
inline constexpr const char* kCloseKey = "close";

// Popup placement.
inline constexpr int kZShop = 500;             // the booster shop and the lives popup over a popup
inline constexpr int kShopTag = 10002;
inline constexpr int kZMessage = 2;            // the "ADs is loading......" holder on a panel
inline constexpr float kMessageBelow = 150.0f; // points below the button that offered the video
inline constexpr float kMessageX = 360.0f;     // the lose popup's holder stands at this x
inline constexpr uint8_t kWinDimOpacity = 100; // the win popup's own backdrop, of 255

// Lives.
inline constexpr int kFullLives = 5;           // what a purchase sets
inline constexpr int kLivesPrice = 270;        // coins
inline constexpr int kDailyLifeVideos = 3;
inline constexpr settings::IntKey kLifeVideoNum{"Life_Video_Num", kDailyLifeVideos};
inline constexpr const char* kLifeVideoLastDate = "Life_Video_Last_Date";
inline constexpr float kGlowTurnSeconds = 3.0f;   // "guang" turns -360 degrees in this time
inline constexpr float kHideDelaySeconds = 0.01f;

// Reward shows.
inline constexpr uint8_t kRewardDimOpacity = 150;
inline constexpr float kRewardDimSeconds = 2.1f;
inline constexpr float kRewardFadeSeconds = 0.2f;
inline constexpr float kPrizeStartScale = 0.2f;
inline constexpr float kPrizeGrowSeconds = 0.3f;
inline constexpr float kPrizeFadeSeconds = 0.3f;
inline constexpr float kLifePrizeHoldSeconds = 2.0f;
inline constexpr float kWinPrizeHoldSeconds = 0.8f;
inline constexpr float kPrizePictureScale = 0.4f;
inline constexpr float kPrizePeakScale = 1.2f, kPrizePeakSeconds = 0.2f;  // the picture's pop-in
inline constexpr int kZRewardDim = 20, kZPrize = 21, kZPrizeLabel = 25, kZCoinBurst = 20;
inline constexpr int kBurstCoins = 20;
inline constexpr float kBurstCoinGapSeconds = 0.03f;
inline constexpr float kBurstJumpSeconds = 1.0f;
inline constexpr float kBurstJumpHeight = 250.0f;
inline constexpr int kBurstSpread = 700;        // points; coins land up to 350 either side
inline constexpr float kBurstFadeAfterSeconds = 0.8f;
inline constexpr const char* kPrizeFont = "fonts/shuzilbtn.fnt";

// The booster slot row of the level-start and lose popups, by OutToolSlot: the layout's node
// names and the slot pictures.
inline constexpr const char* kSlotBases[3] = {"diban_1", "diban_2", "diban_3"};
inline constexpr const char* kSlotButtons[3] = {"Button_tool1", "Button_tool2", "Button_tool3"};
inline constexpr const char* kSlotMarks[3] = {"lan_1", "lan_2", "lan_3"};
inline constexpr const char* kSlotCounts[3] = {"Text_1_1", "Text_1_0", "Text_1"};
inline constexpr const char* kLockedSlotPicture = "play/suo.png";
inline constexpr const char* kEmptySlotPicture = "main/btn/add.png";
inline constexpr const char* kChosenSlotPicture = "play/gouqi.png";
inline constexpr const char* kChosenSlotBase = "play/tool_bg2.png";
inline constexpr const char* kPlainSlotBase = "play/tool_bg1.png";
inline constexpr const char* kLockLabelName = "label_level";

// Lose popup.
inline constexpr int kBoosterUnlockLevels[3] = {11, 18, 23};  // by OutToolSlot
inline constexpr settings::BoolKey kOutToolGrade[3] = {
    {"out_tool_grade_1", false}, {"out_tool_grade_2", false}, {"out_tool_grade_3", false}};
inline constexpr float kLockLabelY = 30.0f;
inline constexpr float kLockFontSize = 32.0f;
inline const eng::Color4B kLockOutline{162, 41, 47, 255};
inline constexpr int kLockOutlineWidth = 2;
inline constexpr float kSlotPressScale = 1.1f;
inline constexpr float kBoughtPulseScale = 1.3f;
inline constexpr float kBoughtPulseSeconds = 0.2f;
inline constexpr float kCountScaleTens = 0.94f;     // counts 10 to 99
inline constexpr float kCountScaleHundreds = 0.83f; // counts of 100 or more
inline constexpr int kLoseInterstitialFromLevel = 10;
inline constexpr int kZVideoDress = 100;
inline constexpr float kDressPopSeconds = 0.8f;
inline constexpr float kDressWaitSeconds = 0.8f;
inline constexpr float kDressElasticPeriod = 0.3f;
inline constexpr float kDressSmallScale = 0.7f;
inline constexpr float kWobbleScale = 1.05f;
inline constexpr float kWobbleScaleSeconds = 0.2f;
inline constexpr float kWobbleTurnSeconds = 0.15f;
inline constexpr float kWobbleRestSeconds = 1.0f;

// Win popup and its recording.
inline constexpr int kRegularTrack = 0;
inline constexpr int kChampionTrack = 2;
inline constexpr int kLastRegularLevel = 1890;
inline constexpr int kStreakFromLevel = 50;     // regular levels above this grow the streak
inline constexpr int kStarsFromLevel = 4;       // levels 1 to 3 add no stars
inline constexpr int kStraightOnToLevel = 3;    // a win of levels 1 to 3 goes straight on
inline constexpr int kChampionRenewEvery = 20;
inline constexpr int kStageBlock = 94;          // levels per block of the champion stage list
inline constexpr settings::StringKey kStageLevelPlist{"Stage_level_plist", ""};
inline constexpr int kQuestLastCount = 9;       // the completed-levels quest counts up to 10
inline constexpr int kQuestFromLevel = 26;
inline constexpr int kChapterEnds[] = {20, 40, 60, 80, 100, 150, 200, 250, 300};
inline constexpr float kWinGuardSeconds = 1.2f; // close and next wait for the opening
inline constexpr eng::Vec2 kWinStarPos{355.0f, 800.0f};
inline constexpr eng::Size kBonusButtonSize{480.0f, 240.0f};
inline constexpr eng::Vec2 kBonusSkeletonPos{240.0f, 100.0f};
inline constexpr eng::Vec2 kBonusPicturePos{45.0f, 95.0f};
inline constexpr int kBonusStar = 0, kBonusTool = 1, kBonusCoins = 2;
inline constexpr float kStarBonusSeconds = 1.0f;
inline constexpr float kToolShowDelay = 0.3f;
inline constexpr int kZBonusPrize = 20, kZBonusPicture = 21;
inline constexpr float kToolPeakScale = 1.5f, kToolSettleScale = 1.3f, kToolFlyScale = 0.6f;
inline constexpr float kToolPeakSeconds = 0.1f, kToolSettleSeconds = 0.2f, kToolHoldSeconds = 0.5f;
inline constexpr float kToolJumpSeconds = 0.3f, kToolJumpHeight = 30.0f;
inline constexpr float kNextPulseScale = 0.7f, kNextPulseSeconds = 0.1f;
inline constexpr float kCoinHoldSeconds = 1.1f;
inline constexpr float kCoinEndScale = 0.8f, kCoinEndSeconds = 0.1f;

// Rating prompt.
inline constexpr int kRateFromLevel = 20;       // levels of 20 or more ...
inline constexpr int kRateEvery = 10;           // ... that are a multiple of 10

// Out-of-moves offer.
inline constexpr int kExtraMoves = 5;
inline constexpr int kExtraMovesPrice = 300;       // coins, the first grant of a level
inline constexpr int kExtraMovesLaterPrice = 400;  // every later grant
inline constexpr const char* kOfferDimName = "out_of_layer";
inline constexpr const char* kOfferPanelName = "fuhuo_layer";
inline constexpr const char* kFirstOfferLayout = "csb/fuhuo_layer_0.csb";
inline constexpr const char* kLaterOfferLayout = "csb/fuhuo_layer.csb";
inline constexpr const char* kLaterPricePicture = "fuhuo/400.png";
inline constexpr int kFirstOfferFrames = 60;
inline constexpr int kZOfferDim = 120;
inline constexpr int kZOfferPanel = 121;
inline constexpr int kZCoinBarRaised = 200;
inline constexpr uint8_t kOfferDimOpacity = 180;
inline constexpr float kOfferDimInSeconds = 0.2f;
inline constexpr float kGiveUpFadeSeconds = 0.1f;
inline constexpr float kGiveUpShrinkSeconds = 0.4f;
inline constexpr float kBuyCloseSeconds = 0.2f;
inline constexpr float kBuyDrop = 200.0f;
inline constexpr float kPanelEaseRate = 2.0f;
inline constexpr float kNotReadyBelowButton = 150.0f;
inline constexpr int kZNotReady = 2;
// The five-moves flight.
inline constexpr float kAddFlyY = 800.0f;
inline constexpr float kAddFlySeconds = 1.0f;
inline constexpr int kZAddFly = 20;
inline constexpr int kZMovesFive = 25;
inline constexpr float kMovesFiveScale = 1.25f;
inline constexpr float kMovesFiveInSeconds = 0.5f;
inline constexpr float kMovesFiveHoldSeconds = 0.3f;
inline constexpr float kMovesFiveJumpSeconds = 0.6f;
inline constexpr float kMovesFiveJumpHeight = 200.0f;
inline constexpr float kMovesFiveEndScale = 0.5f;
inline constexpr float kMovesFiveOutSeconds = 0.3f;
inline constexpr float kMoveTickSeconds = 0.06f;
inline constexpr int kBombGrantFrom = 2;           // grants of a level before a colour bomb comes along
inline constexpr float kBombCometDelay = 0.35f;
inline constexpr float kBombCometAbove = 80.0f;
inline constexpr float kBombCometSeconds = 0.4f;
inline constexpr float kCometTailSeconds = 0.3f;   // a comet's effect stays after it arrived
inline constexpr int kReservedZ = 6;               // a piece a comet is on its way to
inline constexpr int kRestZ = 5;

// Colour-bomb change.
inline constexpr float kChangeEffectSeconds = 1.5f;
inline constexpr uint8_t kChangeFlashOpacity = 200;
inline constexpr float kChangeFlashScale = 3.5f;
inline constexpr float kChangeFlashGrowSeconds = 0.2f;
inline constexpr float kChangeFlashFadeSeconds = 0.3f;
inline constexpr float kChangeFlashEase = 1.5f;

// Mid-level video offer.
inline constexpr const char* kOfferButtonName = "video_free";
inline constexpr int kZOfferButton = 100;
inline constexpr float kOfferButtonSize = 120.0f;
inline constexpr int kZOfferSkeleton = 10;
inline constexpr float kOfferSkeletonScale = 0.8f;
inline constexpr float kOfferSkeletonWide = 576.0f;   // divided by the visible width above 720
inline constexpr float kOfferGrowSeconds = 0.3f;
inline constexpr float kOfferHoldSeconds = 0.3f;
inline constexpr float kOfferPopScale = 2.5f;
inline constexpr float kOfferPopSeconds = 0.2f;
inline constexpr float kOfferSettleSeconds = 0.3f;
inline constexpr float kOfferJumpSeconds = 0.5f;
inline constexpr float kOfferJumpHeight = 100.0f;
inline constexpr eng::Vec2 kOfferRestPoint{50.0f, 190.0f};  // on the board layer
// The coins-and-carrot gift.
inline constexpr int kGiftCoins = 10;
inline constexpr int kZGiftDim = 520;
inline constexpr int kZGift = 521;
inline constexpr float kGiftDimSeconds = 2.3f;
inline constexpr float kGiftFadeSeconds = 0.2f;
inline constexpr float kGiftShowStartScale = 0.2f;
inline constexpr float kGiftShowScale = 1.5f;
inline constexpr float kGiftShowGrowSeconds = 0.3f;
inline constexpr float kGiftShowHoldSeconds = 2.0f;
inline constexpr float kGiftItemDx = 75.0f;
inline constexpr int kZGiftCount = 25;
inline constexpr float kGiftCarrotCountY = 10.0f;
inline constexpr float kGiftPopScale = 1.45f;
inline constexpr float kGiftCoinRestScale = 1.25f;
inline constexpr float kGiftPopSeconds = 0.2f;
inline constexpr float kGiftSettleSeconds = 0.1f;
inline constexpr float kGiftHoldSeconds = 1.9f;

// End-of-level bonus.
inline constexpr int kPointsPerComet = 1000;
inline constexpr int kShownPointsPerComet = 800;
inline constexpr int kPointsPerSkippedMove = 2000;
inline constexpr float kCometGapSeconds = 0.15f;
inline constexpr float kFinalStepAfterComets = 1.0f;
inline constexpr float kCelebrationSeconds = 1.5f;   // celebration to logo, logo to skip
inline constexpr float kSkipToCometsSeconds = 0.5f;
inline constexpr float kCometJumpSeconds = 0.4f;
inline constexpr float kCometJumpHeight = -20.0f;
inline constexpr float kSpawnGateSeconds = 0.15f;
inline constexpr int kZCelebration = 21;
inline constexpr float kCelebrationY = 600.0f;
inline constexpr float kLandingWait = 0.1f;
inline constexpr float kLandingPop = 1.3f;
inline constexpr float kLandingPopSeconds = 0.2f;
inline constexpr float kLandingBackSeconds = 0.1f;
inline constexpr int kZLandingFlash = 100;         // on the clip node
inline constexpr uint8_t kLandingFlashOpacity = 220;
inline constexpr float kLandingFlashScale = 2.0f;
inline constexpr float kLandingFlashEndScale = 0.2f;
inline constexpr float kLandingFlashSeconds = 0.2f;
inline constexpr float kLandingFlashEase = 1.2f;
inline constexpr const char* kSkipName = "tap_skip";
inline constexpr const char* kSkipText = "Tap To Skip";
inline constexpr float kSkipFontSize = 48.0f;
inline const eng::Color4B kSkipOutline{165, 42, 42, 255};
inline constexpr int kSkipOutlineWidth = 4;
inline constexpr float kSkipPulseScale = 1.1f;
inline constexpr float kSkipPulseSeconds = 0.5f;
inline constexpr float kSkipFadeSeconds = 0.4f;
inline constexpr uint8_t kSkipDimOpacity = 150;
inline constexpr int kWinInterstitialFromLevel = 8;

// Level result.
inline constexpr int kZRatePrompt = 100;           // on the running scene

// In-level tools. Positions are offsets from x0 = W/2 - 360 on the kernel.
inline constexpr int kToolSlots = 3;
// The bar stands at z-order 0 on the kernel, not under it: the kernel's own listener is offered a
// touch after the nodes drawn over the kernel, so the button takes a press alone (below the
// kernel the board would see the same touch end and cancel the selection at once).
inline constexpr int kZToolBar = 0;
inline constexpr eng::Vec2 kToolPos[kToolSlots] = {{265.0f, 95.0f}, {448.0f, 94.0f}, {623.0f, 102.0f}};
inline constexpr float kToolBarHalf = 360.0f;
inline constexpr eng::Vec2 kToolBadgeOffset{40.0f, -40.0f};
inline constexpr float kToolCountFontSize = 20.0f;
inline constexpr float kToolLockFontSize = 25.0f;
inline constexpr float kToolLockLabelY = 20.0f;
inline constexpr float kToolCountDx = -5.0f;       // the count sits a little left of the badge centre
inline constexpr int kZToolLabel = 2;              // on the badge
inline constexpr int kZToolLock = 1;
inline constexpr const char* kToolLockName = "suo_level";
inline constexpr const char* kToolBadgePlus = "game/tool_add.png";
inline constexpr const char* kToolBadgeCount = "game/tool_yuan.png";
inline constexpr const char* kToolLocked = "game/tool_suo.png";
inline constexpr int kZToolMask = 900;
inline constexpr uint8_t kToolMaskOpacity = 150;
inline constexpr float kToolMaskFadeIn = 0.05f;     // seconds
inline constexpr float kToolMaskFadeOut = 0.02f;    // the deselection runs when it has faded
inline constexpr float kToolPickScale = 1.1f;
inline constexpr float kToolScaleSeconds = 0.1f;
inline constexpr int kZToolPicked = 103;
inline constexpr int kZToolPickedBadge = 104;
inline constexpr int kZToolSnow = 105;
inline constexpr int kZToolSelected = 106;
inline constexpr float kToolSnowY = 800.0f;
inline constexpr float kToolSelectedScale = 0.8f;
inline constexpr int kZToolDim = 99;               // on the board node
inline constexpr float kToolDimCellScale = 1.2179487f;
inline constexpr uint8_t kToolDimOpacity = 120;
inline constexpr float kToolDimSeconds = 0.1f;
inline constexpr float kStencilAlphaThreshold = 0.5f;
inline constexpr float kMaskLayerScale = 2.0f;     // the dark layers cover the screen from any origin
inline constexpr int kZToolSkeleton = 101;         // on the board node
inline constexpr int kZSpoonCopy = 102;
inline constexpr float kToolSkeletonDrop = 10.0f;
inline constexpr float kToolStartSeconds = 0.2f;   // the look of every tool starts after this
inline constexpr float kSpoonCopySeconds = 0.65f;  // after the spoon appears
inline constexpr float kSpoonClearSeconds = 0.8f;  // after the copy step
inline constexpr float kSpoonGoneSeconds = 1.0f;   // after the clear step
inline constexpr float kSpoonCopyScaleJar = 1.1f;
inline constexpr float kSpoonSpecialLookSeconds = 0.85f;
inline constexpr float kSpoonFlySeconds = 1.5f;
inline constexpr float kSpoonFlyScale = 3.0f;
inline constexpr int kSpoonFlyTurnRange = 720;
inline constexpr float kSpoonFlyTurnBase = 90.0f;
inline constexpr int kSpoonFlyRange = 640;
inline constexpr float kSpoonFlyDrop = 400.0f;
inline constexpr float kHammerSeconds = 1.6f;
inline constexpr float kHammerShockSeconds = 0.8f;
inline constexpr float kHammerMarkSeconds = 1.0f;
inline constexpr float kHammerClearSeconds = 1.4f;
inline constexpr float kHammerBeamSeconds = 1.5f;
inline constexpr int kHammerBeamAnimations = 8;
inline constexpr int kZHammerBeam = 21;            // on the kernel
inline constexpr float kHammerBeamTurn = 90.0f;
inline constexpr int kHammerShockKind = 2;
inline constexpr int kHammerShockDirection = 1;
inline constexpr float kWindmillShuffleSeconds = 0.7f;
inline constexpr int kDailyToolUses = 5;           // the daily count of tools used stops here
inline constexpr int kDailyToolFromLevel = 26;     // and counts only past this level
inline constexpr int kToolTipMoves = 4;
inline constexpr int kToolTipAllFrom = 35;
inline constexpr int kToolTipTwoFrom = 15;
inline constexpr int kToolTipSpoonFrom = 8;
inline constexpr float kToolTipScale = 1.6f;
inline constexpr int kToolTipWiggles = 5;
inline constexpr float kToolTipWait = 1.0f;
inline constexpr float kToolTipGrow = 1.25f;
inline constexpr float kToolTipGrowSeconds = 0.2f;
inline constexpr float kToolTipTurnSeconds = 0.15f;
inline constexpr float kToolTipTurns[3] = {15.0f, -10.0f, 0.0f};  // degrees
inline constexpr int kZToolShop = 200;

// Boosters, free boosts and the win streak.
inline constexpr float kBoostDelay = 1.5f;         // input comes back this long after the picks
inline constexpr float kFirstPickSeconds = 0.2f;
inline constexpr float kSecondPickSeconds = 0.6f;
inline constexpr float kColourBombPickSeconds = 0.35f;
inline constexpr int kZChosenPiece = 6;            // a piece already chosen at this level start
inline constexpr int kZBoostedPiece = 5;
inline constexpr float kBoostGrowFrom = 0.1f;
inline constexpr float kBoostGrowSeconds = 1.5f;
inline constexpr int kZBoostArmature = 20;         // on the piece
inline constexpr float kBoostArmatureDrop = 30.0f;
inline constexpr float kBoostArmatureSeconds = 1.0f;
inline constexpr int kStreakSteps = 3;
inline constexpr float kMovesFlightY = 800.0f;
inline constexpr int kZMovesBanner = 20;
inline constexpr int kZMovesPicture = 25;
inline constexpr float kMovesPictureScale = 1.25f;
inline constexpr float kMovesBannerSeconds = 1.0f;
inline constexpr float kMovesInSeconds = 0.5f;
inline constexpr float kMovesHoldSeconds = 0.3f;
inline constexpr float kMovesJumpSeconds = 0.6f;
inline constexpr float kMovesJumpHeight = 200.0f;
inline constexpr float kMovesJumpScale = 0.6f;
inline constexpr float kMovesOutSeconds = 0.3f;
inline constexpr float kMovesTickSeconds = 0.06f;

// Tutorials.
inline constexpr int kZGradeBoard = 201;           // the board node's z-order under a tutorial
inline constexpr int kZGradePictureClip = 110;
inline constexpr int kZGradeTextClip = 220;
inline constexpr int kZGradeHand = 223;
inline constexpr int kZGradePanel = 200;           // on the clipping node
inline constexpr int kZGradePanelContent = 2;
inline constexpr int kZGradeToolClip = 201;        // on the kernel
inline constexpr int kZGradeTipClip = 100;
inline constexpr int kZGradeTipRing = 200;
inline constexpr uint8_t kGradeDarkOpacity = 150;
inline constexpr uint8_t kGradeRingOpacity = 150;
inline constexpr uint8_t kGradeTipOpacity = 100;
inline constexpr float kGradeFadeSeconds = 0.2f;
inline constexpr float kGradeShrinkSeconds = 0.5f;
inline constexpr float kGradeStencilStart = 6.0f;  // times the final stencil scale
inline constexpr float kGradeTextDelay = 0.1f;
inline constexpr float kGradePictureGrowSeconds = 1.0f;
inline constexpr float kGradePictureElastic = 0.3f;
inline constexpr float kGradePictureMaxHeight = 200.0f;
inline constexpr float kGradePanelBelowTop = 300.0f;
inline constexpr float kGradePanelDx = -10.0f;
inline constexpr float kGradeTextDrop = 20.0f;
inline const std::vector<std::string> kHandFrames{"ani/hand/hand001.png", "ani/hand/hand002.png",
                                                 "ani/hand/hand003.png"};  // the tapping hand
inline constexpr float kGradeHandFrameSeconds = 0.1f;
inline constexpr float kGradeHandWait = 0.2f;
inline constexpr float kGradeHandSwipe = 70.0f;
inline constexpr float kGradeHandSwipeSeconds = 0.4f;
inline constexpr float kGradeHandBackSeconds = 0.2f;
inline constexpr eng::Vec2 kGradeHandOffset{10.0f, -30.0f};
inline constexpr eng::Vec2 kGradeToolHandOffset{20.0f, -10.0f};
inline constexpr float kGradeTipFadeSeconds = 0.1f;
inline constexpr float kGradeTipHoldSeconds = 1.2f;
inline constexpr float kGradeTipShrinkSeconds = 0.6f;
inline constexpr int kTutorialLevel13 = 13;        // the one tool tutorial reported to analytics

// Tool unlock.
inline constexpr int kUnlockGift = 3;
inline constexpr uint8_t kUnlockDimOpacity = 100;
inline constexpr int kZUnlockDim = 200;
inline constexpr int kZUnlockShow = 221;
inline constexpr float kUnlockDimSeconds = 2.1f;
inline constexpr float kUnlockDimFade = 0.2f;
inline constexpr float kUnlockArmatureScale = 0.4f;
inline constexpr float kUnlockGrowSeconds = 0.3f;
inline constexpr float kUnlockHoldSeconds = 2.0f;
inline constexpr float kUnlockFadeSeconds = 0.3f;
inline constexpr float kUnlockBigScale = 1.45f;
inline constexpr float kUnlockBigSeconds = 0.2f;
inline constexpr float kUnlockSettleScale = 1.25f;
inline constexpr float kUnlockSettleSeconds = 0.1f;
inline constexpr float kUnlockWaitSeconds = 2.3f;
inline constexpr float kUnlockFlySeconds = 0.6f;
inline constexpr float kUnlockGoneSeconds = 0.2f;
inline constexpr float kUnlockCountFontSize = 32.0f;
inline constexpr int kZUnlockCount = 25;

// Booster shop.
inline constexpr int kShopToolOpenTo = 45;                           // in-level form, from frame 0
inline constexpr int kShopToolCloseFrom = 55, kShopToolCloseTo = 75;
inline constexpr int kShopBoosterOpenTo = 50;                        // pre-level form, from frame 0
inline constexpr int kShopBoosterCloseFrom = 60, kShopBoosterCloseTo = 80;
inline constexpr int kShopPackSize = 3;                              // the pre-level three-pack
inline constexpr int kZCoinBar = 501;
inline constexpr int kZCoinBarLabel = 10;
inline constexpr float kCoinBarFromRight = 170.0f;                   // points from the right edge
inline constexpr float kCoinBarHeights = 1.5f;                       // its heights below the top
inline constexpr float kShopCoinFontSize = 32.0f;
inline const eng::Color4B kShopCoinColour{152, 76, 2, 255};
inline constexpr float kShopCoinTickSeconds = 0.05f;
inline constexpr int kShopCoinDownStep = 5;
struct ShopCoinStep {
    int gapFrom;  // the step applies to a gap of at least this many coins
    int step;
};
inline constexpr ShopCoinStep kShopCoinSteps[] = {{1001, 200}, {501, 100}, {101, 20}, {51, 5}, {6, 2}, {1, 1}};
inline constexpr int kZVideoFree = 5;
inline constexpr float kVideoFreeY = 200.0f;
inline constexpr int kFreeCoins = 30;                                // what the shop's video pays
inline constexpr uint8_t kFreeCoinsDimOpacity = 100;
inline constexpr float kFreeCoinsHoldSeconds = 1.9f;                 // the coin picture's, before the grant
inline constexpr float kFreeCoinsGlowHoldSeconds = 2.0f;
inline constexpr int kZFreeCoinsPicture = 521;
inline constexpr float kFreeCoinsBigScale = 1.45f, kFreeCoinsBigSeconds = 0.2f;
inline constexpr float kFreeCoinsSettleScale = 1.25f, kFreeCoinsSettleSeconds = 0.1f;
inline constexpr float kFreeCoinsGoneSeconds = 0.2f;

}  // namespace levelplay
