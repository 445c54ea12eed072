/*
 * Checks the daily quest popup: its three rows, the carrots they pay, the ways an unfinished quest
 * leads on, the countdown and the closing. Each quest is driven by one stored counter, which rises
 * to the quest's goal and is set to 999 by the claim, so that single number tells unfinished,
 * finished and claimed apart. Payment is stored at the claim, and the rows and ticks follow on
 * screen.
 */
#include "rewards/TaskLayer.h"

#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "levelplay/PlayLayer.h"
#include "reward_test.h"

namespace {

class TaskLayerTest : public rewardtest::RewardTest {
protected:
    // Sets the counters before the popup is created, because the rows are first drawn from them,
    // and empties the carrot stock so that tests can expect absolute amounts. The half second lets
    // the opening finish before a tap.
    TaskLayer* quests(int levels, int boosters, int videos) {
        DataManager* data = DataManager::getInstance();
        data->setCompleteLevel(levels);
        data->setUseTool(boosters);
        data->setWatchVideo(videos);
        data->setLoBo(0, 0);
        TaskLayer* popup = open<TaskLayer>(hub::kQuestTag);
        stepSeconds(0.5);
        return popup;
    }
    // Quests count from 0 here while the row nodes count from 1, so quest 2 is "kuang3".
    static eng::Node* row(TaskLayer* popup, int quest) { return find(popup, "kuang" + std::to_string(quest + 1)); }
    void claim(TaskLayer* popup, int quest) { tapNode(find(row(popup, quest), "Button_get")); }
    static int carrots() { return DataManager::getInstance()->getLobo(); }
};

// The shown count is capped at the goal, so a claimed quest at 999 reads 10/10 and not 999/10. The
// bar is count over goal: 7 of 8 gives 87.5 percent.
TEST_F(TaskLayerTest, EachQuestShowsItsProgressCompletionOrTick) {
    struct Case {
        int counters[3];
        int quest;
        const char* text;
        float percent;
        bool getArt, claimed;
    } cases[] = {
        {{3, 0, 0}, 0, "3/10", 30, false, false},   {{10, 0, 0}, 0, "10/10", 100, true, false},
        {{999, 0, 0}, 0, "10/10", 100, true, true}, {{0, 4, 0}, 1, "4/5", 80, false, false},
        {{0, 5, 0}, 1, "5/5", 100, true, false},    {{0, 0, 7}, 2, "7/8", 87.5f, false, false},
        {{0, 0, 8}, 2, "8/8", 100, true, false},    {{0, 0, 999}, 2, "8/8", 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quest " << c.quest << " at " << c.counters[c.quest]);
        TaskLayer* popup = quests(c.counters[0], c.counters[1], c.counters[2]);
        eng::Node* r = row(popup, c.quest);
        EXPECT_EQ(find<eng::ui::Text>(r, "Text_1")->getString(), c.text);
        EXPECT_FLOAT_EQ(find<eng::ui::LoadingBar>(r, "LoadingBar")->getPercent(), c.percent);
        EXPECT_EQ(eng::dumpTree(find(r, "get")).find(TaskLayer::kGetPicture) != std::string::npos, c.getArt);
        EXPECT_EQ(find(r, "Button_get")->isVisible(), !c.claimed);
        EXPECT_EQ(find(r, "aocao")->isVisible(), !c.claimed);
        EXPECT_EQ(find(r, "gou")->isVisible(), c.claimed);
        // Clears the hub for the next case, which opens its popup under the same tag.
        popup->removeFromParent();
    }
}

// Each quest goes first in one of the orders. Claimed as 0, 1, 2 the stock runs 1, 3, 10: the last
// claim adds its own 2 and the bonus of 5, whichever quest comes last.
TEST_F(TaskLayerTest, ClaimsPayTheirCarrotsOnceAndAllThreeTheBonus) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    const int carrotsOf[] = {1, 2, 2};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        TaskLayer* popup = quests(10, 5, 8);
        calls();
        int expected = 0;
        for (int quest : order) {
            claim(popup, quest);
            // The second tap must change nothing, as the counter is already 999.
            claim(popup, quest);
            expected += carrotsOf[quest];
            if (quest == order[2]) expected += 5;
            EXPECT_EQ(carrots(), expected);
            EXPECT_EQ(popup->getCounter(quest), 999);
            EXPECT_EQ(saved("lobo"), expected) << "saved at the claim";
        }
        const std::vector<std::string> made = calls();
        EXPECT_EQ(count(made, "UMUserAgent(bonus,quest_all_finish)"), 1);
        for (const char* event : {"quest_1_finish", "quest_2_finish", "quest_3_finish"})
            EXPECT_EQ(count(made, std::string("UMUserAgent(bonus,") + event + ")"), 1) << event;
        EXPECT_EQ(DataManager::getInstance()->getCompleteLevel(), 999);
        // Gives the bonus tick time to reach full opacity; the payment was checked before this
        // wait.
        stepSeconds(1.5);
        eng::Node* bonus = find(popup, "glod");
        EXPECT_FALSE(find(bonus, "btn_luobo")->isVisible());
        EXPECT_EQ(find(bonus, "gou")->getOpacity(), 255);
        popup->removeFromParent();
    }
    // A popup opened with everything claimed must show the same final state without playing any
    // claim.
    TaskLayer* done = quests(999, 999, 999);
    for (int quest : {0, 1, 2}) EXPECT_FALSE(find(row(done, quest), "Button_get")->isVisible());
    EXPECT_FALSE(find(find(done, "glod"), "btn_luobo")->isVisible());
    EXPECT_EQ(find(find(done, "glod"), "gou")->getOpacity(), 255);
    // Calls the payment directly, since the claimed row hides the button that would lead to it.
    done->getReward(1);
    EXPECT_EQ(carrots(), 0) << "a claimed quest pays nothing";
}

// The booster quest, quest 1, leads to the level start too. Either flag alone, rewarding or
// playNext, blocks the way and leaves the popup up.
TEST_F(TaskLayerTest, AnUnfinishedLevelQuestLeadsToTheLevelStartOnTheMapPage) {
    struct Case {
        int quest;
        bool rewarding, playNext, leads;
    } cases[] = {
        {0, false, false, true}, {1, false, false, true}, {0, true, false, false}, {1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quest << c.rewarding << c.playNext);
        // A new hub for each case, because a case that leads on leaves its level start on the old
        // one; home must be replaced since open() adds popups to it.
        home = openIdleHub();
        TaskLayer* popup = quests(3, 1, 0);
        // Set after the popup has opened, so that only the tap meets the flags.
        LevelScene::rewarding = c.rewarding;
        LevelScene::playNext = c.playNext;
        claim(popup, c.quest);
        stepFrames(1);
        EXPECT_EQ(isUp(popup), !c.leads);
        eng::Node* start = home->getChildByTag(hub::kLevelStartTag);
        EXPECT_EQ(start != nullptr, c.leads);
        if (start) {
            EXPECT_NE(dynamic_cast<PlayLayer*>(start), nullptr);
        }
        EXPECT_EQ(carrots(), 0);
        // The flags are static and would otherwise carry over into the next case.
        LevelScene::rewarding = LevelScene::playNext = false;
    }
}

TEST_F(TaskLayerTest, TheVideoQuestPlaysAVideoAndRefreshesOnlyForItsOwnPlacement) {
    videoReady(false);
    TaskLayer* popup = quests(0, 0, 6);
    claim(popup, 2);
    EXPECT_NE(eng::dumpTree(popup).find("ADs is loading......"), std::string::npos);
    EXPECT_EQ(count(calls(), "showVideo(24)"), 0);

    videoReady(true);
    claim(popup, 2);
    EXPECT_EQ(count(calls(), "showVideo(24)"), 1);
    EXPECT_EQ(DataManager::getInstance()->getWatchVideo(), 7) << "the video bridge counts the video";
    stepSeconds(0.3);
    EXPECT_EQ(find<eng::ui::Text>(row(popup, 2), "Text_1")->getString(), "7/8");
    // The log was emptied right after the tap, so this event was sent during the 0.3 s wait, along
    // with the row's refresh.
    EXPECT_EQ(count(calls(), "UMUserAgent(bonus,quest_ad_finish)"), 1);

    holdVideoAnswers();
    // The stored count rises with any finished video, but the row is redrawn only for the quest's
    // own placement, so the two may differ while the popup is open.
    SDKUtil::getInstance()->playVideo(nullptr, nullptr, kWinBonusVideo);  // another screen's request
    answer(1, kWinBonusVideo);
    stepSeconds(0.3);
    EXPECT_EQ(DataManager::getInstance()->getWatchVideo(), 8);
    EXPECT_EQ(find<eng::ui::Text>(row(popup, 2), "Text_1")->getString(), "7/8") << "another placement's video";
    // Reaching the goal of 8 pays nothing by itself; the carrots need a claim.
    EXPECT_EQ(carrots(), 0);
}

// The time left is 24:00:00 minus the time of day: 12:30:15 leaves 11:29:45, and midnight itself
// shows a full day, not zero. The clock is set before the popup opens, as the text is read without
// a further frame.
TEST_F(TaskLayerTest, TheCountdownShowsTheTimeToLocalMidnight) {
    struct Case {
        int hour, minute, second;
        const char* shown;
    } cases[] = {{23, 59, 59, "Fresh in : 00:00:01"}, {0, 0, 0, "Fresh in : 24:00:00"}, {12, 30, 15, "Fresh in : 11:29:45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        setDate(2026, 1, 31, c.hour, c.minute, c.second);
        TaskLayer* popup = open<TaskLayer>(hub::kQuestTag);
        EXPECT_EQ(popup->getCountdown()->getString(), c.shown);
        popup->removeFromParent();
    }
}

TEST_F(TaskLayerTest, ClosingClearsRewardingAndThePopupGuardAtItsLastFrame) {
    TaskLayer* popup = quests(0, 0, 0);
    // Raised by hand, because the test adds the popup itself instead of going through the hub.
    LevelScene::propshow = true;
    tapButton(popup, "Button_1");
    EXPECT_TRUE(LevelScene::rewarding);
    stepSeconds(0.3);
    EXPECT_TRUE(isUp(popup));
    stepSeconds(0.2);
    EXPECT_FALSE(isUp(popup));
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_FALSE(LevelScene::propshow);
}

}  // namespace
