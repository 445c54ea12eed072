#include <gtest/gtest.h>

#include "app/SettingsKeys.h"
#include "engine/audio_engine.h"
#include "engine/skeleton.h"
#include "levelplay_test.h"

namespace {

using IntroTest = leveltest::LevelPlayTest;

eng::SkeletonAnimation* introSkeleton(GameKernel* k) {
    for (eng::Node* n : k->getChildren())
        if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(n); s && s->getLocalZOrder() == 51) return s;
    return nullptr;
}

TEST_F(IntroTest, WithoutItsSkeletonTheIntroStillHandsInputBack) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(eng::Log::contains("GameKernel: no \"anipig\" skeleton, the level starts without its intro"));
    eng::Node* dark = k->getChildByName("start_dark");
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getLocalZOrder(), 50);
    stepSeconds(2.9);
    EXPECT_FALSE(k->canTouch);
    EXPECT_NE(k->getChildByName("start_dark"), nullptr) << "touches stay swallowed during the intro";
    stepSeconds(0.2);
    EXPECT_TRUE(k->canTouch);
    EXPECT_EQ(k->getChildByName("start_dark"), nullptr);
    EXPECT_TRUE(k->isScheduled("showTip"));
    EXPECT_TRUE(k->isScheduled("updatedog"));
}

TEST_F(IntroTest, TheSkeletonRunsInThenTheLevelStarts) {
    SpinAnimation::getInstance()->addSkeletonData("anipig", "ani/guochang/skeleton.atlas", "ani/guochang/skeleton.json");
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    eng::SkeletonAnimation* pig = introSkeleton(k);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->getPosition(), eng::Vec2(-360, 640 - 240));
    EXPECT_FLOAT_EQ(pig->getScale(), 0.8f);
    stepSeconds(1.05);
    EXPECT_EQ(pig->getPosition(), eng::Vec2(360, 640 - 240));
    EXPECT_EQ(pig->getCurrentAnimation(0), "in");
    bool played = false;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) played |= call.path == "music/game_car_in.mp3";
    EXPECT_TRUE(played);
    EXPECT_FALSE(k->canTouch);
    stepSeconds(2.05);
    EXPECT_EQ(introSkeleton(k), nullptr);
    EXPECT_EQ(k->getChildByName("start_dark"), nullptr);
    EXPECT_TRUE(k->canTouch);
}

// The boosters' start delay applies from the intro, or on a tool-introduction level from the end
// of the tool's presentation.
TEST_F(IntroTest, InputWaitsForTheStartDelayExceptOnAToolIntroductionLevel) {
    struct Case {
        int level;
        bool toolPresented;
        bool rank;
        bool inputAtIntroEnd;
        double presentation;  // seconds the tool introduction adds
    };
    for (Case c : {Case{8, true, false, false, 0}, Case{8, false, false, false, 3.3}, Case{8, false, true, false, 0},
                   Case{9, false, false, false, 0}}) {
        settings::set(settings::kGradeTool[0], c.toolPresented);
        settings::set(settings::kIsRankModel, c.rank);
        GameKernel* k = level("13:5", {}, 20, c.level);
        ASSERT_NE(k, nullptr);
        k->startDelay = 1.5f;
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_EQ(k->canTouch, c.inputAtIntroEnd) << "level " << c.level << " presented " << c.toolPresented;
        stepSeconds(1.6 + c.presentation);
        EXPECT_TRUE(k->canTouch) << "level " << c.level << " presented " << c.toolPresented;
    }
}

}  // namespace
