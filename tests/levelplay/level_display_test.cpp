/*
 * Checks that the display follows the kernel's state: labels, targets, score bar, star marks,
 * background, move warning and pause button. Most tests write a value onto the kernel and call
 * setMove or updateScore themselves, which gives exact results without waiting for frames. Others
 * step time to follow what is animated, such as a target's flight or the sliding warning. The
 * shown score and target counts are separate from the real ones and catch up with them later.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "engine/audio_engine.h"
#include "engine/skeleton.h"
#include "engine/ui_button.h"
#include "engine/ui_loading_bar.h"
#include "levelplay/LevelDisplay.h"
#include "levelplay_test.h"

namespace {

using leveltest::labelTexts;
using leveltest::spritesOf;
using ::testing::ElementsAre;
using LevelDisplayTest = leveltest::LevelPlayTest;

// Counts the recorded play calls for one path, adding 1 for each equal path. The record is not
// cleared here, so a second count in the same test includes earlier plays.
int soundsPlayed(const std::string& path) {
    int n = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) n += call.path == path;
    return n;
}

TEST_F(LevelDisplayTest, ThePackLevelShowsItsNumberScoreMovesAndTargets) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->topPanel, nullptr);
    EXPECT_EQ(k->topBar, k->topPanel);
    // The texts come in display order: level number, score, moves left, then the two targets'
    // counts.
    EXPECT_THAT(labelTexts(k->topPanel), ElementsAre("Lv:1", "0", "20", "10", "10"));
    EXPECT_EQ(k->topPanel->getChildByName("m_moveLabel"), k->moveLabel);
    EXPECT_EQ(k->moveLabel->getTextColor(), (eng::Color4B{187, 37, 94, 255}));
    EXPECT_EQ(k->background->getPicturePath(), "level/bg1.png");
    ASSERT_NE(k->girl, nullptr);
    EXPECT_EQ(k->girl->getParent(), k->topPanel);
    EXPECT_EQ(k->girl->getCurrentAnimation(0), "idle");
    ASSERT_NE(k->pauseButton, nullptr);
    for (eng::Sprite* star : k->starSprites) {
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getTag(), 0);
    }
}

TEST_F(LevelDisplayTest, AMissingCharacterLeavesItOutAndTargetsStillFinish) {
    // Drops the registered skeletons before the level is created, so the lookup of the character
    // fails.
    SpinAnimation::destroy();
    GameKernel* k = level("13:1");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->girl, nullptr);
    EXPECT_TRUE(eng::Log::contains("GameKernel: no \"girl\" skeleton, the display has no character"));
    EXPECT_TRUE(k->setTarget(0, 0, 3));
    // The shown count drops only when the collected piece's flight is over, and this must also
    // happen with no character on display.
    stepSeconds(leveltest::kFlightSeconds);
    EXPECT_EQ(k->targetShown[0], 0);
    EXPECT_FALSE(k->targetLabels[0]->isVisible());
}

TEST_F(LevelDisplayTest, BackgroundPictureByLevel) {
    // The pairs sit on both sides of each change: level 20 still has picture 1 and level 21 has
    // picture 2. After 1100 with picture 17, level 1101 starts again at 1. The last two lie
    // outside the range: 0 gives the first picture and 2401 keeps that of 2400.
    const std::pair<int, int> cases[] = {{1, 1},     {20, 1},   {21, 2},   {100, 5},   {101, 6},  {300, 9},
                                         {301, 10},  {400, 10}, {401, 11}, {1100, 17}, {1101, 1}, {2400, 13},
                                         {0, 1},     {2401, 13}};
    for (auto [lvl, picture] : cases) EXPECT_EQ(levelplay::backgroundNumber(lvl), picture) << "level " << lvl;
}

TEST_F(LevelDisplayTest, SetMoveShowsTheCountAndWarnsAtFive) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    k->moves = 6;
    k->setMove(6);
    EXPECT_EQ(k->moveLabel->getString(), "6");
    EXPECT_TRUE(spritesOf(k->boardNode, "game/5moves.png").empty());
    k->moves = 5;
    k->setMove(5);
    EXPECT_EQ(k->moveLabel->getString(), "5");
    auto warning = spritesOf(k->boardNode, "game/5moves.png");
    ASSERT_EQ(warning.size(), 1u);
    EXPECT_EQ(warning[0]->getLocalZOrder(), 200);
    // Starts at x 840 and slides in to x 600 within 0.6 s. By 3.2 s it has left and been removed,
    // so the pointer must not be used after that.
    EXPECT_EQ(warning[0]->getPosition(), eng::Vec2(720 + 120, 1280 - 320));
    EXPECT_EQ(soundsPlayed("music/5left.mp3"), 1);
    stepSeconds(0.6);
    EXPECT_EQ(warning[0]->getPosition(), eng::Vec2(720 - 120, 1280 - 320));
    stepSeconds(2.6);
    EXPECT_TRUE(spritesOf(k->boardNode, "game/5moves.png").empty()) << "it slides back out and goes";

    k->bonusTime = true;
    k->setMove(5);
    EXPECT_TRUE(spritesOf(k->boardNode, "game/5moves.png").empty()) << "no warning during the bonus";
    EXPECT_EQ(soundsPlayed("music/5left.mp3"), 1);
}

TEST_F(LevelDisplayTest, TheTenMovesOfferNeedsLevelThirteenInANormalScene) {
    struct Case {
        int level;
        int sceneType;
        bool offered;
    };
    // Level 12 misses the limit and 13 meets it, while level 5 gets the offer because its scene
    // type is not the normal one.
    for (Case c : {Case{12, 0, false}, Case{13, 0, true}, Case{5, 1, true}}) {
        GameKernel* k = level("13:5", {}, 20, c.level);
        ASSERT_NE(k, nullptr);
        GameScene::g_sceneType = c.sceneType;
        // Cleared first so that a true value afterwards can only come from setMove.
        k->earlyLevel = false;
        k->moves = 10;
        k->setMove(10);
        EXPECT_EQ(k->earlyLevel, c.offered) << "level " << c.level << " scene " << c.sceneType;
        // The scene type is static and outlives the level, so it is put back before the next case
        // creates one.
        GameScene::g_sceneType = 0;
    }
}

TEST_F(LevelDisplayTest, TheShownScoreStepsByItsGap) {
    // Each limit belongs to the smaller step: a gap of 100 moves by 5, and 101 moves by 50.
    const std::pair<int, int> cases[] = {{3, 5}, {100, 5}, {101, 50}, {1000, 50}, {1001, 500}, {10000, 500}, {10001, 2000}};
    for (auto [gap, step] : cases) EXPECT_EQ(levelplay::scoreStep(gap), step) << "gap " << gap;

    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    k->score = 10001;
    // The zero time shows that a step depends on the gap alone: 10001 gives one step of 2000.
    k->updateScore(0);
    EXPECT_EQ(k->shownScore, 2000);
    EXPECT_EQ(k->scoreLabel->getString(), "2000");
    k->shownScore = 0;
    k->score = 3;
    k->updateScore(0);
    EXPECT_EQ(k->shownScore, 5) << "a small gap ends above the score";
    // The shown 5 is already above the score of 3, so the second call neither steps on nor
    // corrects it.
    k->updateScore(0);
    EXPECT_EQ(k->shownScore, 5);
}

TEST_F(LevelDisplayTest, AShownScoreAtTheSecondThresholdLightsTwoMarks) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    // The gap of 5 gives a step of 5, which lands exactly on 2500 and shows that reaching a
    // threshold is enough.
    k->shownScore = 2495;
    k->score = 2500;
    k->updateScore(0);
    EXPECT_FLOAT_EQ(k->scoreBar->getPercent(), 66.0f);
    EXPECT_EQ(k->starSprites[0]->getTag(), 1);
    EXPECT_EQ(k->starSprites[1]->getTag(), 1);
    EXPECT_EQ(k->starSprites[2]->getTag(), 0);
    EXPECT_EQ(k->starSprites[1]->getPicturePath(), "game/xingxing.png");
    EXPECT_EQ(k->stars, 2);
}

TEST_F(LevelDisplayTest, TheKernelStepsTheScoreEveryFrame) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    k->score = 20;
    // Gaps of 20, 15, 10 and 5 each give a step of 5, so four frames reach the score exactly.
    stepFrames(4);
    EXPECT_EQ(k->shownScore, 20);
    EXPECT_EQ(k->scoreLabel->getString(), "20");
}

TEST_F(LevelDisplayTest, ThePauseButtonOpensSettingsOnlyWhileInputIsOn) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    // The intro has already turned input on, so it is switched off by hand to show that the same
    // tap then opens nothing.
    k->canTouch = false;
    tapNode(k->pauseButton);
    stepFrames(1);
    EXPECT_EQ(k->getChildByTag(10008), nullptr);
    k->canTouch = true;
    tapNode(k->pauseButton);
    stepFrames(1);
    ASSERT_NE(k->getChildByTag(10008), nullptr);
    EXPECT_EQ(k->getChildByTag(10008)->getLocalZOrder(), 500);
}

}  // namespace
