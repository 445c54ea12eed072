/*
 * Checks the offline gift popup from its opening by the hub to its payout. A tap on the free
 * button requests a video, a successful answer grants coins, carrots and a life, and these are
 * stored before the icons fly to the play button. The tests read static hub flags, the data and
 * wallet singletons and the log of host calls, which outlive a single popup, so a pass resets them
 * or compares with a value read beforehand.
 */
#include "rewards/OffLineLayer.h"

#include "hub/MainLayer.h"
#include "hub_rewards_test.h"

namespace {

class OffLineLayerTest : public rewardstest::HubRewardsTest {
protected:
    // The hub of the first visit of a day at level 26 with a video ready opens the popup.
    OffLineLayer* openOnArrival() {
        DataManager::getInstance()->setMaxLv(0, 26);
        // Cleared on every call so that the next hub counts as the day's first visit again; the
        // loops below rely on this to get a new popup each pass.
        settings::set(settings::kOnLineGame, false);
        test::setHostAnswer("hasVideo", true);
        openIdleHub();
        // Null when no popup opened or another type holds the tag, so callers assert before using
        // it.
        return dynamic_cast<OffLineLayer*>(LevelScene::myLevelScene->getChildByTag(hub::kOfflineTag));
    }
};

TEST_F(OffLineLayerTest, TheGiftIsGrantedOnceForAWatchedVideoAndNothingOtherwise) {
    struct Case {
        const char* name;
        int result;      // the host's answer to the video
        int extraWins;   // further successes the host sends afterwards
        bool granted;
    } cases[] = {
        {"watched", 1, 0, true},
        {"failed", 0, 0, false},
        {"answered twice", 1, 1, true},
        {"answered again after the flight", 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager* data = DataManager::getInstance();
        data->setLoBo(-1, 0);
        // Lives add up over the cases, so each pass compares with its own starting value, while
        // carrots and coins restart at zero.
        const int lives = data->getMaxLife();
        PropSystem::getInstance()->coin = 0;
        // The reference keeps the popup alive after the hub drops it, since its parent is still
        // read at the end of the pass.
        eng::RefPtr<OffLineLayer> popup(openOnArrival());
        ASSERT_NE(popup.get(), nullptr);
        EXPECT_TRUE(LevelScene::propshow);
        // Empties the call log, so the counts below cover this video alone.
        calls();
        test::setHostVideoResult(c.result);
        tapButton(popup.get(), "Button_free");
        // The tap has already brought the first answer. With extraWins at 2, one more follows
        // straight away and another 0.05 s later, and the totals must stay those of one gift.
        for (int i = 0; i < c.extraWins; ++i) {
            test::fireSdkCallback("video", 1, kOfflineRewardVideo, false);
            stepSeconds(i == 0 ? 0.05 : 2.0);
        }
        const std::vector<std::string> made = calls();
        EXPECT_EQ(count(made, "showVideo(23)"), 1);
        EXPECT_EQ(count(made, "UMUserAgent(bonus,offline_ad_get)"), c.granted ? 1 : 0);
        EXPECT_EQ(data->getLobo(), c.granted ? 2 : 0);
        EXPECT_EQ(data->getMaxLife(), lives + (c.granted ? 1 : 0));
        waitOutRewardDisplay();
        EXPECT_EQ(PropSystem::getInstance()->coin, c.granted ? 150 : 0);
        // After a failed video the popup stays on the hub with propshow still set.
        EXPECT_EQ(popup->getParent() == nullptr, c.granted) << "closes at once after the gift";
        EXPECT_EQ(LevelScene::propshow, !c.granted);
        EXPECT_FALSE(LevelScene::rewarding);
        test::setHostVideoResult(1);
    }
}

TEST_F(OffLineLayerTest, TheGiftIsSavedBeforeItsIconsShow) {
    eng::RefPtr<OffLineLayer> popup(openOnArrival());
    ASSERT_NE(popup.get(), nullptr);
    // The stored amount is the base: the save text searched below must hold this value plus 150.
    const int money = DataManager::getInstance()->getMoney();
    tapButton(popup.get(), "Button_free");
    DataManager* fresh = DataManager::getInstance();
    const std::string saved = fresh->getsaveDate();
    EXPECT_NE(saved.find("\"money\":" + std::to_string(money + 150)), std::string::npos) << "the coins are saved before their flight";
    EXPECT_NE(saved.find("\"lobo\":2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"lifelist\":\"1\""), std::string::npos) << saved;
    EXPECT_EQ(LevelScene::myLevelScene->getChildByName(OffLineLayer::kIconName) != nullptr, true);
}

TEST_F(OffLineLayerTest, TheIconsLandOnThePlayButtonOnEveryWidth) {
    for (float width : {640.0f, 720.0f, 800.0f}) {
        SCOPED_TRACE(width);
        director().setFrameSize({width, 1280});
        eng::RefPtr<OffLineLayer> popup(openOnArrival());
        ASSERT_NE(popup.get(), nullptr);
        tapButton(popup.get(), "Button_free");
        const eng::Vec2 target = LevelScene::myLevelScene->playButtonInHub();
        std::vector<eng::Node*> icons;
        for (eng::Node* child : LevelScene::myLevelScene->getChildren())
            if (child->getName() == OffLineLayer::kIconName) icons.push_back(child);
        ASSERT_EQ(icons.size(), 3u);
        // Held because landing removes the icon from the hub, and its position is compared after
        // that.
        eng::RefPtr<eng::Node> last(icons.back());
        // Bounded at 120 frames, so an icon that does not land fails the next check instead of
        // hanging the test.
        for (int frame = 0; frame < 120 && last->getParent(); ++frame) stepFrames(1);
        EXPECT_EQ(last->getParent(), nullptr);
        stepFrames(2);
        const eng::Vec2 landed = last->getPosition();  // where its flight left it
        EXPECT_NEAR(landed.x, target.x, 1.0f);
        EXPECT_NEAR(landed.y, target.y, 1.0f);
        EXPECT_NE(MainLayer::paly_btn->getScale(), 1.0f) << "the play button bounces as the last icon lands";
        waitOutRewardDisplay();
    }
}

TEST_F(OffLineLayerTest, ClosingWithoutAVideoGrantsNothing) {
    const int lives = DataManager::getInstance()->getMaxLife();
    eng::RefPtr<OffLineLayer> popup(openOnArrival());
    ASSERT_NE(popup.get(), nullptr);
    tapButton(popup.get(), "Button_x");
    stepSeconds(1.0);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(LevelScene::propshow);
    EXPECT_EQ(DataManager::getInstance()->getMaxLife(), lives);
    // The popup has already gone, so this success has no open request to pay for.
    test::fireSdkCallback("video", 1, kOfflineRewardVideo, false);
    stepFrames(2);
    EXPECT_EQ(DataManager::getInstance()->getMaxLife(), lives) << "a late answer pays nothing";
}

}  // namespace
