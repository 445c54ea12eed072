/*
 * Drives checkGame through the ways a level goes on or ends: moves remain, moves run out, the last
 * target is met, or the result already stands. Tests write moves, score and gameOver straight onto
 * the kernel, call checkGame, then step time until popups hang below the kernel as child nodes. A
 * loss brings up an offer before any LoseLayer, while a win first spends its bonus, then raises
 * gameOver and shows a WinLayer.
 */
#include <gtest/gtest.h>

#include "levelplay/LoseLayer.h"
#include "levelplay/WinLayer.h"
#include "levelplay_test.h"

namespace {

using EndRulesTest = leveltest::LevelPlayTest;

// Searches direct children only and returns the first whose dynamic type is T or derives from it.
// Null means there is none, which the tests use to assert that a popup is absent.
template <class T>
T* childOf(eng::Node* parent) {
    for (eng::Node* n : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

// Must match the text logged on a loss exactly: checks that expect it absent would still pass
// after a change of wording.
constexpr const char* kLoseLine = "----- you are Lose ! -------";

TEST_F(EndRulesTest, OpenTargetsWithMovesLeftPlayOn) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    k->moves = 1;
    k->canTouch = true;
    EXPECT_FALSE(k->checkGame());
    EXPECT_TRUE(k->canTouch);
    EXPECT_FALSE(eng::Log::contains(kLoseLine));
}

TEST_F(EndRulesTest, TheLastMoveWithTargetsOpenLosesThroughTheOutOfMovesOffer) {
    GameKernel* k = level("13:5", {}, 1);
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    k->moves -= 1;
    k->setMove(k->moves);
    EXPECT_TRUE(k->checkGame());
    EXPECT_TRUE(eng::Log::contains(kLoseLine));
    EXPECT_FALSE(k->canTouch);
    EXPECT_EQ(childOf<LoseLayer>(k), nullptr) << "the offer comes first";
    stepSeconds(0.6);
    EXPECT_NE(k->getChildByName("fuhuo_layer"), nullptr);
    EXPECT_EQ(childOf<LoseLayer>(k), nullptr) << "only giving up shows the level-failed popup";
    EXPECT_EQ(childOf<WinLayer>(k), nullptr);
    EXPECT_FALSE(k->canTouch);
}

TEST_F(EndRulesTest, TheLastTargetWinsAfterTheBonus) {
    struct Case {
        const char* condition;
        int moves;
    };
    for (Case c : {Case{"13:1", 0}, Case{"13:1", 4}, Case{"", 3}}) {
        GameKernel* k = level(c.condition, {}, c.moves);
        ASSERT_NE(k, nullptr);
        stepSeconds(leveltest::kIntroSeconds);
        if (k->targetCount > 0) {
            EXPECT_TRUE(k->setTarget(1, 1, 3));
        }
        k->score = 2500;
        EXPECT_TRUE(k->checkGame()) << c.condition << " " << c.moves;
        EXPECT_FALSE(k->canTouch);
        // Steps of 0.05 s notice gameOver early enough to see the 0.2 s wait before the popup; the
        // later 0.25 s step then passes it.
        for (double t = 0; t < 30 && !k->gameOver; t += 0.05) stepSeconds(0.05);
        EXPECT_TRUE(k->gameOver) << "the bonus is spent and nothing special is left";
        EXPECT_LT(k->moves, 0);
        EXPECT_EQ(childOf<WinLayer>(k), nullptr) << "the result waits 0.2 s";
        stepSeconds(0.25);
        WinLayer* win = childOf<WinLayer>(k);
        ASSERT_NE(win, nullptr) << c.condition << " " << c.moves;
        EXPECT_EQ(win->getLocalZOrder(), 100);
        EXPECT_NE(k->getChildByTag(800), nullptr);
        EXPECT_GE(k->stars, 2) << "a score equal to a threshold earns its star";
        EXPECT_FALSE(eng::Log::contains(kLoseLine));
    }
}

TEST_F(EndRulesTest, ADecidedLevelStaysDecided) {
    // No moves and open targets would normally lose, so an untouched canTouch and an empty log
    // show that gameOver is tested first.
    GameKernel* k = level("13:5", {}, 0);
    ASSERT_NE(k, nullptr);
    k->gameOver = true;
    k->canTouch = true;
    EXPECT_TRUE(k->checkGame());
    EXPECT_TRUE(k->canTouch);
    stepSeconds(1.0);
    EXPECT_EQ(childOf<LoseLayer>(k), nullptr);
    EXPECT_FALSE(eng::Log::contains(kLoseLine));
}

TEST_F(EndRulesTest, SpecialsLeftAfterTheBonusFireThreeAtATimeFromTheTop) {
    GameKernel* k = level("13:0");
    ASSERT_NE(k, nullptr);
    k->moves = -1;
    EXPECT_FALSE(k->hasSpecial());
    // Pairs are column, row. The pass takes row 4 before row 3 and lower columns first, so (2,3)
    // comes fourth, after (1,3).
    const std::pair<int, int> firstPass[] = {{0, 4}, {3, 4}, {1, 3}};
    BaseBox* fired[3];
    for (int i = 0; i < 3; ++i) {
        // The pointer is kept for comparison only, because checkGame may already have replaced the
        // box in that cell.
        fired[i] = k->boxes[firstPass[i].first][firstPass[i].second];
        fired[i]->setSpecial(2);  // columns apart from the waiting one's
    }
    BaseBox* waiting = k->boxes[2][3];
    waiting->setSpecial(1);
    EXPECT_TRUE(k->hasSpecial());
    EXPECT_TRUE(k->checkGame());
    EXPECT_FALSE(k->gameOver);
    EXPECT_TRUE(k->bonusTime);
    for (int i = 0; i < 3; ++i) {
        auto [c, r] = firstPass[i];
        EXPECT_TRUE(k->matchStatus[c][r] == 3 || k->boxes[c][r] != fired[i]) << "marked for the pass, or cleared by it";
    }
    EXPECT_EQ(k->boxes[2][3], waiting);
    EXPECT_EQ(k->matchStatus[2][3], 1) << "the fourth waits for the next pass";
    EXPECT_FALSE(k->firstFail3Times());
}

}  // namespace
