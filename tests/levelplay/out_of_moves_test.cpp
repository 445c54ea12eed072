/*
 * Takes a level to zero moves with a target open and follows the offer of five more to each of its
 * ends: bought, granted for a video, or given up. outOfMoves() brings the board to that point,
 * press() taps a button of the offer, and stepping the clock plays the closing and the grant. The
 * kernel's outOfMoveVideos count links one offer to the next: it decides the price, the video and
 * the colour bomb, and goes up with a grant. A second fixture covers a host that has no video
 * ready.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_page_view.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/LoseLayer.h"
#include "jni/stand_ins.h"
#include "levelplay_test.h"

namespace {

// The five-moves picture's flight: in, hold, jump, then the five ticks.
constexpr double kGrantSeconds = 2.2;

class OutOfMovesTest : public leveltest::LevelPlayTest {
protected:
    // A level whose last move left its target open, its offer up and settled.
    GameKernel* outOfMoves(int coins, int grantsBefore = 0) {
        GameKernel* k = level("13:5", {}, 1);
        if (!k) return nullptr;
        stepSeconds(leveltest::kIntroSeconds);
        // Coins and grant count go in before checkGame() raises the offer, because the count
        // already decides the price it shows. No swap is made: the moves are simply put to 0.
        PropSystem::getInstance()->coin = coins;
        k->outOfMoveVideos = grantsBefore;
        k->moves = 0;
        k->setMove(0);
        EXPECT_TRUE(k->checkGame());
        stepSeconds(1.2);
        return k;
    }
    eng::Node* panel(GameKernel* k) { return k->getChildByName("fuhuo_layer"); }
    eng::ui::Button* button(GameKernel* k, const char* name) { return levelpopup::findButton(panel(k), name); }
    // Looks the button up afresh for each press. A failed ASSERT in here ends only press(), not
    // the test that called it.
    void press(GameKernel* k, const char* name) {
        eng::ui::Button* b = button(k, name);
        ASSERT_NE(b, nullptr) << name;
        tapNode(b);
        stepFrames(1);
    }
    LoseLayer* lose(GameKernel* k) {
        for (eng::Node* n : k->getChildren())
            if (auto* l = dynamic_cast<LoseLayer*>(n)) return l;
        return nullptr;
    }
    // Adds 1 for each box whose special is 4. A place may hold a null box, so that is tested
    // first.
    int colourBombs(GameKernel* k) {
        int n = 0;
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r) n += k->boxes[c][r] && k->boxes[c][r]->special == 4;
        return n;
    }
};

TEST_F(OutOfMovesTest, TheFirstOfferDimsTheBoardAndSellsFiveMovesForThreeHundred) {
    struct Case {
        int coins;
        bool bought;
    };
    // The price is 300: 299 coins buy nothing, 300 leave 0 and 1000 leave 700. The last case is
    // the one that would show a double charge, as only 400 coins would remain after two.
    for (Case c : {Case{299, false}, Case{300, true}, Case{1000, true}}) {
        GameKernel* k = outOfMoves(c.coins);
        ASSERT_NE(k, nullptr);
        ASSERT_NE(panel(k), nullptr);
        EXPECT_EQ(panel(k)->getLocalZOrder(), 121);
        ASSERT_NE(k->getChildByName("out_of_layer"), nullptr);
        EXPECT_EQ(k->getChildByName("out_of_layer")->getLocalZOrder(), 120);
        EXPECT_EQ(k->getChildByName("out_of_layer")->getOpacity(), 180);
        press(k, "Button_3");
        press(k, "Button_3");  // a second tap during the close
        // Left out when nothing was bought, because the offer is still open then and the tap would
        // really give up.
        if (c.bought) press(k, "Button_1");  // and giving up during it
        stepSeconds(kGrantSeconds + 0.3);
        EXPECT_EQ(PropSystem::getInstance()->coin, c.bought ? c.coins - 300 : c.coins) << "bought once at most";
        EXPECT_EQ(k->moves, c.bought ? 5 : 0) << c.coins;
        EXPECT_EQ(k->canTouch, c.bought);
        EXPECT_EQ(panel(k) == nullptr, c.bought);
        // Bought moves count here too, not only videos.
        EXPECT_EQ(k->outOfMoveVideos, c.bought ? 1 : 0);
        if (c.bought) {
            EXPECT_EQ(k->moveLabel->getString(), "5");
            EXPECT_EQ(colourBombs(k), 0) << "the first grant brings no colour bomb";
        }
        EXPECT_EQ(lose(k), nullptr);
    }
}

TEST_F(OutOfMovesTest, GivingUpWithAStreakFirstTurnsThePageThenEndsTheStreak) {
    for (int streak : {0, 2}) {
        settings::set(settings::kLianshengLevel, streak);
        settings::set(settings::kLianshengNowLevel, streak);
        GameKernel* k = outOfMoves(1000);
        ASSERT_NE(k, nullptr);
        press(k, "Button_1");
        // With a streak the first tap only turns to page 1: after 0.6 s the level is not lost and
        // the streak still stands at 2. The second tap gives up. With a streak of 0 the first tap
        // does so at once.
        if (streak > 0) {
            auto* pages = dynamic_cast<eng::ui::PageView*>(panel(k)->getChildByName("PageView_1"));
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->getCurrentPageIndex(), 1) << "the streak page";
            stepSeconds(0.6);
            EXPECT_EQ(lose(k), nullptr);
            EXPECT_EQ(settings::get(settings::kLianshengLevel), streak);
            press(k, "Button_1");
        }
        press(k, "Button_3");  // too late: giving up took the buttons
        stepSeconds(0.5);
        EXPECT_EQ(settings::get(settings::kLianshengLevel), 0);
        EXPECT_EQ(settings::get(settings::kLianshengNowLevel), 0);
        ASSERT_NE(lose(k), nullptr) << streak;
        EXPECT_EQ(lose(k)->getLocalZOrder(), 100);
        ASSERT_NE(k->getChildByTag(800), nullptr);
        EXPECT_EQ(panel(k), nullptr);
        EXPECT_EQ(k->getChildByName("out_of_layer"), nullptr);
        EXPECT_EQ(PropSystem::getInstance()->coin, 1000) << "no moves bought after giving up";
        EXPECT_EQ(k->moves, 0);
    }
}

TEST_F(OutOfMovesTest, WithoutTheCharacterTheOfferAndItsMovesStillCome) {
    // Written out rather than calling outOfMoves(), since the character has to go after the intro
    // and before checkGame().
    GameKernel* k = level("13:5", {}, 1);
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    removeCharacter(k);
    PropSystem::getInstance()->coin = 1000;
    k->moves = 0;
    k->setMove(0);
    EXPECT_TRUE(k->checkGame());
    stepSeconds(1.2);
    ASSERT_NE(panel(k), nullptr);
    press(k, "Button_3");
    stepSeconds(kGrantSeconds + 0.3);
    EXPECT_EQ(k->moves, 5);
    EXPECT_TRUE(k->canTouch);
}

TEST_F(OutOfMovesTest, GivingUpInTheArenaKeepsTheStreak) {
    settings::set(settings::kLianshengLevel, 2);
    settings::set(settings::kLianshengNowLevel, 2);
    GameScene::g_sceneType = 1;
    GameKernel* k = outOfMoves(1000);
    ASSERT_NE(k, nullptr);
    press(k, "Button_1");
    stepSeconds(0.5);
    EXPECT_EQ(panel(k), nullptr) << "no streak page: the first tap gives up";
    EXPECT_EQ(settings::get(settings::kLianshengLevel), 2);
    EXPECT_EQ(settings::get(settings::kLianshengNowLevel), 2);
    GameScene::g_sceneType = 0;
}

TEST_F(OutOfMovesTest, ALaterOfferCostsFourHundredHasNoVideoAndBringsAColourBomb) {
    // One grant was made before: the offer now costs 400, which leaves 400 - 400 = 0 coins, and
    // the count goes from 1 to 2.
    GameKernel* k = outOfMoves(400, 1);
    ASSERT_NE(k, nullptr);
    auto* price = dynamic_cast<eng::ui::ImageView*>(button(k, "Button_3")->getChildByName("coin"));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getPicturePath(), "fuhuo/400.png");
    press(k, "Button_2");
    EXPECT_EQ(SDKUtil::getInstance()->loadingVeil, nullptr) << "the video button does nothing";
    // Counted before the purchase as well, so the 1 below can come only from the grant.
    EXPECT_EQ(colourBombs(k), 0);
    press(k, "Button_3");
    stepSeconds(kGrantSeconds + 0.3);
    EXPECT_EQ(PropSystem::getInstance()->coin, 0);
    EXPECT_EQ(k->moves, 5);
    EXPECT_EQ(k->outOfMoveVideos, 2);
    EXPECT_EQ(colourBombs(k), 1);
}

TEST_F(OutOfMovesTest, AVideoGrantsTheMovesOnlyWhileTheOfferIsOpen) {
    // There are no coins in either half, so moves can come only from a video. getVideoResult()
    // delivers the answer: 0 leaves the offer open and its button working, 1 closes it and grants
    // the moves.
    SDKUtil* sdk = SDKUtil::getInstance();
    {
        GameKernel* k = outOfMoves(0);
        ASSERT_NE(k, nullptr);
        press(k, "Button_2");
        EXPECT_EQ(sdk->videoType, kExtraMovesVideo);
        sdk->getVideoResult(0);  // not watched
        stepFrames(1);
        EXPECT_NE(panel(k), nullptr);
        EXPECT_EQ(k->outOfMoveVideos, 0);
        press(k, "Button_2");
        sdk->getVideoResult(1);
        stepSeconds(kGrantSeconds + 0.3);
        EXPECT_EQ(panel(k), nullptr);
        EXPECT_EQ(k->getChildByName("out_of_layer"), nullptr);
        EXPECT_EQ(k->moves, 5);
        EXPECT_EQ(k->outOfMoveVideos, 1);
        EXPECT_TRUE(k->canTouch);
    }
    {
        GameKernel* k = outOfMoves(0);
        ASSERT_NE(k, nullptr);
        press(k, "Button_2");
        stepSeconds(3.1);  // the veil's time runs out with no answer; the player gives up
        press(k, "Button_1");
        stepSeconds(0.5);
        ASSERT_NE(lose(k), nullptr);
        sdk->getVideoResult(1);  // the late answer
        // Waits out a full grant, so that moves wrongly given by the late answer would show.
        stepSeconds(kGrantSeconds + 0.3);
        EXPECT_EQ(k->moves, 0) << "a level given up gets no moves";
        EXPECT_EQ(k->outOfMoveVideos, 0);
    }
}

// With the host answering that no video is ready.
class NoVideoReadyTest : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        DataManager::getInstance()->init();
        // ProbType is static and keeps what an earlier test left, so all of it is cleared before
        // the first five entries get 10.
        for (int& w : GameKernel::ProbType) w = 0;
        for (int i = 0; i < 5; ++i) GameKernel::ProbType[i] = 10;
        test::setHostAnswer("hasVideo", false);
    }
    void TearDown() override {
        // Drops the fixture's own reference before the base class takes down what it set up.
        kernel_.reset();
        StandInTest::TearDown();
    }
    GameKernel* outOfMoves() {
        const std::string path = (writableDir() / "level.tmx").string();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the kernel is made.
        std::ofstream(path) << boardtest::levelText(5, 5, {}, leveltest::properties("13:5", 1));
        boardtest::FileKernel::path = path;
        boardtest::FileKernel::levelNumber = 1;
        kernel_ = eng::make<boardtest::FileKernel>();
        if (!kernel_) return nullptr;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(kernel_.get());
        runScene(scene);
        stepSeconds(leveltest::kIntroSeconds);
        kernel_->moves = 0;
        kernel_->checkGame();
        stepSeconds(1.2);
        return kernel_.get();
    }
    // The fixture's own reference, held until TearDown, so a test may work with the plain pointer.
    eng::RefPtr<GameKernel> kernel_;
};

TEST_F(NoVideoReadyTest, TheVideoButtonSaysTheVideoIsLoadingAndATapReplacesTheMessage) {
    GameKernel* k = outOfMoves();
    ASSERT_NE(k, nullptr);
    eng::Node* panel = k->getChildByName("fuhuo_layer");
    ASSERT_NE(panel, nullptr);
    eng::ui::Button* video = levelpopup::findButton(panel, "Button_2");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(k->outOfMovePanel, nullptr);
    tapNode(video);
    stepFrames(1);
    // Despite its name, outOfMovePanel points to the loading message and not to the offer, and is
    // null until there is one.
    eng::Node* first = k->outOfMovePanel;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), panel);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    EXPECT_EQ(first->getPositionY(), video->getPositionY() - 150);
    EXPECT_EQ(leveltest::labelTexts(first), std::vector<std::string>{"ADs is loading......"});
    tapNode(video);
    stepFrames(1);
    EXPECT_NE(k->outOfMovePanel, nullptr);
    // Counted by the message's z-order of 2 rather than compared with first, which may be gone
    // once it is replaced.
    int holders = 0;
    for (eng::Node* n : panel->getChildren()) holders += n->getLocalZOrder() == 2;
    EXPECT_EQ(holders, 1) << "the second tap replaced the first message";
    EXPECT_EQ(SDKUtil::getInstance()->loadingVeil, nullptr) << "no video asked for";
}

}  // namespace
