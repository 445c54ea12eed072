// Numbers of level play: the display, the targets panel, target flights and the end rules.
// Positions are design points of the 720 x 1280 layout.
#pragma once

#include <cstdint>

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

}  // namespace levelplay
