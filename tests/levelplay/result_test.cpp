/*
 * Checks what winning a level leads to: the stars earned, then the win popup, the rating prompt or
 * neither. Each test builds a board, sets its score and calls showWin() directly, so no moves are
 * played. The scene type, the prompt flag and the current level are static, and the fixture resets
 * them after each test.
 */
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "app/SettingsKeys.h"
#include "engine/director.h"
#include "hub/LevelScene.h"
#include "levelplay/RateLayer.h"
#include "levelplay/WinLayer.h"
#include "levelplay_test.h"

namespace {

// Looks at direct children only and returns the first match, or null when there is none or the
// parent is null.
template <class T>
T* childOf(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* n : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

class ResultTest : public leveltest::LevelPlayTest {
protected:
    // Resets the statics before the base class tears down, so that no later test starts in the
    // arena or with the prompt used up.
    void TearDown() override {
        GameScene::g_sceneType = 0;
        LevelScene::g_gameRate = false;
        LevelScene::curLevel = 1;
        LevelPlayTest::TearDown();
    }
    // A won level (stars 1000, 2500, 4000) played as `number` in this run.
    GameKernel* won(int number, int score) {
        LevelScene::curLevel = number;
        GameKernel* k = level("13:1", {}, 20, number);
        if (k) k->score = score;
        return k;
    }
    eng::Scene* scene() { return eng::Director::instance().getRunningScene(); }
};

// A threshold counts as soon as it is reached: 2500 gives two stars, 3999 still two, 4000 three.
// Earlier stars act as a floor, so 999 points on a board that already has two stars leave two.
TEST_F(ResultTest, StarsFollowTheThresholdsAndAreNeverLowered) {
    struct Case {
        int score;
        int before;
        int stars;
    };
    for (Case c : {Case{999, 0, 0}, Case{1000, 0, 1}, Case{2500, 0, 2}, Case{3999, 1, 2}, Case{4000, 0, 3},
                   Case{999, 2, 2}, Case{2600, 3, 3}}) {
        GameKernel* k = won(3, c.score);
        ASSERT_NE(k, nullptr);
        k->stars = c.before;
        k->showWin();
        EXPECT_EQ(k->stars, c.stars) << c.score << " from " << c.before;
        WinLayer* win = childOf<WinLayer>(k);
        ASSERT_NE(win, nullptr);
        EXPECT_EQ(win->getLocalZOrder(), 100);
        ASSERT_NE(k->getChildByTag(800), nullptr);
        // The node tagged 800 lies directly beneath the win popup, 99 against 100.
        EXPECT_EQ(k->getChildByTag(800)->getLocalZOrder(), 99);
    }
}

TEST_F(ResultTest, TheRatingPromptComesOnLevelsTwentyThirtyAndOnOncePerRun) {
    struct Case {
        int level;
        bool rated;
        bool prompt;
    };
    for (Case c : {Case{10, false, false}, Case{19, false, false}, Case{20, false, true}, Case{25, false, false},
                   Case{30, false, true}, Case{40, true, false}}) {
        // Cleared for each case so that a level is judged by itself. Otherwise the prompt on 20
        // would suppress the one on 30.
        LevelScene::g_gameRate = false;
        settings::set(settings::kHasAreadyRate, c.rated);
        GameKernel* k = won(c.level, 3000);
        ASSERT_NE(k, nullptr);
        k->showWin();
        RateLayer* rate = childOf<RateLayer>(scene());
        EXPECT_EQ(rate != nullptr, c.prompt) << c.level;
        EXPECT_EQ(childOf<WinLayer>(k) == nullptr, c.prompt) << "the prompt comes instead of the popup " << c.level;
        EXPECT_EQ(LevelScene::g_gameRate, c.prompt) << c.level;
        if (rate) {
            EXPECT_EQ(rate->getLocalZOrder(), 100);
            // 3000 points lie between 2500 and 4000, hence two stars.
            EXPECT_EQ(rate->getStars(), 2);
            EXPECT_EQ(rate->getScore(), 3000);
        }
    }
    settings::set(settings::kHasAreadyRate, false);
    // Level 50 is a multiple of ten and the game is unrated, so only the flag set below can hold
    // the prompt back.
    GameKernel* second = won(50, 3000);
    ASSERT_NE(second, nullptr);
    LevelScene::g_gameRate = true;  // the prompt was offered earlier in this run
    second->showWin();
    EXPECT_EQ(childOf<RateLayer>(scene()), nullptr);
    EXPECT_NE(childOf<WinLayer>(second), nullptr);
}

TEST_F(ResultTest, TheArenaBoardShowsItsOwnScreen) {
    GameKernel* k = won(5, 3000);
    ASSERT_NE(k, nullptr);
    // With this scene type the stars are still worked out, but neither the win popup nor the node
    // tagged 800 is added.
    GameScene::g_sceneType = 1;
    k->showWin();
    EXPECT_EQ(k->stars, 2);
    EXPECT_EQ(childOf<WinLayer>(k), nullptr);
    EXPECT_EQ(k->getChildByTag(800), nullptr);
}

}  // namespace
