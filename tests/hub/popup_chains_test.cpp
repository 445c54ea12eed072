/*
 * Drives the hub through its two popup chains, the idle one and the one after a win, and through
 * the streak medal that follows a win. A test writes settings and level progress, opens a hub,
 * steps time to just before and just after the moment a chain runs, and reads what opened as a
 * list of names. Settings and the hub's statics outlive a single hub, so loops over cases must
 * seed them again before each opening.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub_test.h"

namespace {

// What a visit opened: guides, intros and popups, by name.
std::vector<std::string> opened(LevelScene* home) {
    // The list follows the order of the checks below, not the order of opening. The offline reward
    // has its own tag and is not looked up here, so an empty list does not mean that nothing at
    // all is on screen.
    std::vector<std::string> out;
    if (eng::Node* clip = home->getChildByName(LevelScene::kChestGuideName)) {
        // Both chest guides use the same node name, and only a visible continue button tells the
        // star guide from the level guide.
        eng::Node* next = clip->getChildByName("layer")->getChildByName("Button_continue");
        out.push_back(next && next->isVisible() ? "star guide" : "level guide");
    }
    if (home->getChildByName(LevelScene::kPetGuideName)) out.push_back("pet guide");
    // A tag can hold different popups, for instance the quests or the streak popup, so the popup's
    // kind is reported rather than its tag.
    for (int tag : {hub::kChapterTag, hub::kDailyTag, hub::kQuestTag})
        if (eng::Node* popup = home->getChildByTag(tag)) out.push_back(popup->kindName());
    // The two intros share one board name as well. Only the champion picture is compared, so a
    // board with another picture counts as the arena intro.
    if (auto* board = home->getChildByName<eng::Sprite>(MainLayer::kIntroBoardName))
        out.push_back(board->getPicturePath() == "champion/bg33.png" ? "champion intro" : "arena intro");
    return out;
}

using Strings = std::vector<std::string>;

class PopupChainsTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The base fixture leaves the day's offline offer open. Closing it here keeps that popup
        // from marking a hub popup before the chain runs.
        hubtest::passFirstTimeSteps();
    }
    // The level goes into progress slot 0, setup then makes steps pending again, and expected is
    // what opened() must return, with an empty list for no popup.
    struct Case {
        int level;
        std::function<void()> setup;
        Strings expected;
    };
    static void notPassed(const settings::BoolKey& key) { settings::set(key, false); }
    // Moves the last claim 28800 seconds, or 8 hours, into the past. This makes the reward due by
    // elapsed time, while clearing kFristDaily makes it due as a first reward.
    static void dailyDue() { settings::set(settings::kDailyGetTimes, eng::Clock::now() - 28800); }
    // A player at the case's level with every one-time step passed but those the case clears.
    static void seed(const Case& c) {
        // The previous case may have cleared keys or had the hub set them, so everything is passed
        // again first. The case's own setup has to run last: it overrides the defaults written
        // here, such as the 1 in kOldMaxLevelOfHard that some cases replace with 50 or 51.
        hubtest::passFirstTimeSteps();
        settings::set(settings::kOldMaxLevelOfHard, 1);
        settings::set(settings::kIsRankModel, false);
        DataManager::getInstance()->setMaxLv(0, c.level);
        DataManager::getInstance()->setMaxLv(2, 5);
        c.setup();
    }
};

TEST_F(PopupChainsTest, TheIdleChainOpensTheFirstStepThatApplies) {
    // Most rows come in pairs around a limit: the pet guide opens at 26 but not at 25, the quests
    // at 27 but not at 26, the first daily reward at 6 but not at 5. Rows with two pending steps
    // fix the order: with both chest guides pending, level 10 gives the level guide and level 9
    // the star guide.
    const Case cases[] = {
        {10, [] { notPassed(settings::kFirstLevelChest); notPassed(settings::kFirstStarChest); }, {"level guide"}},
        {9, [] { notPassed(settings::kFirstLevelChest); notPassed(settings::kFirstStarChest); }, {"star guide"}},
        {4, [] { notPassed(settings::kFirstStarChest); }, {}},
        {45, [] { notPassed(settings::kFirstTup); }, {"TupLayer"}},
        {39, [] { notPassed(settings::kFirstTup); }, {}},
        {6, dailyDue, {"DailyLayer"}},
        {6, [] { notPassed(settings::kFristDaily); }, {"DailyLayer"}},
        {5, [] { notPassed(settings::kFristDaily); }, {}},
        {1890, dailyDue, {}},
        {60, [] { notPassed(settings::kFirstHardModel); }, {"arena intro"}},
        {60, [] { notPassed(settings::kFirstHardModel); settings::set(settings::kOldMaxLevelOfHard, 50); }, {"arena intro"}},
        {60, [] { notPassed(settings::kFirstHardModel); settings::set(settings::kOldMaxLevelOfHard, 51); }, {}},
        {26, [] { notPassed(settings::kPetGuide); }, {"pet guide"}},
        {25, [] { notPassed(settings::kPetGuide); }, {}},
        {27, [] { notPassed(settings::kFristTask); }, {"TaskLayer"}},
        {26, [] { notPassed(settings::kFristTask); }, {}},
        {1891, [] { notPassed(settings::kFirstRankModel); notPassed(settings::kFirstLevelChest); }, {"champion intro"}},
        {1891, [] { notPassed(settings::kFirstLevelChest); }, {}},
        {45, [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        seed(c);
        LevelScene* home = openHub();
        // The chain has to run between 0.95 s and 1.05 s after opening. Until then the blocker
        // must hold off touches, and afterwards it must be down whether or not a popup opened.
        stepSeconds(0.95);
        EXPECT_TRUE(opened(home).empty()) << "nothing before the chain";
        EXPECT_TRUE(blockerUp());
        stepSeconds(0.1);
        EXPECT_EQ(opened(home), c.expected);
        EXPECT_FALSE(blockerUp());
        EXPECT_EQ(LevelScene::propshow, !c.expected.empty());
    }
    EXPECT_TRUE(settings::get(settings::kFristTask));
}

// The key is stored when the popup opens, not when it closes. The second visit therefore stays
// empty although the first popup was simply removed, without a button being used.
TEST_F(PopupChainsTest, TheLikePageOfferIsStoredAsShownWhenItOpens) {
    settings::set(settings::kFirstTup, false);
    DataManager::getInstance()->setMaxLv(0, 45);
    LevelScene* home = openIdleHub();
    ASSERT_EQ(opened(home), Strings{"TupLayer"});
    EXPECT_EQ(home->getChildByTag(hub::kChapterTag)->getLocalZOrder(), hub::kPopupZOrder);
    EXPECT_TRUE(settings::get(settings::kFirstTup));
    home->removeChildByTag(hub::kChapterTag);
    EXPECT_TRUE(opened(openIdleHub()).empty());
}

TEST_F(PopupChainsTest, APopupUpBeforeTheIdleChainLeavesOnlyTheQuests) {
    // The offline reward opens at the hub's creation and marks a hub popup.
    for (bool questsShown : {false, true}) {
        SCOPED_TRACE(questsShown);
        // The order matters: the offer is recorded for today, and only then does the clock move on
        // a day, which makes the offline reward due again. The same move makes the daily reward
        // older than 8 hours, and the pet guide is pending too, yet neither may open beside the
        // offline popup.
        hubtest::passFirstTimeSteps();
        advanceClock(86400);
        settings::set(settings::kFristTask, questsShown);
        notPassed(settings::kPetGuide);
        test::setHostAnswer("hasVideo", true);
        DataManager::getInstance()->setMaxLv(0, 30);
        LevelScene* home = openIdleHub();
        ASSERT_NE(home->getChildByTag(hub::kOfflineTag), nullptr);
        EXPECT_EQ(opened(home), questsShown ? Strings{} : Strings{"TaskLayer"});
        EXPECT_FALSE(blockerUp());
    }
}

class AfterWinChainTest : public PopupChainsTest {
protected:
    // A fresh win without stars: the first tick runs the new-level animation, whose end (0.8 s)
    // runs the chain.
    LevelScene* winAndReturn() {
        // playNext is what marks the visit as a return from a win. The checks bracket the chain
        // between 1.75 s and 1.85 s, about a second for the tick plus the animation's 0.8 s, and
        // the flag must stay set until the chain has run.
        LevelScene::playNext = true;
        LevelScene* home = openHub();
        stepSeconds(1.75);
        EXPECT_TRUE(blockerUp());
        EXPECT_TRUE(LevelScene::playNext);
        stepSeconds(0.1);
        EXPECT_FALSE(LevelScene::playNext);
        EXPECT_FALSE(blockerUp());
        return home;
    }
};

TEST_F(AfterWinChainTest, TheAfterWinChainOpensTheFirstStepThatApplies) {
    // The limits differ from the idle chain's. At level 80 the arena intro opens although its
    // first-time key is already passed, but not at 81, nor when kOldMaxLevelOfHard is 50. A due
    // daily reward holds back the later steps and leaves the list empty at this point, as with the
    // pet guide at level 30.
    const Case cases[] = {
        {5, [] { notPassed(settings::kFirstStarChest); notPassed(settings::kFirstLevelChest); }, {"star guide"}},
        {10, [] { notPassed(settings::kFirstLevelChest); notPassed(settings::kFristDaily); }, {}},  // daily: next tick
        {10, [] { notPassed(settings::kFirstLevelChest); }, {"level guide"}},
        {40, [] { notPassed(settings::kFirstTup); }, {"TupLayer"}},
        {60, [] { notPassed(settings::kFirstHardModel); }, {"arena intro"}},
        {80, [] {}, {"arena intro"}},
        {81, [] {}, {}},
        {80, [] { settings::set(settings::kOldMaxLevelOfHard, 50); }, {}},
        {30, [] { notPassed(settings::kPetGuide); }, {"pet guide"}},
        {30, [] { notPassed(settings::kPetGuide); dailyDue(); }, {}},  // daily: next tick
        {27, [] { notPassed(settings::kFristTask); }, {"TaskLayer"}},
        {4, [] { notPassed(settings::kFirstLevelChest); notPassed(settings::kFristDaily); }, {}},
        {1895, [] { notPassed(settings::kFirstRankModel); settings::set(settings::kIsRankModel, true); }, {"champion intro"}},
        {45, [] {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        seed(c);
        LevelScene* home = winAndReturn();
        EXPECT_EQ(opened(home), c.expected);
        // This gives the next tick time to open a delayed daily reward, which must not join a
        // popup that the chain has already opened.
        stepSeconds(1.5);
        EXPECT_LE(opened(home).size(), 1u) << "one one-time popup a visit";
    }
}

TEST_F(AfterWinChainTest, TheFirstDailyRewardOpensAtTheNextTick) {
    // Level 6 takes the first-reward path and level 30 the elapsed-time path.
    for (int level : {6, 30}) {
        SCOPED_TRACE(level);
        hubtest::passFirstTimeSteps();
        if (level == 6) notPassed(settings::kFristDaily);
        else dailyDue();
        DataManager::getInstance()->setMaxLv(0, level);
        LevelScene* home = winAndReturn();
        // propshow is already true while no popup is up yet, so the coming reward is announced
        // before it opens.
        EXPECT_TRUE(LevelScene::propshow);
        stepSeconds(1.0);
        EXPECT_EQ(opened(home), Strings{"DailyLayer"});
    }
}

TEST_F(AfterWinChainTest, ANewChapterOpensItsPopupAndTurnsTheBackground) {
    settings::set(settings::kFirstTup, false);  // a later step that must not run
    DataManager::getInstance()->setMaxLv(0, 41);
    LevelScene::NewMap = true;
    LevelScene::playNext = true;
    // winAndReturn() is not used here because the old background has to be read before the chain
    // runs. The 1.85 s below are the same total wait.
    LevelScene* home = openHub();
    auto* background = home->getMapPage()->getRoot()->getChildByName<eng::Sprite>("background");
    EXPECT_EQ(background->getPicturePath(), "level/bg2.png");
    stepSeconds(1.85);
    EXPECT_FALSE(LevelScene::NewMap);
    EXPECT_EQ(opened(home), Strings{"NewMap"});
    EXPECT_EQ(background->getPicturePath(), "level/bg3.png");
    EXPECT_FALSE(home->getMapPage()->isMapTapArmed());
    EXPECT_FALSE(settings::get(settings::kFirstTup));
}

TEST_F(AfterWinChainTest, ChampionModesFirstLevelOpensTheNewChapterPopup) {
    settings::set(settings::kIsRankModel, true);
    DataManager::getInstance()->setMaxLv(0, 1891);
    // Slot 2 holds 1 here, where seed() writes 5. With NewMap left unset by the test, the chapter
    // popup has to come from champion progress.
    DataManager::getInstance()->setMaxLv(2, 1);
    LevelScene* home = winAndReturn();
    EXPECT_EQ(opened(home), Strings{"NewMap"});
}

TEST_F(AfterWinChainTest, TheNewLevelAnimationSquashesThePlayButtonAndChangesTheNumber) {
    DataManager::getInstance()->setMaxLv(0, 42);
    LevelScene::playNext = true;
    LevelScene* home = openHub();
    eng::Node* play = mapButton("Button_play");
    auto* label = home->getMapPage()->getLevelLabel();
    // Stepping until the button first changes scale makes the waits below count from the
    // animation's start instead of the hub's opening. The limit of 180 frames turns an animation
    // that never starts into failed checks rather than an endless loop.
    for (int frame = 0; frame < 180 && play->getScaleY() == 1.0f; ++frame) stepFrames(1);  // the tick
    stepSeconds(0.13);  // most of the squash toward (1.1, 0.5)
    EXPECT_GT(play->getScaleX(), 1.06f);
    EXPECT_LT(play->getScaleY(), 0.7f);
    // The label still shows the level just won, 42 - 1, during the squash and changes to 42 within
    // the next 0.42 s.
    EXPECT_EQ(label->getString(), "l     41");
    stepSeconds(0.42);
    EXPECT_EQ(label->getString(), "l     42");
    stepSeconds(0.5);
    EXPECT_NEAR(label->getScaleX(), 0.8f, 1e-3);
    EXPECT_NEAR(play->getScaleX(), 1.0f, 1e-3);
    EXPECT_NEAR(play->getScaleY(), 1.0f, 1e-3);
}

class StreakMedalTest : public AfterWinChainTest {
protected:
    // Looked up afresh on each call, because every new hub has its own play button. Null means
    // that the page, the button or the medal is absent.
    static eng::SkeletonAnimation* medal() {
        eng::Node* play = mapButton("Button_play");
        return play ? play->getChildByName<eng::SkeletonAnimation>(MainLayer::kMedalName) : nullptr;
    }
};

TEST_F(StreakMedalTest, TheMedalShowsTheStreaksStage) {
    struct Case {
        int streak;
        const char* look;
    };
    // The animation number falls as the streak grows, 4 - streak, and stops at 1: a streak of 2
    // gives "animation2", and both 3 and 7 give "animation1".
    for (Case c : {Case{1, "animation3"}, Case{2, "animation2"}, Case{3, "animation1"}, Case{7, "animation1"}}) {
        SCOPED_TRACE(c.streak);
        settings::set(settings::kLianshengLevel, c.streak);
        DataManager::getInstance()->setMaxLv(0, 60);
        openIdleHub();
        ASSERT_NE(medal(), nullptr);
        EXPECT_EQ(medal()->getCurrentAnimation(0), c.look);
        EXPECT_TRUE(medal()->isVisible());
    }
    // Without a streak the medal must not exist at all, which is stricter than being hidden.
    settings::set(settings::kLianshengLevel, 0);
    openIdleHub();
    EXPECT_EQ(medal(), nullptr);
}

TEST_F(StreakMedalTest, AfterAWinTheMedalGrowsAndBelowLevel101OpensThePopup) {
    struct Case {
        int level, streak;
        bool popup;
    };
    for (Case c : {Case{55, 1, true}, Case{99, 2, true}, Case{120, 2, false}}) {
        SCOPED_TRACE(c.level);
        settings::set(settings::kLianshengLevel, c.streak);
        // The stage already shown is put one behind the streak, so that the hub has a step to
        // animate.
        settings::set(settings::kLianshengNowLevel, c.streak - 1);
        DataManager::getInstance()->setMaxLv(0, c.level);
        LevelScene::playNext = true;
        LevelScene* home = openHub();
        stepSeconds(1.05);
        ASSERT_NE(medal(), nullptr);
        // Before growing, the medal has the previous stage's look: a streak of 2 starts at
        // "animation3" and turns to "animation2". A streak of 1 has no earlier stage, so its medal
        // stays hidden until it grows.
        EXPECT_EQ(medal()->getCurrentAnimation(0), "animation" + std::to_string(5 - c.streak));
        EXPECT_EQ(medal()->isVisible(), c.streak > 1);
        stepSeconds(1.0);
        EXPECT_EQ(medal()->getCurrentAnimation(0), "animation" + std::to_string(4 - c.streak));
        EXPECT_TRUE(medal()->isVisible());
        stepSeconds(1.0);
        eng::Node* popup = home->getChildByTag(hub::kQuestTag);
        EXPECT_EQ(popup != nullptr, c.popup);
        if (popup) {
            EXPECT_STREQ(popup->kindName(), "LianShengLyaer");
        }
        stepSeconds(2.0);
        // The shown stage catches up with the streak even at level 120, where no popup opens.
        EXPECT_EQ(settings::get(settings::kLianshengNowLevel), c.streak);
        LevelScene::playNext = false;
    }
}

TEST_F(StreakMedalTest, APopupOfTheChainKeepsTheStreakPopupAway) {
    settings::set(settings::kLianshengLevel, 1);
    settings::set(settings::kFirstTup, false);
    DataManager::getInstance()->setMaxLv(0, 55);
    LevelScene* home = winAndReturn();
    stepSeconds(1.5);
    EXPECT_STREQ(home->getChildByTag(hub::kChapterTag)->kindName(), "TupLayer");
    EXPECT_EQ(home->getChildByTag(hub::kQuestTag), nullptr);
    // The streak counts as shown even though its popup gave way to the chain's.
    EXPECT_EQ(settings::get(settings::kLianshengNowLevel), 1);
}

TEST_F(StreakMedalTest, APlayTapBeforeTheMedalDecidesOpensNothingUnderTheStreakPopup) {
    settings::set(settings::kLianshengLevel, 1);
    DataManager::getInstance()->setMaxLv(0, 55);
    LevelScene* home = winAndReturn();  // the blocker is down, the medal still on its way
    // The tap falls after the blocker drops at about 1.85 s and before the streak popup opens, so
    // the blocker cannot be what stops the level start popup.
    tapNode(mapButton("Button_play"));
    stepSeconds(1.5);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr);
    ASSERT_NE(home->getChildByTag(hub::kQuestTag), nullptr);
    EXPECT_STREQ(home->getChildByTag(hub::kQuestTag)->kindName(), "LianShengLyaer");
}

}  // namespace
