/*
 * Checks the daily reward popup: when a claim is possible, which day of the seven is offered and
 * what it pays, plain or doubled by a video. The stored number of claims and the time of the last
 * one decide what an opened popup offers. A claim stores its progress and its grant at once,
 * queues the reward for display and closes the popup; the hub then flies the reward and lets go of
 * the rewarding guard. Since the queue and the flag are static, cases that repeat a claim reset
 * them first.
 */
#include "rewards/DailyLayer.h"

#include "app/GlobalSchedule.h"
#include "engine/ui_text.h"
#include "hub/RewardingGuard.h"
#include "reward_test.h"
#include "rewards/RewardKeys.h"
#include "rewards/RewardPopup.h"

namespace {

using ::testing::ElementsAreArray;

// Seconds between two claims: 8 hours of 3600 s.
constexpr int kGap = 28800;

class DailyLayerTest : public rewardtest::RewardTest {
protected:
    // A player who has claimed `claims` days of this run, the last one `ago` seconds back.
    void claimed(int claims, int ago) {
        // The stored run counts only when this flag says that a first claim has been made. A
        // negative `ago` puts the last claim in the future, as after the clock was set back.
        settings::set(rewards::kFirstDaily, true);
        settings::set(rewards::kDailySerialDay, claims);
        settings::set(settings::kDailyGetTimes, eng::Clock::now() - ago);
    }
    DailyLayer* daily() { return open<DailyLayer>(hub::kDailyTag); }
    // Waits out the opening, after which the claim button has grown in.
    DailyLayer* openedDaily() {
        DailyLayer* popup = daily();
        stepSeconds(3.3);
        return popup;
    }
    std::string countdown(DailyLayer* popup) { return popup->getCountdown()->getString(); }
};

// Each day is claimed twice, once plain and once through the video. Day 4 shows the pattern: slots
// 3 and 4 hold one each and the first two boosters rise by one, and the video makes all of these
// two. Slot k of the queue matches entry k of the held items.
TEST_F(DailyLayerTest, EachDayOfTheLadderPaysItsRewardPlainOrDoubledByTheVideo) {
    struct Case {
        int index;
        int coins;                    // queued for the flight, before the double
        std::vector<int> slots;       // queue slots 0..6 before the double
        std::vector<int> held;        // tools 1..3 and boosters 1..3 added, before the double
    } cases[] = {
        {0, 20, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {1, 40, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {2, 0, {0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}},
        {3, 0, {0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 1, 0}},
        {4, 0, {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1}},
        {5, 200, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {6, 0, {0, 0, 1, 1, 1, 1, 0}, {0, 0, 1, 1, 1, 1}},
    };
    PropSystem* wallet = PropSystem::getInstance();
    videoReady(true);
    for (const Case& c : cases) {
        for (int m : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "day " << c.index + 1 << " x" << m);
            // The queue is static, so rewards of the round before would otherwise be counted
            // again.
            clearQueue();
            LevelScene::rewarding = false;
            wallet->coin = 100;
            wallet->tool1 = wallet->tool2 = wallet->tool3 = 0;
            wallet->outTool1 = wallet->outTool2 = wallet->outTool3 = 0;
            wallet->SaveData();
            // The number of claims made is also the index of the next day, and a gap of exactly 8
            // hours is already enough.
            claimed(c.index, kGap);
            DailyLayer* popup = openedDaily();
            EXPECT_EQ(popup->getLadderIndex(), c.index);
            tapButton(popup, m == 1 ? "Button_get" : "Button_free");
            std::vector<int> expected;
            for (int slot : c.slots) expected.push_back(slot * m);
            // Coins are the last entry of the queue, after the seven item slots.
            expected.push_back(c.coins * m);
            EXPECT_THAT(queued(), ElementsAreArray(expected));
            const int held[] = {wallet->tool1, wallet->tool2, wallet->tool3, wallet->outTool1, wallet->outTool2, wallet->outTool3};
            // Tools and boosters are in the wallet right at the claim; what is queued for them is
            // only the display.
            for (int k = 0; k < 6; ++k) EXPECT_EQ(held[k], c.held[k] * m) << "item " << k;
            EXPECT_EQ(settings::get(rewards::kDailySerialDay), c.index + 1);
            EXPECT_TRUE(storedOnDisk("Daily_Reward_Serial_Day", c.index + 1)) << "the claim is on disk with its grant";
            // For day 6 with the video the file already says 500, while the wallet's coins are
            // checked after the flight. Paying both at the claim and in the flight would end at
            // 900.
            EXPECT_EQ(saved("money"), 100 + c.coins * m) << "the queued coins are saved at the claim";
            EXPECT_TRUE(LevelScene::rewarding);
            EXPECT_TRUE(LevelScene::isHasRew);
            stepSeconds(4.0);
            EXPECT_FALSE(isUp(popup));
            EXPECT_EQ(wallet->coin, 100 + c.coins * m) << "the flight credits the coins once";
            EXPECT_EQ(saved("money"), 100 + c.coins * m);
            EXPECT_FALSE(LevelScene::rewarding) << "the hub's display clears it";
        }
    }
}

// One second decides between waiting and ready, and ten idle days do not cost the player the run.
// After seven claims the ladder starts again at index 0. A stored 12 also gives 0, not the 5 that
// a remainder by seven would give. With the last claim a day in the future the claim has to wait.
TEST_F(DailyLayerTest, AClaimWaitsEightHoursOnTheWallClockAndTheRunNeverResets) {
    struct Case {
        const char* what;
        int claims, ago;
        bool ready;
        const char* shown;  // countdown at opening
        int offered;        // ladder index
    } cases[] = {
        {"one second short", 2, kGap - 1, false, "00:00:01", 2},
        {"just due", 2, kGap, true, "", 2},
        {"ten days later", 2, 10 * 86400, true, "", 2},
        {"clock set back a day", 2, -86400, false, "08:00:00", 2},
        {"after day seven", 7, kGap, true, "", 0},
        {"a run index out of range", 12, kGap, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene::rewarding = false;
        claimed(c.claims, c.ago);
        DailyLayer* popup = openedDaily();
        EXPECT_EQ(popup->isReady(), c.ready);
        EXPECT_EQ(popup->getLadderIndex(), c.offered);
        if (!c.ready) {
            // The countdown is already running, so the wait above took 3 s off it.
            tapButton(popup, "Button_get");
            EXPECT_FALSE(popup->isClaimed());
            EXPECT_NE(eng::dumpTree(popup).find("Time is not yet available......"), std::string::npos);
            // A refused tap must leave the run as it was, not merely show the message.
            EXPECT_EQ(settings::get(rewards::kDailySerialDay), c.claims);
        }
        popup->removeFromParent();
    }
}

// Two seconds of frames pass while the clock moves by one, and the countdown goes from 2 to 1. The
// remaining time is therefore taken from the clock and not counted down by frames.
TEST_F(DailyLayerTest, TheCountdownTicksToZeroAndMakesTheClaimPossible) {
    setDate(2026, 1, 31, 20, 0, 0);  // the gap ends in the next month
    claimed(3, kGap - 2);
    DailyLayer* popup = daily();
    EXPECT_EQ(countdown(popup), "00:00:02");
    stepSeconds(1.0);
    advanceClock(1);
    stepSeconds(1.0);
    EXPECT_EQ(countdown(popup), "00:00:01");
    EXPECT_FALSE(popup->isReady());
    advanceClock(1);
    stepSeconds(1.0);
    EXPECT_EQ(countdown(popup), "00:00:00");
    EXPECT_TRUE(popup->isReady());
    // Gives the claim button time to grow in; being ready is not enough for a tap to land.
    stepSeconds(2.0);
    tapButton(popup, "Button_get");
    EXPECT_EQ(settings::get(rewards::kDailySerialDay), 4);
    // The claim starts the next wait at its full length.
    EXPECT_EQ(countdown(popup), "08:00:00");
    EXPECT_EQ(GlobalSchedule::getDailyPlayTimes(), 0);
}

// The stored values alone would offer day 6 and make the player wait, since the last claim is
// dated now. The unset first-claim flag overrides both.
TEST_F(DailyLayerTest, TheFirstClaimEverIsDayOneAtOnceWhateverIsStored) {
    settings::set(rewards::kFirstDaily, false);
    settings::set(rewards::kDailySerialDay, 5);
    settings::set(settings::kDailyGetTimes, eng::Clock::now());
    DailyLayer* popup = openedDaily();
    EXPECT_TRUE(popup->isReady());
    EXPECT_EQ(popup->getLadderIndex(), 0);
    // Shown by hand first, so that the claim has something to hide.
    mapButton("Button_daily")->setVisible(true);
    tapButton(popup, "Button_get");
    EXPECT_FALSE(mapButton("Button_daily")->isVisible()) << "the claim hides the hub's daily button";
    EXPECT_TRUE(settings::get(rewards::kFirstDaily));
    EXPECT_EQ(settings::get(rewards::kDailySerialDay), 1);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 20);
    const std::vector<std::string> made = calls();
    EXPECT_EQ(count(made, "UMUserAgent(bonus,daily_get)"), 1);
    EXPECT_EQ(count(made, "FirebaselogEvent(daily_ad_get,1,,)"), 1);
}

TEST_F(DailyLayerTest, AClaimIsPaidOnceWhateverTapsAndVideoAnswersCome) {
    struct Case {
        const char* what;
        bool video;      // claim through the video
        int answers;     // video answers delivered (held, then fired)
        // 1 is a success and 0 a failure; -1 marks a success that belongs to another placement.
        int result;      // of each answer
        int coinsQueued;
        int claimsMade;
    } cases[] = {
        {"double tap on claim", false, 0, 1, 20, 1},
        {"a video answered twice", true, 2, 1, 40, 1},
        {"a failed video", true, 1, 0, 0, 0},
        {"a video of another placement", true, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearQueue();
        LevelScene::rewarding = false;
        claimed(0, kGap);
        videoReady(true);
        DailyLayer* popup = openedDaily();
        if (!c.video) {
            tapButton(popup, "Button_get");
            tapButton(popup, "Button_get");
        } else {
            holdVideoAnswers();
            tapButton(popup, "Button_free");
            EXPECT_EQ(count(calls(), "showVideo(3)"), 1);
            for (int i = 0; i < c.answers; ++i) {
                if (c.result < 0) {
                    // The type is changed after the request, so the answer matches what is stored
                    // but not this popup's video.
                    SDKUtil::getInstance()->videoType = kWinBonusVideo;
                    answer(1, kWinBonusVideo);
                } else {
                    answer(c.result, kDailyRewardVideo);
                }
            }
        }
        EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], c.coinsQueued);
        EXPECT_EQ(settings::get(rewards::kDailySerialDay), c.claimsMade);
        // Without a claim nothing closes the popup, so the test takes it down itself.
        if (c.claimsMade == 0) {
            EXPECT_TRUE(isUp(popup));
            EXPECT_FALSE(popup->isClaimed());
            popup->removeFromParent();
        }
        // Answers are no longer held back for the cases that follow. The wait then lets a paid
        // reward finish its flight before the next case clears the queue.
        test::setHostVideoResult(1);
        stepSeconds(4.0);
    }
}

// The claimed reward flies on the hub after the popup has gone: the hub holds the guard for it,
// and a claim with no hub to fly it lets go.
TEST_F(DailyLayerTest, AClaimHandsTheGuardToTheHub) {
    claimed(0, kGap);
    DailyLayer* popup = openedDaily();
    tapButton(popup, "Button_get");
    // Checked straight after the tap, while the popup is still closing: the hub must already be a
    // holder, or the flag would drop between the popup's end and the flight.
    EXPECT_TRUE(guard::holds(home));
    stepSeconds(1.0);
    EXPECT_FALSE(isUp(popup));
    EXPECT_TRUE(LevelScene::rewarding) << "held on for the reward's flight";

    // With another scene running there is no hub to take over. Handing over must then release the
    // claimer's hold as well, or the flag would stay up for good.
    runEmptyScene();
    ASSERT_EQ(LevelScene::myLevelScene, nullptr);
    eng::Node* claimer = eng::Node::create();
    director().getRunningScene()->addChild(claimer);
    guard::raise(claimer);
    rewardpopup::handOver(claimer);
    EXPECT_EQ(guard::heldCount(), 0);
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(DailyLayerTest, AVideoAnswerAfterAPlainClaimPaysNothingMore) {
    claimed(0, kGap);
    DailyLayer* popup = openedDaily();
    tapButton(popup, "Button_get");
    // No video was asked for, so the type is set by hand. The answer then fits this popup in every
    // way, and only the claim already made can stop it from paying.
    SDKUtil::getInstance()->videoType = kDailyRewardVideo;
    answer(1, kDailyRewardVideo);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 20);
    EXPECT_EQ(settings::get(rewards::kDailySerialDay), 1);
}

// Level 5 gets the loading message even with a video ready, and level 6 is enough. The last row
// fails on both time and video and shows the time message, so the wait is checked before the
// video.
TEST_F(DailyLayerTest, TheVideoNeedsLevelSixAndAReadyVideoElseAMessage) {
    struct Case {
        int maxLevel;
        bool videoReady, ready;
        const char* message;  // empty: the video is requested
    } cases[] = {
        {6, true, true, ""},
        {5, true, true, "ADs is loading......"},
        {60, false, true, "ADs is loading......"},
        {60, false, false, "Time is not yet available......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxLevel << (c.videoReady ? " video" : " none") << (c.ready ? " ready" : ""));
        LevelScene::rewarding = false;
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        videoReady(c.videoReady);
        // With answers held back a request does not turn into a claim, so the popup is still there
        // to be searched and removed.
        holdVideoAnswers();
        claimed(1, c.ready ? kGap : 100);
        DailyLayer* popup = openedDaily();
        calls();
        tapButton(popup, "Button_free");
        const bool requested = count(calls(), "showVideo(3)") == 1;
        EXPECT_EQ(requested, !*c.message);
        if (*c.message) {
            EXPECT_NE(eng::dumpTree(popup).find(c.message), std::string::npos);
        }
        popup->removeFromParent();
        stepSeconds(3.5);
    }
}

// Closing raises the flag for its own frames and must drop it itself, because with nothing claimed
// no flight on the hub would do so. No reward may be marked as waiting either.
TEST_F(DailyLayerTest, ClosingWithoutAClaimClearsRewardingAtItsLastFrame) {
    claimed(1, 100);
    DailyLayer* popup = openedDaily();
    tapButton(popup, "Button_x");
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(0.4);
    EXPECT_FALSE(isUp(popup));
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(LevelScene::isHasRew);
}

// Read right at the opening, without a wait. With three claims, days 1 to 3 show the tick in place
// of the picture, days 4 to 7 the picture alone, and the glow marks day 4 as the one on offer.
TEST_F(DailyLayerTest, TheLadderShowsClaimedDaysTicksAndTheOfferedDay) {
    claimed(3, kGap);
    DailyLayer* popup = daily();
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        eng::Node* tick = find(popup, "gou" + std::to_string(day));
        eng::Node* picture = find(popup, "jiang" + std::to_string(day));
        ASSERT_NE(tick, nullptr);
        EXPECT_EQ(tick->isVisible(), day <= 3);
        EXPECT_EQ(picture->isVisible(), day > 3);
    }
    EXPECT_NE(eng::dumpTree(find(popup, "jiang4")).find("liansheng/guangxiao.png"), std::string::npos);
    EXPECT_NE(eng::dumpTree(find(popup, "Button_free")).find("freebooster"), std::string::npos);
    EXPECT_EQ(count(calls(), "UMUserAgent(bonus,daily_show)"), 1);
}

}  // namespace
