/*
 * Drives the lives popup through its buttons and checks coins, lives, the day's video allowance
 * and the calls made to the host. Button_1 buys a refill, Button_2 asks for a video that gives one
 * life, and Button_3 closes. Wallet, settings and the recorded date are shared state, so tests set
 * what they depend on before opening the popup. They hold it in a RefPtr because it takes itself
 * off the scene and they still ask for its parent afterwards.
 */
#include "levelplay/LifeLayer.h"

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/label.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "app/SDKUtil.h"
#include "app/TimeRecorder.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "jni/stand_ins.h"
#include "popup_test.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

class LifeLayerTest : public popuptest::PopupTest {
protected:
    LifeLayer* lives() { return open<LifeLayer>(levelplay::kZShop); }
};

TEST_F(LifeLayerTest, BuyingSetsFiveLivesAndFullLivesBuyNothing) {
    // A refill costs 270 and sets the lives to 5: 300 coins with 4 lives ends at 30 coins and 5
    // lives. At 5 lives or more nothing is taken and the popup still closes. One coin short, it
    // stays open in mode 0 but closes in mode 1.
    struct Case {
        int coins, lives, sceneType;
        int coinsAfter, livesAfter;
        bool closes;
    } cases[] = {
        {300, 2, 0, 30, 5, true}, {300, 4, 0, 30, 5, true}, {270, 5, 0, 270, 5, true},
        {300, 6, 0, 300, 6, true}, {269, 2, 0, 269, 2, false}, {269, 2, 1, 269, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, " << c.lives << " lives, mode " << c.sceneType);
        GameScene::g_sceneType = c.sceneType;
        PropSystem::getInstance()->coin = c.coins;
        settings::set(settings::kLife, c.lives);
        eng::RefPtr<LifeLayer> popup(lives());
        // Reads off the calls made by opening, so that the next read holds those of the tap.
        calls();
        tapButton(popup.get(), "Button_1");
        EXPECT_EQ(PropSystem::getInstance()->coin, c.coinsAfter);
        EXPECT_EQ(settings::get(settings::kLife), c.livesAfter);
        std::vector<std::string> made = calls();
        // The tap is reported even when nothing is bought; the spend event goes out only with a
        // purchase.
        EXPECT_THAT(made, Contains("UMUserAgent(bonus,life_buy)"));
        EXPECT_EQ(has(made, "FirebaselogEvent(spend_virtual_currency,item_life,coin,270)"), c.coinsAfter != c.coins);
        stepSeconds(3.0);
        EXPECT_EQ(popup->getParent() == nullptr, c.closes);
        if (popup->getParent()) popup->removeFromParent();
    }
}

TEST_F(LifeLayerTest, AVideoGivesOneLifeAndSpendsTheDaysAllowance) {
    settings::set(settings::kLife, 1);
    eng::RefPtr<LifeLayer> popup(lives());
    EXPECT_EQ(popup->getVideosLeft(), levelplay::kDailyLifeVideos);
    tapButton(popup.get(), "Button_2");
    std::vector<std::string> made = calls();
    EXPECT_THAT(made, Contains("showVideo(11)"));
    EXPECT_THAT(made, Contains("dataPointVideo(video_watch,life)"));
    EXPECT_EQ(settings::get(settings::kLife), 2);
    EXPECT_EQ(settings::get(levelplay::kLifeVideoNum), 2);
    stepSeconds(3.0);
    EXPECT_EQ(popup->getParent(), nullptr) << "closes after its show";
}

TEST_F(LifeLayerTest, AnAllowanceUsedUpShowsTheMessageUntilTheNextDay) {
    // A count of 0 recorded today means used up; under an older date the count is refilled when a
    // popup opens.
    settings::set(levelplay::kLifeVideoNum, 0);
    TimeRecorder::recordCurrentDate(levelplay::kLifeVideoLastDate);
    eng::RefPtr<LifeLayer> popup(lives());
    tapButton(popup.get(), "Button_2");
    EXPECT_THAT(calls(), Not(Contains("showVideo(11)")));
    EXPECT_EQ(settings::get(settings::kLife), 5);
    EXPECT_NE(eng::dumpTree(popup.get()).find("ADs is loading......"), std::string::npos);
    popup->removeFromParent();

    advanceClock(86400);
    eng::RefPtr<LifeLayer> tomorrow(lives());
    EXPECT_EQ(tomorrow->getVideosLeft(), levelplay::kDailyLifeVideos);
    tapButton(tomorrow.get(), "Button_2");
    EXPECT_THAT(calls(), Contains("showVideo(11)"));
}

TEST_F(LifeLayerTest, ACancelledVideoAndAnotherPlacementGiveNothing) {
    settings::set(settings::kLife, 1);
    eng::RefPtr<LifeLayer> popup(lives());
    // Result 0 is a video that was not watched. The post after it comes with a different
    // videoType, so the popup has to check which video was answered before it gives a life.
    test::setHostVideoResult(0);
    tapButton(popup.get(), "Button_2");
    SDKUtil::getInstance()->videoType = kRetryVideo;
    eng::NotificationCenter::instance().post(SDKUtil::kVideoCallbackNotification);
    EXPECT_EQ(settings::get(settings::kLife), 1);
    EXPECT_EQ(settings::get(levelplay::kLifeVideoNum), levelplay::kDailyLifeVideos);
}

// The lives came back to five while the popup stood open (the refill tick, a long background).
TEST_F(LifeLayerTest, ABuyAfterTheLivesRefilledTakesNoCoins) {
    PropSystem::getInstance()->coin = 600;
    settings::set(settings::kLife, 4);
    eng::RefPtr<LifeLayer> popup(lives());
    // Changed after opening, so the tap has to read the lives anew; 600 coins would pay for the
    // refill.
    settings::set(settings::kLife, 5);
    tapButton(popup.get(), "Button_1");
    EXPECT_EQ(PropSystem::getInstance()->coin, 600);
    EXPECT_EQ(settings::get(settings::kLife), 5);
    EXPECT_TRUE(eng::Log::contains("LifeLayer: lives already full (5), nothing bought"));
    stepSeconds(0.5);
    EXPECT_EQ(popup->getParent(), nullptr);
}

// Once a reward show has begun (its dim goes at 2.3 s, the popup at about 2.9 s) nothing more is
// bought or granted: neither a buy in that gap nor a second answer of the same video.
TEST_F(LifeLayerTest, NothingMoreIsBoughtOrGrantedOnceTheRewardShowHasBegun) {
    enum class Step { Buy, Video, SecondAnswer };
    // A buy leaves 600 - 270 = 330 coins and 5 lives; a video turns 1 life into 2 and 3 videos
    // left into 2. The gap of 2.5 s falls after the dim has gone and before the popup has, so the
    // tap lands while the popup is still there.
    struct Case {
        const char* name;
        Step first, then;
        double gap;
        int coinsAfter, livesAfter, videosLeftAfter;
    } cases[] = {
        {"buy, then buy again", Step::Buy, Step::Buy, 2.5, 330, 5, 3},
        {"a video, then buy", Step::Video, Step::Buy, 2.5, 600, 2, 2},
        {"a video answered twice", Step::Video, Step::SecondAnswer, 0.0, 600, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setHostAnswer("hasVideo", true);
        test::setHostVideoResult(1);
        // The case before may have used some of the allowance, so each one starts with all of it,
        // dated today.
        settings::set(levelplay::kLifeVideoNum, levelplay::kDailyLifeVideos);
        TimeRecorder::recordCurrentDate(levelplay::kLifeVideoLastDate);
        PropSystem::getInstance()->coin = 600;
        settings::set(settings::kLife, 1);
        eng::RefPtr<LifeLayer> popup(lives());
        tapButton(popup.get(), c.first == Step::Buy ? "Button_1" : "Button_2");
        stepSeconds(c.gap);
        if (c.then == Step::Buy) tapButton(popup.get(), "Button_1");
        else eng::NotificationCenter::instance().post(SDKUtil::kVideoCallbackNotification);
        EXPECT_EQ(PropSystem::getInstance()->coin, c.coinsAfter);
        EXPECT_EQ(settings::get(settings::kLife), c.livesAfter);
        EXPECT_EQ(settings::get(levelplay::kLifeVideoNum), c.videosLeftAfter);
        stepSeconds(3.0);
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(LifeLayerTest, CloseRunsTheExitAndRemovesThePopup) {
    eng::RefPtr<LifeLayer> popup(lives());
    tapButton(popup.get(), "Button_3");
    // The tap only starts the exit, so the popup is still on the scene here.
    EXPECT_NE(popup->getParent(), nullptr);
    stepSeconds(0.5);
    EXPECT_EQ(popup->getParent(), nullptr);
}

}  // namespace
