/*
 * Steps a new level through its intro and checks when canTouch turns true. During the intro a dark
 * node covers the level and a skeleton, if one is registered, runs in above it; at about three
 * seconds both are gone. Start delays, a tool introduction or an unsettled board can hold input
 * back further. Settings and skeleton data have to be in place before the level is created.
 */
#include <gtest/gtest.h>

#include "app/SettingsKeys.h"
#include "engine/audio_engine.h"
#include "engine/skeleton.h"
#include "levelplay_test.h"

namespace {

using IntroTest = leveltest::LevelPlayTest;

// Recognises the intro's skeleton by its z-order 51, one above the dark node at 50, since the
// display has a skeleton of its own. Null once the intro has removed it.
eng::SkeletonAnimation* introSkeleton(GameKernel* k) {
    for (eng::Node* n : k->getChildren())
        if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(n); s && s->getLocalZOrder() == 51) return s;
    return nullptr;
}

// No skeleton data is registered here, so the intro must finish on time alone. The checks at 2.9 s
// and 3.1 s bracket the moment when input comes back.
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
    // Has to come before the level is created, which is when the intro looks for its skeleton.
    SpinAnimation::getInstance()->addSkeletonData("anipig", "ani/guochang/skeleton.atlas", "ani/guochang/skeleton.json");
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    eng::SkeletonAnimation* pig = introSkeleton(k);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->getPosition(), eng::Vec2(-360, 640 - 240));
    EXPECT_FLOAT_EQ(pig->getScale(), 0.8f);
    // The run-in goes from x -360 to x 360 and is over by 1.05 s. The further 2.05 s make 3.1 s,
    // the same end as without a skeleton.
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
    // Only the second case presents the tool: level 8, not yet presented, outside the rank mode.
    // Its wait is 1.6 + 3.3 = 4.9 s, against 1.6 s for the others, just over the 1.5 s delay.
    for (Case c : {Case{8, true, false, false, 0}, Case{8, false, false, false, 3.3}, Case{8, false, true, false, 0},
                   Case{9, false, false, false, 0}}) {
        settings::set(settings::kGradeTool[0], c.toolPresented);
        settings::set(settings::kIsRankModel, c.rank);
        GameKernel* k = level("13:5", {}, 20, c.level);
        ASSERT_NE(k, nullptr);
        // Set directly in place of choosing boosters, and before any time passes, so the intro's
        // end finds it.
        k->startDelay = 1.5f;
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_EQ(k->canTouch, c.inputAtIntroEnd) << "level " << c.level << " presented " << c.toolPresented;
        stepSeconds(1.6 + c.presentation);
        EXPECT_TRUE(k->canTouch) << "level " << c.level << " presented " << c.toolPresented;
    }
}

// Input back on the level start: every frame that gives it has a quiet board (nothing falls or
// clears) with a move on it.
bool quietWithAMove(GameKernel* k) {
    // A cell may be empty, hence the null test before moving is read. A matchStatus of 2 or more
    // counts as clearing, whether or not a box is there.
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r)
            if ((k->boxes[c][r] && k->boxes[c][r]->moving) || k->matchStatus[c][r] >= 2) return false;
    return k->validateBox();
}

TEST_F(IntroTest, TheLevelStartHandsInputOnlyToAQuietBoardWithAMove) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int streak;
    } cases[] = {
        // The dye makes a run with a stripe at the start; its cascade outlasts the streak's wait.
        {"a start dye's cascade",
         {"1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 2 3", "5 1 2 3 4", "2 3 4 5 1", "13 2+ranse_1 1 5 3"},
         1},
        {"a board without a move", {"1 2 1 2", "3 4 3 4", "1 2 1 2", "3 4 3 4"}, 0},
    };
    // The streak is stored before loading because the level start reads it; a streak of 1 brings
    // the wait that the first board's cascade outlasts.
    for (const Case& c : cases) {
        settings::set(settings::kLianshengLevel, c.streak);
        GameKernel* k = loadText(leveltest::tokenLevel(c.board, "13:30"), 30);
        ASSERT_NE(k, nullptr) << c.what;
        bool handedOver = false;
        // Advances one frame at a time, for at most 1200 frames, so the board is judged on the
        // very frame that returns input. A longer step could let an unfinished cascade settle
        // unseen.
        for (int f = 0; f < 20 * 60 && !handedOver; ++f) {
            stepFrames(1);
            if (!k->canTouch) continue;
            handedOver = true;
            EXPECT_TRUE(quietWithAMove(k)) << c.what << ": input came back at frame " << f;
        }
        // Without this a level that never returned input would pass, as the check inside the loop
        // would not run.
        EXPECT_TRUE(handedOver) << c.what;
    }
}

}  // namespace
