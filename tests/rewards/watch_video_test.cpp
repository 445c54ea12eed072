/*
 * Checks the video box of the map: five videos a day, each paying coins, with extra gifts at two
 * of the counts. The count left is stored with its date and refilled on a later day. An answer
 * pays boosters and saved money at once and puts the whole reward in the static updateRew queue,
 * from which the hub shows it and fills the wallet's coins. The tests hold or send the host's
 * answers to prove that one request pays once.
 */
#include "rewards/WatchVideo.h"

#include "app/LifeSystem.h"
#include "app/TimeRecorder.h"
#include "engine/ui_loading_bar.h"
#include "reward_test.h"
#include "hub/HubKeys.h"

namespace {

using ::testing::ElementsAreArray;

class WatchVideoTest : public rewardtest::RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        videoReady(true);
    }
    // `left` videos left today.
    WatchVideo* box(int left) {
        // Today's date must be stored with the count, or the opening could take it for an older
        // day and refill it to five.
        TimeRecorder::recordCurrentDate(settings::kMapVideoLastDate);
        settings::set(settings::kMapVideoNum, left);
        WatchVideo* popup = open<WatchVideo>(hub::kVideoBoxTag);
        stepSeconds(0.8);
        return popup;
    }
    // An opened box must both show the opened picture and ignore touches; a missing button counts
    // as not opened.
    static bool opened(WatchVideo* popup, const char* box, const char* picture) {
        auto* button = find<eng::ui::Button>(popup, box);
        return button && button->getNormalPicture() == picture && !button->isTouchEnabled();
    }
};

// What is paid depends on the count after the video. Going from 4 to 3 adds the first booster and
// opens the small box; going from 1 to 0 adds the second booster, unlimited lives and 45 coins
// instead of 15, and opens the big one. Slots 3 and 4 queue the boosters, slot 6 the unlimited
// lives and slot 7 the coins.
TEST_F(WatchVideoTest, EachVideoOfTheDayPaysByTheCountLeftAfterIt) {
    struct Case {
        int before;
        std::vector<int> slots;  // the whole queue after the video
        int booster1, booster2;  // added
        bool unlimited;
        bool smallOpen, bigOpen;
    } cases[] = {
        {5, {0, 0, 0, 0, 0, 0, 0, 15}, 0, 0, false, false, false},
        {4, {0, 0, 0, 1, 0, 0, 0, 15}, 1, 0, false, true, false},
        {3, {0, 0, 0, 0, 0, 0, 0, 15}, 0, 0, false, true, false},
        {2, {0, 0, 0, 0, 0, 0, 0, 15}, 0, 0, false, true, false},
        {1, {0, 0, 0, 0, 1, 0, 1800, 45}, 0, 1, true, true, true},
    };
    PropSystem* wallet = PropSystem::getInstance();
    LifeSystem* lives = LifeSystem::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The queue is static, and the whole of it is compared below, so what an earlier case left
        // must go.
        clearQueue();
        LevelScene::rewarding = false;
        wallet->coin = 50;
        wallet->outTool1 = wallet->outTool2 = 0;
        wallet->SaveData();
        // True means ordinary lives; the last video's gift turns it false.
        lives->isTimeOne = true;
        WatchVideo* popup = box(c.before);
        // Each watched video fills a fifth of the bar: with 4 left it stands at 20, and after the
        // next video at 40.
        EXPECT_FLOAT_EQ(popup->getBar()->getPercent(), (5 - c.before) * 20.0f);
        calls();
        // Shown by hand, so that finding it hidden after the tap can only be the work of the day's
        // last video.
        mapButton("Button_video")->setVisible(true);
        tapButton(popup, "Button_1");
        EXPECT_EQ(mapButton("Button_video")->isVisible(), c.before > 1) << "the day's last video hides the hub's button";
        const std::vector<std::string> made = calls();
        EXPECT_EQ(count(made, "showVideo(0)"), 1);
        EXPECT_EQ(count(made, "UMUserAgent(bonus,free_coin_ad_get)"), 1);
        EXPECT_EQ(count(made, "dataPointVideo(video_watch,map)"), 1);
        // Read before any time passes, as the hub's display has yet to work through the queue.
        EXPECT_THAT(queued(), ElementsAreArray(c.slots));
        EXPECT_EQ(LevelScene::m_videoNum, c.before - 1);
        EXPECT_EQ(settings::get(settings::kMapVideoNum), c.before - 1);
        EXPECT_TRUE(storedOnDisk("Map_Video_Num", c.before - 1)) << "the count is on disk with the grant";
        EXPECT_EQ(wallet->outTool1, c.booster1);
        EXPECT_EQ(wallet->outTool2, c.booster2);
        EXPECT_EQ(!lives->isTimeOne, c.unlimited);
        EXPECT_EQ(saved("money"), 50 + c.slots[7]) << "the queued coins are saved with the grant";
        EXPECT_FLOAT_EQ(popup->getBar()->getPercent(), (6 - c.before) * 20.0f);
        EXPECT_EQ(opened(popup, "Button_libao1", WatchVideo::kSmallBoxOpened), c.smallOpen);
        EXPECT_EQ(opened(popup, "Button_libao2", WatchVideo::kBigBoxOpened), c.bigOpen);
        EXPECT_TRUE(LevelScene::rewarding);
        stepSeconds(4.0);
        EXPECT_FALSE(isUp(popup)) << "the reward closes the popup";
        // The coins reach the wallet only now, though the save file has held them since the grant.
        EXPECT_EQ(wallet->coin, 50 + c.slots[7]);
        EXPECT_FALSE(LevelScene::rewarding);
    }
}

// Starting on 31 January makes the next day 1 February, so comparing day numbers alone would take
// it for an earlier day. A clock set back by a day does not refill the count.
TEST_F(WatchVideoTest, TheCountStartsAfreshOnlyOnALaterDay) {
    struct Case {
        const char* what;
        int days;  // from the stored day to the opening
        int left;
    } cases[] = {{"the same day", 0, 0}, {"the next day", 1, 5}, {"a day back", -1, 0}, {"a month on", 31, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDate(2026, 1, 31, 12, 0, 0);
        TimeRecorder::recordCurrentDate(settings::kMapVideoLastDate);
        settings::set(settings::kMapVideoNum, 0);
        advanceClock(static_cast<int64_t>(c.days) * 86400);
        WatchVideo* popup = open<WatchVideo>(hub::kVideoBoxTag);
        EXPECT_EQ(LevelScene::m_videoNum, c.left);
        EXPECT_EQ(settings::get(settings::kMapVideoNum), c.left);
        // With 0 left both boxes are already open, and the refill to 5 closes them again.
        EXPECT_EQ(opened(popup, "Button_libao1", WatchVideo::kSmallBoxOpened), c.left <= 3);
        EXPECT_EQ(opened(popup, "Button_libao2", WatchVideo::kBigBoxOpened), c.left < 1);
        popup->removeFromParent();
    }
}

TEST_F(WatchVideoTest, AVideoIsPaidOnceAndNeverBeyondTheDaysFive) {
    struct Case {
        const char* what;
        int left;
        bool ready;
        int answers, result;
        const char* message;  // empty: none
        int coins;
    } cases[] = {
        {"answered twice", 4, true, 2, 1, "", 15},
        {"a failed video", 4, true, 1, 0, "", 0},
        {"no video ready", 4, false, 0, 1, "ADs is loading......", 0},
        {"none left today", 0, true, 0, 1, "No More ADs......", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearQueue();
        LevelScene::rewarding = false;
        videoReady(c.ready);
        // Stops the host from answering by itself, so the loop below sends exactly the number of
        // answers the case names.
        holdVideoAnswers();
        WatchVideo* popup = box(c.left);
        calls();
        tapButton(popup, "Button_1");
        // A case with a message is turned down before the request, so the host must see no video.
        EXPECT_EQ(count(calls(), "showVideo(0)"), *c.message ? 0 : 1);
        for (int i = 0; i < c.answers; ++i) answer(c.result, kVideoBoxVideo);
        EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], c.coins);
        EXPECT_EQ(LevelScene::m_videoNum, c.left - (c.coins ? 1 : 0));
        if (*c.message) {
            EXPECT_NE(eng::dumpTree(popup).find(c.message), std::string::npos);
        }
        // Names the box's placement as the current one, so that with none left it is the count,
        // not the placement, that refuses the payment.
        SDKUtil::getInstance()->videoType = kVideoBoxVideo;
        if (c.left == 0) {
            answer(1, kVideoBoxVideo);
            EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 0) << "an answer with none left pays nothing";
        }
        // Refused and failed cases leave the popup up; it must go before the next one takes its
        // tag.
        if (isUp(popup)) popup->removeFromParent();
        test::setHostVideoResult(1);
        // Lets a running reward display end, so that it cannot touch the next case's queue.
        stepSeconds(4.0);
    }
}

// The box's placement is also the facade's value before any request: an answer nobody asked for
// must still pay nothing.
TEST_F(WatchVideoTest, AnAnswerNobodyAskedForPaysNothing) {
    clearQueue();
    WatchVideo* popup = box(4);
    answer(1, kVideoBoxVideo);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 0);
    EXPECT_EQ(LevelScene::m_videoNum, 4);
    EXPECT_TRUE(isUp(popup));
}

// The host answers the first tap at once, so the second finds the reward already granted: the
// count drops to 4, not 3, and the queue holds 15, not 30.
TEST_F(WatchVideoTest, ADoubleTapOnWatchPaysOneVideo) {
    WatchVideo* popup = box(5);
    tapButton(popup, "Button_1");
    tapButton(popup, "Button_1");
    EXPECT_EQ(LevelScene::m_videoNum, 4);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 15);
    stepSeconds(4.0);
    EXPECT_EQ(PropSystem::getInstance()->coin, 15);
}

TEST_F(WatchVideoTest, TheBoxesShowTheirRewardTooltipOneAtATime) {
    WatchVideo* popup = box(5);
    tapButton(popup, "Button_libao1");
    EXPECT_NE(eng::dumpTree(popup).find("watch a video/jiangli1.png"), std::string::npos);
    tapButton(popup, "Button_libao2");
    const std::string tree = eng::dumpTree(popup);
    EXPECT_EQ(tree.find("watch a video/jiangli1.png"), std::string::npos) << "the new tooltip replaces the old";
    EXPECT_NE(tree.find("watch a video/jiangl2.png"), std::string::npos);
    // A tooltip that has run out shrinks to nothing but stays in the tree, so its presence there
    // does not mean it can be seen.
    stepSeconds(4.0);
    EXPECT_NE(eng::dumpTree(popup).find("watch a video/jiangl2.png"), std::string::npos) << "left in place at scale 0";
}

TEST_F(WatchVideoTest, ClosingWithoutAVideoClearsRewarding) {
    WatchVideo* popup = box(5);
    tapButton(popup, "Button_2");
    // Set while the closing plays; the popup must clear it when it goes, as no reward display
    // follows to do so.
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(0.4);
    EXPECT_FALSE(isUp(popup));
    EXPECT_FALSE(LevelScene::rewarding);
}

}  // namespace
