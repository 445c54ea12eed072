/*
 * Exercises the level's popups inside a running GameScene: buying a tool, losing, rating, winning
 * and leaving through the settings. A test builds a popup, gives it its data, taps a button found
 * by name and reads the wallet, the settings and the recorded host calls. Some effects come at
 * once, while closing takes further frames, so the order of checks and time steps matters. Wallet,
 * settings and LevelScene's static members are shared state, which each test sets up for itself.
 */
#include <gmock/gmock.h>

#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/LifeSystem.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "hub/SetLayer.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/LoseLayer.h"
#include "levelplay/PropLayer.h"
#include "levelplay/RateLayer.h"
#include "levelplay/WinLayer.h"
#include "app/shell_test.h"

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

class LevelPopupsTest : public test::ShellTest {
protected:
    // The base setup and the data manager come before the scene that is built on them. Draining
    // the host calls last removes those made during startup, so a test sees only its own.
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        runScene(GameScene::createScene());
        level = screen<GameScene>();
        test::drainHostCalls();
    }
    GameScene* level = nullptr;
};

TEST_F(LevelPopupsTest, ToolPurchaseTakesThePriceOnlyWhenTheCoinsSuffice) {
    struct Case {
        int tool, coins, coinsAfter, toolsAfter;
        // Exactly 200 coins are enough for tool 0 and leave 0. Tool 1 is refused at 349, which
        // keeps both the coins and the popup, and tool 2 costs 1000 - 750 = 250.
        bool closes;
    } cases[] = {{0, 200, 0, 1, true}, {1, 349, 349, 0, false}, {2, 1000, 750, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        PropSystem* wallet = PropSystem::getInstance();
        wallet->coin = c.coins;
        wallet->tool1 = wallet->tool2 = wallet->tool3 = 0;
        // The reference keeps the popup alive after a purchase takes it out of the level, so its
        // parent can still be read.
        eng::RefPtr<PropLayer> popup(PropLayer::create());
        level->addChild(popup.get(), 200);
        popup->setTools(c.tool);
        tapNode(levelpopup::findButton(popup.get(), "Button_1"));
        EXPECT_EQ(wallet->coin, c.coinsAfter);
        int tools[] = {wallet->tool1, wallet->tool2, wallet->tool3};
        EXPECT_EQ(tools[c.tool], c.toolsAfter);
        EXPECT_EQ(popup->getParent() == nullptr, c.closes);
        std::vector<std::string> calls = test::drainHostCalls();
        EXPECT_THAT(calls, Contains("UMUserAgent(bonus,prop_show_" + std::to_string(c.tool) + ")"));
        // Expected in the refused case too: this call reports the tap on the buy button, not a
        // completed purchase.
        EXPECT_THAT(calls, Contains("UMUserAgent(bonus,prop_buy_" + std::to_string(c.tool) + ")"));
        // A refused purchase leaves its popup open, and it would otherwise still lie over the
        // level in the next case.
        if (!c.closes) popup->removeFromParent();
    }
}

TEST_F(LevelPopupsTest, ToolPurchaseCloseClearsTheTapGuard) {
    eng::RefPtr<PropLayer> popup(PropLayer::create());
    level->addChild(popup.get(), 200);
    popup->setTools(0);
    tapNode(levelpopup::findButton(popup.get(), "Button_2"));
    // The guard stays up while the popup closes and must drop afterwards, or later taps that
    // depend on it would stay blocked.
    EXPECT_TRUE(LevelScene::rewarding) << "during the closing frames";
    stepSeconds(0.5);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(LevelPopupsTest, LosingSpendsALifeEndsTheStreakAndDropsTheBoosters) {
    settings::set(settings::kLife, 4);
    settings::set(settings::kLianshengLevel, 3);
    LevelScene::g_bringBoots[2] = true;
    LevelScene::curLevel = 9;
    // Creating the popup is what books the loss; it does not have to be added to the level.
    ASSERT_NE(LoseLayer::create(), nullptr);
    EXPECT_EQ(settings::get(settings::kLife), 3);
    EXPECT_EQ(settings::get(settings::kLianshengLevel), 0);
    EXPECT_FALSE(LevelScene::g_bringBoots[2]);
    EXPECT_THAT(test::drainHostCalls(), Contains("UMFailLevel(9)"));

    // The second loss has both unlimited lives and the rank mode on: the life count stays at 3 and
    // no failed level is reported.
    LifeSystem::getInstance()->setTwoHour(3600);
    settings::set(settings::kIsRankModel, true);
    ASSERT_NE(LoseLayer::create(), nullptr);
    EXPECT_EQ(settings::get(settings::kLife), 3) << "unlimited lives run";
    EXPECT_THAT(callsStartingWith(test::drainHostCalls(), "UMFailLevel"), IsEmpty());
}

TEST_F(LevelPopupsTest, RatingPromptHandsItsScoreToTheWinPopupAfterItsClosingFrames) {
    eng::RefPtr<RateLayer> rate(RateLayer::create());
    level->addChild(rate.get(), 100);
    rate->setScore(3, 4200);
    tapNode(levelpopup::findButton(rate.get(), "Button_1"));
    // The rating flag is stored at the tap, while the win popup only follows once the prompt has
    // closed.
    EXPECT_TRUE(settings::get(settings::kHasAreadyRate));
    EXPECT_NE(rate->getParent(), nullptr) << "closing frames first";
    stepSeconds(0.5);
    EXPECT_EQ(rate->getParent(), nullptr);
    WinLayer* win = nullptr;
    for (eng::Node* child : level->getChildren())
        if (auto* w = dynamic_cast<WinLayer*>(child)) win = w;
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getLocalZOrder(), 100);
    EXPECT_NE(eng::dumpTree(win).find("text=\"4200\""), std::string::npos);
}

TEST_F(LevelPopupsTest, WinRecordsTheLevelAndGrowsTheStreakAboveFifty) {
    struct Case {
        int level;
        int streakAfter;
    } cases[] = {{12, 0}, {51, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        settings::set(settings::kLianshengLevel, 0);
        // The level played equals the highest one reached, so the win moves progress on by one,
        // from 12 to 13 and from 51 to 52.
        LevelScene::curLevel = c.level;
        DataManager::getInstance()->setMaxLv(0, c.level);
        WinLayer* win = WinLayer::create();
        win->setData(2, 100);
        EXPECT_EQ(settings::get(settings::kLianshengLevel), c.streakAfter);
        EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), c.level + 1);
        // Draining also empties the record, so the count of one save call holds for each case
        // separately.
        EXPECT_THAT(callsStartingWith(test::drainHostCalls(), "firebaseSaveDate("), ::testing::SizeIs(1));
    }
}

TEST_F(LevelPopupsTest, LeavingALevelFromTheSettingsEndsTheStreak) {
    settings::set(settings::kLianshengLevel, 4);
    SetLayer* popup = SetLayer::create();
    level->addChild(popup, 500, 10008);
    tapNode(levelpopup::findButton(popup, "Button_x"));
    stepFrames(1);
    // The confirmation asks first for the life, then for the streak.
    for (int i = 0; i < 2; ++i) {
        tapNode(levelpopup::findButton(popup, "Button_2"));
        // A frame passes after each answer so that the second question is in place before it is
        // tapped.
        stepFrames(1);
    }
    EXPECT_EQ(settings::get(settings::kLianshengLevel), 0);
    // The streak is already 0 before this wait, which only gives the change to the level scene
    // time to finish.
    stepSeconds(0.7);
    EXPECT_NE(screen<LevelScene>(), nullptr);
}

}  // namespace
