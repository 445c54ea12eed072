// Numbers of the board subsystem, with their units.
#pragma once

#include <cstdint>

namespace board {

// Geometry.
constexpr float kCellPoints = 78.0f;           // one cell, and one tile of a level map
constexpr float kHalfCellPoints = 39.0f;       // a picture's bottom edge below the cell centre
constexpr int kMaxCols = 9;                    // per-cell tables are sized for the largest board
constexpr int kMaxRows = 11;
constexpr int kMinMapTiles = 3;                // a one-cell board plus its border
constexpr int kMaxMapWidthTiles = kMaxCols + 2;   // board plus a one-tile border each side
constexpr int kMaxMapHeightTiles = kMaxRows + 2;
constexpr float kBoardBelowCentre = 50.0f;     // points the board sits below the screen centre
constexpr float kDesignWidth = 720.0f;         // design area the board is laid out for, points
constexpr float kDesignHeight = 1280.0f;

// Table sizes of the level format.
constexpr int kMaxBelts = 20;                  // belt numbers A 1..20
constexpr int kMaxBeltCells = 81;              // belt positions B 1..81
constexpr int kMaxTeleports = 20;              // teleport numbers N 1..19 index a table of 20
constexpr int kMaxTasks = 20;                  // task ids 1..20
constexpr int kGradeSteps = 9;                 // tutorial steps K 0..8
// The tutorial steps that show a swap and let only it through: step 1 of the picture levels and
// of levels 41 and 51, steps 1 and 2 of level 31. The tool levels' steps are a tap.
constexpr bool isSwapTutorialStep(int level, int step) {
    switch (level) {
        case 1: case 2: case 3: case 4: case 7: case 16: case 41: case 51: return step == 1;
        case 31: return step == 1 || step == 2;
        default: return false;
    }
}
constexpr int kMaxTargets = 4;                 // level targets the board keeps
constexpr int kSpawnColumns = 20;              // per-column spawn counters
constexpr int kProbTypes = 10;                 // spawn weights of piece types 1..10

// Spawn weights.
constexpr int kMaxWeight = 1000;               // a weight at or above this counts 0
constexpr int kBoxLevelDigit = 100;            // entry 10: level x 100 + weight
constexpr int kFallbackColours = 5;            // colours drawn evenly when every weight is 0
// Final fill: a draw that keeps making a match is given up after this many tries (fewer than
// three colours can leave no draw that fits).
constexpr int kMaxFillDraws = 50;

// Z-orders on the clip node.
constexpr int kZMarker = 2;                    // belt tiles, honey, side markers, double cells
constexpr int kZBubbleFloor = 3;
constexpr int kZFloor = 4;
constexpr int kZPiece = 5;
constexpr int kZPicked = 6;                    // a picked piece, or a placed colour bomb
constexpr int kZObstacle = 7;
constexpr int kZBubble = 8;                    // also a colour bomb's own z-order
constexpr int kZCage = 10;
constexpr int kZClipNode = 5;                  // the clip node on the board node
constexpr int kZArmature = 20;                 // effects on a piece's picture

// Piece types and specials.
constexpr int kColourBombType = -1;
constexpr int kSugarType = 9;                  // sugar boxes; type-9 pieces never make specials
constexpr int kBoxType = 10;                   // box pieces and eggs
constexpr int kMaxMatchType = 9;               // types above never form runs
// The four 2 by 2 blocks that hold a cell, in the order they are tried: below-left, below-right,
// above-left, above-right. Each is {dx, dy}: dx the column of the block's other half, dy its row.
constexpr int kSquareBlocks[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Match status codes.
constexpr int kStatusEmpty = 0;                // code "0": start without a piece
constexpr int kStatusIdle = 1;
constexpr int kStatusClear = 3;
constexpr int kStatusSquare = 4;
constexpr int kStatusRowFour = 5;              // becomes a vertical stripe
constexpr int kStatusColumnFour = 6;           // becomes a horizontal stripe
constexpr int kStatusCross = 7;                // L or T: a bomb
constexpr int kStatusFive = 8;                 // a colour bomb

// Timing, seconds.
constexpr float kStepSeconds = 0.12f;          // first step of a fall
constexpr float kFallSpeedUp = 0.9f;           // each further straight cell takes 0.9 of the last
constexpr float kLandingSoundGap = 0.2f;       // one landing sound per 0.2 s for the whole board
constexpr float kMoveTail = 0.1f;              // after landing, before the piece counts as settled
constexpr double kFallFadeSeconds = 0.1;       // a falling piece fades in and grows to full size
constexpr float kFallEaseRate = 1.2f;          // a fall slows towards its end
constexpr float kJellyStaggerSeconds = 0.03f;  // jelly start delay per stagger step
constexpr int kJellyStaggerSteps = 10;         // start delays spread over 0..9 steps

// Screens narrower than this scale the board down.
constexpr float kNarrowScreen = 720.0f;        // points

// Swap and turn, seconds unless said.
constexpr float kSwapSeconds = 0.2f;           // one swap animation, there or back
constexpr float kSwapPulseSeconds = 0.1f;      // each half of the swap's grow-and-shrink
constexpr float kSwapPulseScale = 1.25f;
constexpr float kSwapEaseRate = 2.0f;
constexpr int kSwapDragPoints = 5;             // a drag must exceed this to swap
constexpr float kHintSeconds = 4.0f;           // hint timer interval
constexpr float kIdleSeconds = 10.0f;          // idle animation after the last touch or turn
constexpr int kIdleMinMoves = 5;               // fewer moves left: the character stays awake
constexpr float kClearSoundGateSeconds = 0.15f;
constexpr const char* kHintTimerKey = "showTip";
constexpr const char* kIdleTimerKey = "updatedog";

// Clear pass.
constexpr int kPointsPerPiece = 20;            // times (cascade + 1)
constexpr int kPointsPerCageHit = 50;
constexpr int kSpentBombTag = 10086;           // a colour bomb a combination used up
constexpr float kRefillWait = 0.3f;            // after a pass that fires nothing
constexpr float kColourBombWait = 0.2f;        // added per colour bomb made
constexpr float kSquareWait = 0.1f;            // added per square made
constexpr float kSpentBombRemoveSeconds = 0.5f;
constexpr float kNudgePoints = 10.0f;
constexpr float kNudgeLegSeconds = 0.15f;
constexpr int kNudgeMaxIndex = 8;              // rows 9 and 10 are never nudged
constexpr float kFloorFadeSeconds = 0.3f;
constexpr float kCageShrinkSeconds = 0.2f;

// Target codes the board reports.
constexpr int kTargetFloor = 30;               // plus the floor's kind
constexpr int kTargetPopcornBox = 81;
constexpr int kTargetSugarCoat = 70;           // plus the piece's colour

// Refill.
constexpr int kHoleNone = -1;                  // no cell: falls pass over it
constexpr int kHoleSpawn = -2;                 // a new piece enters the cell below
constexpr int kHoleBlock = -3;                 // stops falls and the slide's side-column test
constexpr int kColours = 8;                    // plain colours 1..8
constexpr int kPercent = 100;                  // the sugar and egg rates are percentages
constexpr int kDropEgg = 203;                  // "only_203": eggs only
constexpr int kDropMaxType = 100;              // "only_1".."only_100": that piece type
// Planning passes before the refill gives up; an ordinary refill needs about one pass per new
// piece in a column, so this is only reached by levels whose teleports feed each other.
constexpr int kMaxFillPasses = 500;
constexpr float kArrowRaise = 20.0f;           // teleport arrows sit this far into their cell
constexpr float kArrowShowDelay = 2.0f;
constexpr float kArrowFadeSeconds = 0.3f;
constexpr int kZArrow = 20;                    // on the board node
constexpr int kZShadow = 3;                    // the swap shadow on the board node

constexpr int kBigObstacleKind = 5;
constexpr int kLinkedObstacleSubType = 6;

// Obstacle hits and removal.
constexpr int kHit = 3;                        // `obstacleHit` of a cell hit in this pass
constexpr int kNotHit = 1;
constexpr int kPointsPerObstacleHit = 50;      // an obstacle, bubble or box-piece hit
constexpr int kGrowingSubType = 5;             // kind-0 subtypes from here grow (seed, cloud, links)
constexpr int kCloudSubType = 5;               // the seed (level 0) and the cloud (level 1)
constexpr int kCarrotSubType = 1;              // of the carrot-or-milk kind; 2 is milk
constexpr int kTargetObstacle = 40;            // plus the block's subtype
constexpr int kTargetCarrot = 61;
constexpr int kTargetMilk = 62;
constexpr int kTargetGiftGroup = 90;           // plus the gift group
constexpr int kTargetBoxPiece = 21;
constexpr int kTargetJelly = 84;
constexpr int kTargetHoney = 88;
constexpr int kZEffect = 20;                   // hit effects on the board node
constexpr float kFruitSoundGateSeconds = 0.15f;
constexpr float kRemoveWaitSeconds = 0.2f;     // a removed block waits, then shrinks
constexpr float kRemoveShrinkSeconds = 0.2f;
constexpr float kPulseScale = 1.1f;            // the pulse before a removal
constexpr float kPulseSeconds = 0.2f;
constexpr float kCollectWaitSeconds = 0.1f;    // gift boxes and links before their pulse
constexpr float kBoxCreditDelay = 0.1f;        // a broken box piece is credited this much later
constexpr float kMilkCreditDelay = 0.2f;
constexpr float kGlowBlockWaitSeconds = 0.3f;  // a glowing block (subtype 3) before its pulse
constexpr float kChargeSparkleSeconds = 1.2f;
constexpr float kChargeSparkleScale = 0.6f;
constexpr float kJellyBurstSeconds = 1.0f;     // a pooled jelly burst goes back to the pool

// Growth, popcorn spray and honey.
constexpr float kGrowFadeSeconds = 0.2f;       // the piece a block takes over fades out
constexpr int kMaxThrows = 3;                  // cells one charged obstacle throws onto
constexpr float kSprayRefillDelay = 1.0f;      // after the spray, past every flight (0.9 s at most)
constexpr float kThrowGrowSeconds = 0.2f;
constexpr float kThrowJumpSeconds = 0.5f;
constexpr float kJamJumpSeconds = 0.4f;
constexpr float kThrowJumpHeight = 200.0f;     // points
constexpr float kThrowLandSeconds = 0.7f;      // from the throw to the landed piece's squash
constexpr float kJamRaise = 30.0f;             // the jam splash above the bottle, points
constexpr float kHoneyGrowSeconds = 0.2f;
constexpr float kHoneyGrowScale = 1.2f;
constexpr float kHoneySettleSeconds = 0.1f;

// Specials.
constexpr int kSpecialNone = 0;
constexpr int kSpecialRow = 1;                 // horizontal stripe
constexpr int kSpecialColumn = 2;              // vertical stripe
constexpr int kSpecialBomb = 3;                // blasts twice
constexpr int kSpecialColourBomb = 4;
constexpr int kJellyKind = 2;                  // a box piece of this kind is a wall for stripes
constexpr int kHoneyJarKind = 8;               // an obstacle that pours honey when hit open
constexpr int kStripeTarget = 82;              // the target code of fired stripes
constexpr int kPointsPerSpecial = 200;         // a special fired, or a plain piece onto a colour bomb
constexpr int kPointsPerPairSwap = 400;        // two stripes or bombs swapped together
constexpr int kBeamBeyondEdge = 9;             // a beam without a jelly ends this far past the board
constexpr float kStripeWait = 0.2f;            // seconds a stripe's pass waits for its beam
constexpr float kBombWait = 0.3f;
constexpr float kSpecialSoundGateSeconds = 0.15f;
constexpr float kEffectSkeletonSeconds = 1.0f;  // a one-shot effect skeleton is removed after this
constexpr int kZBeam = 22;                     // the beam's clip on the board node
constexpr int kZFlight = 21;                   // colour-bomb skeletons, flights and raised targets
constexpr int kZStreak = 20;
constexpr int kZBombSkeleton = 15;
constexpr int kZPairShow = 10;
constexpr int kZComet = 100;
constexpr float kHoneyJarDelay = 0.1f;         // from the hit to the poured honey
constexpr float kHoneyJarWait = 0.5f;
constexpr float kBoardShakePoints = 5.0f;      // the board node's own shake under a bomb
constexpr float kBoardShakeShortSeconds = 0.05f;
constexpr float kBoardShakeLongSeconds = 0.1f;
constexpr float kFlightStagger = 0.06f;        // seconds between two flights of a colour bomb
constexpr float kFlightStart = 0.1f;
constexpr float kFlightSeconds = 0.6f;
constexpr int kFlightMinHeight = 100;          // points, plus up to 99
constexpr int kFlightHeightSpread = 100;
constexpr int kFlightColours = 8;              // the flight pictures and streak colours
constexpr float kColourBombTail = 1.0f;        // after the last flight, before `colorBombing` ends
constexpr float kColourBombPassWait = 1.2f;    // after the last flight, before the pass runs again
constexpr float kColourSkeletonLinger = 0.4f;  // the colour bomb's skeleton after `colorBombing`

// Combinations, seconds.
constexpr float kPairShowMarkDelay = 0.6f;     // stripe and bomb pairs mark this long after the swap
constexpr float kBombPairMarkDelay = 0.5f;
constexpr float kStripeBombSuperDelay = 1.0f;
constexpr float kStripePairSuperDelay = 0.8f;
constexpr float kColourPairRings = 1.5f;       // from the swap to the first ring
constexpr float kRingStep = 0.1f;              // seconds per ring of the whole-board clear
constexpr float kBigBombStep = 0.15f;          // seconds per ring of the two-bomb blast
constexpr float kBigBombStart = 0.2f;
constexpr float kBigBombTail = 0.4f;           // after the last ring, before the refill
constexpr float kConvertDelay = 0.8f;          // from the swap to the conversion of the targets
constexpr float kCagedAreaHitDelay = 0.6f;     // a caged target of the colour-bomb-and-bomb pair
constexpr float kStripeSequencerStart = 1.6f;  // plus one stagger per target
constexpr float kBombSequencerStart = 1.4f;
constexpr float kComboSkeletonEnd = 1.2f;      // plus one stagger per target

// The board shake (`MapShock`).
constexpr int kShockJolt = 1;
constexpr int kShockPulse = 2;
constexpr int kShockHorizontal = 1;
constexpr int kShockVertical = 2;
constexpr float kShockPulseScale = 1.1f;
constexpr float kShockPulseOutSeconds = 0.1f;
constexpr float kShockPulseBackSeconds = 0.2f;
constexpr float kShockPulsePoints = 25.0f;
constexpr float kShockJoltPoints = 10.0f;
constexpr float kShockJoltLegSeconds = 0.1f;

// Square specials.
constexpr float kCometSeconds = 0.3f;
constexpr float kCometFadeSeconds = 0.05f;
constexpr float kCometBend = 50.0f;            // points the Bezier's control points are pushed

// Hints: the strength a swap is rated by, and the hint's lean and pulse.
constexpr int kTipStrong = 2;                  // a square, an L or T, a run of 4, or a run with a special
constexpr float kTipLeanParts = 5.0f;          // the pair leans by a fifth of the way between them
constexpr float kTipStretch = 1.2f;            // scale across the lean
constexpr float kTipSquash = 0.85f;            // scale along it
constexpr float kTipLegSeconds = 0.2f;
constexpr float kTipPauseSeconds = 0.1f;
constexpr unsigned kTipLeans = 2;
constexpr float kTipEaseRate = 1.5f;
constexpr float kTipPulseSeconds = 0.2f;       // the rest of the would-be match grows and shrinks
constexpr float kTipPulseScale = 1.15f;
constexpr float kTipPulseHoldSeconds = 0.6f;

// Reshuffle and combo praise.
constexpr int kMaxShuffles = 5;                // reshuffles in a row before a colour bomb is given
constexpr int kGiftColourBomb = 2;             // the reward kind that turns a plain piece into a colour bomb
constexpr int kZBanner = 200;                  // on the kernel layer
constexpr int kZPraise = 999;
constexpr float kBannerLeadInSeconds = 0.2f;
constexpr float kBannerStartScaleX = 0.6f;
constexpr float kBannerStartScaleY = 0.4f;
constexpr float kShuffleWaveStepSeconds = 0.15f;  // per ring out from the centre
constexpr float kShuffleTailSeconds = 0.6f;    // after the last ring starts, past its hop
constexpr float kShufflePulseSeconds = 0.15f;  // each half of the hop's pulse
constexpr float kShufflePulseScale = 1.3f;
constexpr float kShuffleJumpHeight = 30.0f;    // points
constexpr float kShuffleSparkleSeconds = 1.5f;
constexpr int kComboGood = 3;                  // cascades of a move that earn the praise pictures
constexpr int kComboNice = 4;
constexpr int kComboPerfect = 5;

// Belts.
constexpr float kBeltSlideSeconds = 0.3f;      // to the next cell of the chain
constexpr float kBeltWrapSeconds = 0.2f;       // each half of a shrink-and-grow jump
constexpr float kBeltRefillDelaySeconds = 0.5f;

// Task pieces.
constexpr int kZTask = 3;                      // on the board node
constexpr int kZTaskFlight = 100;              // on the kernel layer
constexpr int kZTaskFlash = 80;                // on the board node
constexpr int kTargetTask = 50;                // plus the task type's tens
constexpr float kTaskShowDelaySeconds = 2.0f;
constexpr float kTaskFadeSeconds = 0.3f;
constexpr float kTaskTurnSeconds = 0.3f;
constexpr float kTaskTurnDegrees = 90.0f;
constexpr float kTaskGrowScale = 1.5f;
constexpr uint8_t kTaskFlightOpacity = 100;
constexpr float kTaskFlashScale = 0.2f;
constexpr uint8_t kTaskFlashOpacity = 180;
constexpr float kTaskFlashGrowScale = 0.85f;
constexpr float kTaskFlashHoldSeconds = 0.7f;
constexpr float kTaskFlashFadeSeconds = 0.1f;

// Sugar background and dye.
constexpr int kDyeBox = 10;                    // dye code of the one-layer box; above it, specials + 10
constexpr int kZDyeMarker = 1;                 // the tub under a dye cell, on the clip node
constexpr int kZDyeEffect = 19;                // on the board node
constexpr float kDyeMarkerScale = 0.9f;
constexpr int kDyeStartSteps = 8;              // marker animations start after 0..7 steps
constexpr float kDyeStartStepSeconds = 0.1f;
constexpr float kDyeEffectSeconds = 1.0f;
constexpr float kDyeElasticPeriod = 0.3f;
constexpr float kDyeTailSeconds = 0.5f;

// Bubble floors, eggs, big obstacles and cars.
constexpr int kBubbleFloorWarning = 2;         // the counter at which the floor starts warning
constexpr int kBubbleFloorBubbleKind = 2;
constexpr int kBubbleFloorBurstTrack = 50;     // the one-shot animation beside the warning loop
constexpr float kBubbleGrowSeconds = 0.2f;
constexpr float kBubbleGrowScale = 1.15f;
constexpr float kPhaseRefillDelaySeconds = 0.5f;  // after eggs or big obstacles leave
constexpr float kEggPulseSeconds = 0.2f;
constexpr float kEggPulseScale = 1.2f;
constexpr float kEggShrinkSeconds = 0.1f;
constexpr int kEggRowStripeBelow = 40;         // draws mod 100: stripes across, stripes up, bombs
constexpr int kEggColumnStripeBelow = 80;
constexpr float kEggCometSeconds = 0.35f;
constexpr float kEggCometFadeSeconds = 0.1f;
constexpr uint8_t kEggFlashOpacity = 220;
constexpr float kEggFlashSeconds = 0.2f;
constexpr float kEggFlashScale = 2.0f;
constexpr float kEggFlashEndScale = 0.2f;
constexpr float kEggFlashEaseRate = 1.2f;
constexpr int kBigObstacleLastStage = 7;       // a big obstacle past this stage leaves
constexpr int kTargetBigObstacle = 83;
constexpr float kBigObstacleShrinkSeconds = 0.2f;
constexpr int kCarCharged = 2;
constexpr float kCarThrowRaise = 10.0f;        // points above the car's cell
constexpr float kCarThrowWaitSeconds = 0.45f;
constexpr float kCarThrowStartScale = 0.3f;
constexpr float kCarThrowHeight = 300.0f;      // points

}  // namespace board
