/*
 * Checks the like popup, which pays a one-time reward for visiting a page. A tap starts the visit
 * and raises a blocker; 0.2 s later the claim stores boosters, coins and the claimed setting
 * together, and the hub then shows the coins flying into the wallet. Closing without a visit
 * grants nothing and only frees the hub.
 */
#include "rewards/TupLayer.h"

#include <fstream>
#include <iterator>

#include "hub_rewards_test.h"

namespace {

using ::testing::Contains;

class TupLayerTest : public rewardstest::HubRewardsTest {
protected:
    // Goes through the hub's own button, and finds the popup under the quest tag, which it shares
    // with the quest popup.
    TupLayer* openFromTheLikeButton() {
        tapNode(mapButton("Button_rate"));
        stepSeconds(1.0);  // the opening frames
        return dynamic_cast<TupLayer*>(LevelScene::myLevelScene->getChildByTag(hub::kQuestTag));
    }
};

TEST_F(TupLayerTest, TheVisitPaysTheRewardOnceSavedBeforeTheHubShowsIt) {
    openHubAt(40);  // the like button shows from level 40
    PropSystem* wallet = PropSystem::getInstance();
    wallet->outTool1 = 2;
    // A count of -1 stands for no boosters: adding one must give 1, as checked below, and not 0.
    wallet->outTool2 = -1;
    wallet->coin = 50;
    wallet->SaveData();
    eng::RefPtr<TupLayer> popup(openFromTheLikeButton());
    ASSERT_NE(popup.get(), nullptr);
    calls();
    tapButton(popup.get(), "Button_ok");
    // The second tap falls within the same visit and must not log or pay another.
    tapButton(popup.get(), "Button_ok");
    stepSeconds(0.1);
    EXPECT_FALSE(popup->isClaimed()) << "the reward waits 0.2 s";
    EXPECT_TRUE(blockerUp());
    // Steps frame by frame to stop right at the claim, before the hub's display changes the
    // blocker or the wallet.
    for (int frame = 0; frame < 30 && !popup->isClaimed(); ++frame) stepFrames(1);
    EXPECT_TRUE(popup->isClaimed());
    EXPECT_FALSE(blockerUp()) << "the claim takes the visit's blocker off; the hub's display raises its own next";
    // Tries to pay again after the claim; the booster and coin totals below still allow for one
    // reward only.
    popup->buySuccess(0);
    EXPECT_FALSE(mapButton("Button_rate")->isVisible()) << "the reward hides the hub's like button";
    EXPECT_TRUE(settings::get(settings::kHasThumbsUp));
    EXPECT_EQ(DataManager::getInstance()->getTool(3), 3) << "saved at once";
    EXPECT_EQ(DataManager::getInstance()->getTool(4), 1);
    const std::vector<std::string> made = calls();
    EXPECT_EQ(count(made, "UMUserAgent(like,like)"), 1) << "one visit of the page";
    EXPECT_EQ(count(made, "UMUserAgent(bonus,thumbs_up_get)"), 1);
    EXPECT_EQ(wallet->coin, 50) << "coins only through the hub's flight";
    EXPECT_EQ(DataManager::getInstance()->getMoney(), 250) << "but saved before it, so a kill cannot lose them";
    std::ifstream settingsFile(writableDir() / "settings.txt");
    const std::string onDisk((std::istreambuf_iterator<char>(settingsFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(onDisk.find("b\thas_thumbs_up\t1"), std::string::npos) << "the claim is on disk before the grant shows";
    waitOutRewardDisplay();
    EXPECT_EQ(wallet->coin, 250);
    EXPECT_EQ(DataManager::getInstance()->getMoney(), 250);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(blockerUp());
}

TEST_F(TupLayerTest, ClosingGivesNothingAndFreesTheHub) {
    openHubAt(40);  // the like button shows from level 40
    // Read before the popup opens, as the closing is judged by no change in it.
    const int boosters = PropSystem::getInstance()->outTool1;
    eng::RefPtr<TupLayer> popup(openFromTheLikeButton());
    ASSERT_NE(popup.get(), nullptr);
    tapButton(popup.get(), "Button_x");
    EXPECT_TRUE(LevelScene::rewarding) << "while the closing frames play";
    stepSeconds(0.5);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(settings::get(settings::kHasThumbsUp));
    EXPECT_EQ(PropSystem::getInstance()->outTool1, boosters);
}

}  // namespace
