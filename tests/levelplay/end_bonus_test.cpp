/*
 * Plays the bonus that follows a won level, from the win to the result popup, on simulated time.
 * The fixture wins a level by hand, and the tests then step to known moments and look at moves,
 * score, specials and the popup. Moves left turn into comets that place specials, a final step
 * lowers the move count once more, the specials fire, and the result appears. A tap on the skip
 * layer cuts this short. The time constants count from the checkGame call that starts the bonus,
 * so steps placed between it and a check shift that check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/SpinAnimation.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/ui_layout_panel.h"
#include "levelplay/WinLayer.h"
#include "levelplay_test.h"

namespace {

// From the bonus's start to its first comet: 0.6 s to the celebration, 1.5 s to the logo, 1.5 s
// to the skip layer and 0.5 s more.
constexpr double kToSkipLayer = 3.65;
// The waits add up to 3.6 s for the skip layer, which the constant above passes by 0.05 s, and to
// 4.1 s for the first comet.
constexpr double kToComets = 4.1;
// Limits the wait for the result, so a bonus that does not end fails the test instead of hanging
// it.
constexpr double kLongEnough = 30.0;

class EndBonusTest : public leveltest::LevelPlayTest {
protected:
    // A won level with `moves` left, its bonus just started.
    GameKernel* wonWith(int moves, int number = 1) {
        GameKernel* k = level("13:1", {}, moves, number);
        if (!k) return nullptr;
        stepSeconds(leveltest::kIntroSeconds);
        // The target is set by hand so that checkGame reports the win without a move being played.
        // The score gets a round start value so that gains are easy to add up.
        k->setTarget(1, 1, 3);
        k->score = 500;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_TRUE(k->checkGame());
        return k;
    }
    // Counts the popups rather than looking for one, so a result shown twice is noticed.
    int winPopups(GameKernel* k) {
        int n = 0;
        for (eng::Node* c : k->getChildren()) n += dynamic_cast<WinLayer*>(c) != nullptr;
        return n;
    }
    int specials(GameKernel* k) {
        int n = 0;
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r) n += k->boxes[c][r] && k->boxes[c][r]->special > 0;
        return n;
    }
    // Steps until the result shows, a tenth of a second at a time.
    void untilResult(GameKernel* k) {
        for (double t = 0; t < kLongEnough && winPopups(k) == 0; t += 0.1) stepSeconds(0.1);
    }
    // A missing label gives a text that matches no number, so the comparison fails without a
    // crash.
    std::string movesShown(GameKernel* k) { return k->moveLabel ? k->moveLabel->getString() : "?"; }
};

TEST_F(EndBonusTest, EachMoveLeftFliesAsACometWorthAThousandThenTheSpecialsFire) {
    GameKernel* k = wonWith(4);
    ASSERT_NE(k, nullptr);
    stepSeconds(kToSkipLayer);
    EXPECT_TRUE(k->bonusTime);
    EXPECT_NE(k->getChildByName("tap_skip"), nullptr);
    EXPECT_EQ(k->moves, 4) << "nothing converted before the comets";
    // Comets leave 0.15 s apart, and 0.45 s more lets the last one land: this stops at 4.1 + 0.6 +
    // 0.45 = 5.15 s, before the specials fire.
    stepSeconds(kToComets - kToSkipLayer + 4 * 0.15 + 0.45);
    EXPECT_EQ(k->moves, 0);
    EXPECT_EQ(movesShown(k), "0");
    EXPECT_EQ(k->score, 500 + 4 * 1000);
    EXPECT_EQ(specials(k), 4) << "one special per converted move, none fired yet";
    EXPECT_FALSE(k->gameOver);
    untilResult(k);
    EXPECT_EQ(winPopups(k), 1);
    // The count itself drops below zero at the end, but the label must go on showing 0.
    EXPECT_LT(k->moves, 0);
    EXPECT_EQ(movesShown(k), "0");
    EXPECT_GE(k->score, 500 + 4 * 1000) << "the specials fired score on top";
    EXPECT_EQ(specials(k), 0) << "every special left was fired before the result";
}

TEST_F(EndBonusTest, TheWinInterstitialShowsWithTheLogoFromLevel8AndInTheArena) {
    useHost();
    struct Case {
        int level;
        bool arena;
        bool shown;
    };
    for (Case c : {Case{7, false, false}, Case{8, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.level << (c.arena ? " in the arena" : ""));
        GameScene::g_sceneType = c.arena ? 1 : 0;
        GameKernel* k = wonWith(2, c.level);
        ASSERT_NE(k, nullptr);
        // Drops the host calls made while the level started, so just those of the bonus are
        // counted.
        test::drainHostCalls();
        // The logo comes at 0.6 + 1.5 = 2.1 s. The two looks at 2.0 s and 2.2 s lie on either side
        // of it.
        stepSeconds(2.0);
        const std::vector<std::string> before = test::drainHostCalls();
        EXPECT_EQ(std::count(before.begin(), before.end(), "showInters(2)"), 0) << "not before the logo";
        stepSeconds(0.2);
        const std::vector<std::string> made = test::drainHostCalls();
        EXPECT_EQ(std::count(made.begin(), made.end(), "showInters(2)"), c.shown ? 1 : 0);
        EXPECT_EQ(std::count(made.begin(), made.end(), "FirebaselogEvent(sreen_ad_win,,,)"), c.shown ? 1 : 0);
        GameScene::g_sceneType = 0;
    }
}

TEST_F(EndBonusTest, WithoutTheCharacterTheLastTargetStillLeadsToTheResult) {
    GameKernel* k = level("13:1", {}, 2);
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    // Removed before the win, so the way to the result cannot depend on the character being there.
    removeCharacter(k);
    k->setTarget(1, 1, 3);
    EXPECT_TRUE(k->checkGame());
    untilResult(k);
    EXPECT_EQ(winPopups(k), 1);
}

TEST_F(EndBonusTest, MovesWithoutAPlainPieceStayAndTheLabelNeverShowsALostMove) {
    GameKernel* k = wonWith(3);
    ASSERT_NE(k, nullptr);
    // Leaves the first two pieces free and raises the others, so that comets pass over them. With
    // 3 moves, two comets leave 3 - 2 = 1.
    int free = 0;
    for (int r = 0; r < k->rows; ++r)
        for (int c = 0; c < k->cols; ++c)
            if (k->boxes[c][r] && ++free > 2) k->boxes[c][r]->setLocalZOrder(6);  // reserved
    stepSeconds(kToComets + 2 * 0.15 + 0.45);
    EXPECT_EQ(k->moves, 1) << "only two comets found a piece";
    EXPECT_EQ(specials(k), 2);
    stepSeconds(0.8);
    EXPECT_EQ(k->moves, 0) << "the final step lowers the moves left by one";
    EXPECT_EQ(movesShown(k), "0");
    untilResult(k);
    EXPECT_EQ(winPopups(k), 1);
    EXPECT_EQ(movesShown(k), "0");
}

TEST_F(EndBonusTest, NoMovesLeftFiresTheSpecialsAlreadyOnTheBoard) {
    GameKernel* k = wonWith(0);
    ASSERT_NE(k, nullptr);
    k->boxes[2][4]->setSpecial(1);
    const int before = k->score;
    // At 5.0 s the final step has not come yet; 0.2 s later it has, and the count goes from 0 to
    // -1.
    stepSeconds(kToComets + 0.9);
    EXPECT_EQ(k->moves, 0);
    EXPECT_EQ(k->score, before) << "no comet";
    stepSeconds(0.2);
    EXPECT_EQ(k->moves, -1);
    untilResult(k);
    EXPECT_EQ(winPopups(k), 1);
    EXPECT_GT(k->score, before) << "the stripe fired";
}

TEST_F(EndBonusTest, TapToSkipScoresTheMovesLeftAndEndsOnce) {
    // Before the comets, between them, and after them.
    for (double at : {kToSkipLayer, kToComets + 0.2, kToComets + 0.9}) {
        GameKernel* k = wonWith(4);
        ASSERT_NE(k, nullptr);
        stepSeconds(at);
        eng::Node* skip = k->getChildByName("tap_skip");
        ASSERT_NE(skip, nullptr) << at;
        EXPECT_TRUE(k->canTouch);
        // Read just before the tap, because comets that have landed already scored and lowered the
        // count. With 4 moves left at 500 points the skip gives 500 + 4 * 2000 = 8500.
        const int left = k->moves;
        const int expected = k->score + (left > 0 ? left * 2000 : 0);
        tapNode(skip);
        stepFrames(1);
        EXPECT_TRUE(k->gameOver) << at;
        EXPECT_EQ(k->moves, 0) << at;
        EXPECT_EQ(movesShown(k), "0") << at;
        EXPECT_EQ(k->score, expected) << at;
        EXPECT_EQ(winPopups(k), 1) << "the result comes at once " << at;
        EXPECT_EQ(k->getChildByName("tap_skip"), nullptr);
        const int won = k->score;
        stepSeconds(5.0);
        EXPECT_EQ(winPopups(k), 1) << at;
        // The five seconds above are long enough for leftover comets or firing steps to change the
        // score if the skip had not stopped them.
        EXPECT_EQ(k->score, won) << "pending comets and firing steps were stopped " << at;
    }
}

TEST_F(EndBonusTest, AColourBombWithoutAColourToTakeEndsTheLevel) {
    GameKernel* k = wonWith(0);
    ASSERT_NE(k, nullptr);
    for (int r = 0; r < k->rows; ++r)
        for (int c = 0; c < k->cols; ++c) k->boxes[c][r]->setType(10, false);
    // Placed after the types were changed, so the bomb sits on a board where colourLeft finds
    // nothing. It stays unfired, which the unchanged score confirms, and must not keep the result
    // waiting.
    k->boxes[2][2]->setSpecial(4);
    EXPECT_FALSE(k->colourLeft());
    const int before = k->score;
    untilResult(k);
    EXPECT_EQ(winPopups(k), 1) << "the bomb is no special left to fire";
    EXPECT_EQ(k->score, before);
    EXPECT_TRUE(k->gameOver);
}

TEST_F(EndBonusTest, CometKindsFollowTheGeneratorAndABombIsPrimed) {
    GameKernel* k = wonWith(1);
    ASSERT_NE(k, nullptr);
    // Stops 0.05 s before the first comet, so that earlier random draws do not use up the scripted
    // numbers.
    stepSeconds(kToComets - 0.05);
    eng::Random::script({2, 0});  // kind 2 mod 3 + 1 = bomb, on the first plain piece
    stepSeconds(0.5);
    BaseBox* first = k->boxes[0][0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->special, 3);
    EXPECT_TRUE(first->primed) << "a bomb from a comet blasts once";
    EXPECT_EQ(first->getLocalZOrder(), 5);
    // The script belongs to the shared generator and would otherwise reach into later tests.
    eng::Random::clearScript();
}

TEST_F(EndBonusTest, TheCelebrationAndLogoKeepTheirTimesWithOrWithoutTheirSkeletons) {
    // The pass without skeletons has to come first, because the data added in the second pass goes
    // into a shared instance.
    for (bool cached : {false, true}) {
        if (cached)
            for (const char* name : {"flypig", "quembrytime"}) {
                const std::string folder = std::string("ani/") + name + "/skeleton";
                SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
            }
        GameKernel* k = wonWith(2);
        ASSERT_NE(k, nullptr);
        auto shown = [&](const char* name) -> eng::Node* {
            // With no data stored under the name this is null, and the search then finds nothing
            // rather than matching some other skeleton.
            eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(name);
            for (eng::Node* n : k->getChildren())
                if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(n); s && data && s->getData() == data) return s;
            return nullptr;
        };
        // The three waits end at 0.65, 2.15 and 3.65 s, each 0.05 s after the celebration, the
        // logo and the skip layer are due.
        stepSeconds(0.65);
        EXPECT_TRUE(k->bonusTime);
        EXPECT_EQ(shown("flypig") != nullptr, cached);
        if (eng::Node* pig = shown("flypig")) {
            EXPECT_EQ(pig->getLocalZOrder(), 21);
        }
        stepSeconds(1.5);
        EXPECT_EQ(shown("quembrytime") != nullptr, cached);
        stepSeconds(1.5);
        EXPECT_NE(k->getChildByName("tap_skip"), nullptr) << "the skip step comes without the skeletons too";
        untilResult(k);
        EXPECT_EQ(winPopups(k), 1) << cached;
    }
}

}  // namespace
