/*
 * Opens the hub with chosen saves, settings and static LevelScene fields, then checks what the
 * first seconds and the first taps make of them: the steps of a new day, the level label, the
 * switch of mode, the lives text, the tabs and the popups. State that the opening depends on has
 * to be in place before openHub. Right after openHub a blocker still holds off touches, so tests
 * that need a tap to land at once start from openIdleHub. The clock is moved with advanceClock,
 * which lets one test pass through several days.
 */
#include <gtest/gtest.h>

#include "app/LifeSystem.h"
#include "app/PropSystem.h"
#include "app/TimeRecorder.h"
#include "engine/label.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/ui_page_view.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/HubKeys.h"
#include "hub_test.h"
#include "rewards/PetLayer.h"

namespace {

using HomeSceneTest = hubtest::HubTest;

std::string labelText(const eng::Node* parent, const char* name) {
    const auto* label = parent ? parent->getChildByName<eng::Label>(name) : nullptr;
    return label ? label->getString() : "<none>";
}

TEST_F(HomeSceneTest, FirstVisitBuildsTheBarsAndPagesAndLiftsTheBlockerAfterTheIdleChain) {
    // Stars left over from earlier. With playNext false there is no win to celebrate, and the hub
    // has to drop them.
    LevelScene::addstar = 3;
    LevelScene* home = openHub();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(blockerUp());
    EXPECT_EQ(LevelScene::addstar, 0) << "no fly-in on a visit without a fresh win";
    EXPECT_NE(home->getChildByName(LevelScene::kTopBarName), nullptr);
    EXPECT_NE(home->getChildByName(LevelScene::kTabBarName), nullptr);
    ASSERT_NE(LevelScene::m_pageview, nullptr);
    EXPECT_EQ(LevelScene::m_pageview->getPages().size(), 3u);
    EXPECT_NE(home->getMapPage(), nullptr);
    EXPECT_EQ(MainLayer::paly_btn, mapButton("Button_play"));
    // The label's letter goes with the mode, l here and s in champion mode, and the number stands
    // after five spaces.
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), "l     1");
    EXPECT_TRUE(settings::get(settings::kOnLineGame)) << "below level 26 the offline reward is never offered";
    EXPECT_EQ(settings::get(settings::kTodayPetVideo), 3);
    EXPECT_TRUE(TimeRecorder::isSameDate(settings::kTaskLastDate));
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "firebaseSaveDate").size(), 1u);

    // The blocker stays up for the first second; 1.1 s is just past it.
    stepSeconds(1.1);
    EXPECT_FALSE(blockerUp());
    EXPECT_EQ(home->getShownPage(), hub::kMapPage);
    EXPECT_FLOAT_EQ(home->getTab(hub::kMapPage)->getPositionY(), hub::kTabUpY);
}

TEST_F(HomeSceneTest, AVisitAfterAWinShowsThePreviousLevelUntilTheNewLevelStep) {
    DataManager::getInstance()->setMaxLv(0, 43);
    // Marks a fresh win. The highest level is already 43, yet the label starts one lower, at 42,
    // and reaches 43 at the new-level step.
    LevelScene::playNext = true;
    LevelScene::addstar = 2;
    LevelScene* home = openHub();
    EXPECT_EQ(LevelScene::addstar, 2) << "kept for the star fly-in";
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), "l     42");
    tapNode(mapButton("Button_play"));
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr) << "blocked while the after-win steps run";
    stepSeconds(4);  // star fly-in, then the new-level animation
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), "l     43");
    EXPECT_FALSE(LevelScene::playNext);
    EXPECT_FALSE(blockerUp());
    EXPECT_EQ(LevelScene::curLevel, 43);
}

TEST_F(HomeSceneTest, OnlyTheFirstVisitOfADayStartsANewQuestDay) {
    DataManager* data = DataManager::getInstance();
    openHub();
    data->setCompleteLevel(2);
    settings::set(settings::kTodayPetVideo, 1);
    openHub();
    EXPECT_EQ(data->getCompleteLevel(), 2);
    EXPECT_EQ(settings::get(settings::kTodayPetVideo), 1);
    advanceClock(-86400);
    openHub();
    EXPECT_EQ(data->getCompleteLevel(), 2) << "a clock set back a day starts no new day";
    EXPECT_EQ(settings::get(settings::kTodayPetVideo), 1);
    // One day back and two forward leave the clock a day past the first visit, which does start a
    // new quest day: the completed levels go back to 0 and the video count to 3.
    advanceClock(2 * 86400);
    openHub();
    EXPECT_EQ(data->getCompleteLevel(), 0);
    EXPECT_EQ(settings::get(settings::kTodayPetVideo), 3);
}

TEST_F(HomeSceneTest, TheOfflineRewardIsOfferedOnceADayFromLevel26WhenAVideoIsReady) {
    DataManager::getInstance()->setMaxLv(0, 26);
    LevelScene* home = openHub();
    EXPECT_EQ(home->getChildByTag(hub::kOfflineTag), nullptr) << "no video ready";
    // A visit without a video does not use up the day's offer: the flag stays false, and the next
    // visit can still make it.
    EXPECT_FALSE(settings::get(settings::kOnLineGame));
    test::setHostAnswer("hasVideo", true);
    home = openHub();
    EXPECT_NE(home->getChildByTag(hub::kOfflineTag), nullptr);
    EXPECT_TRUE(LevelScene::propshow);
    home = openHub();
    EXPECT_EQ(home->getChildByTag(hub::kOfflineTag), nullptr) << "once a day";
}

TEST_F(HomeSceneTest, TheVideoBoxCountIsRenewedOnceADayFromLevel16WithAVideoReady) {
    struct Case {
        int maxLevel;
        bool video;
        int count;
    };
    // Level 15 is one too low and the second case lacks a video, so both keep 2. The third meets
    // both conditions and gets 5.
    for (Case c : {Case{15, true, 2}, Case{16, false, 2}, Case{16, true, 5}}) {
        SCOPED_TRACE(c.maxLevel);
        advanceClock(86400);  // a new day for each case
        settings::set(settings::kMapVideoNum, 2);
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        test::setHostAnswer("hasVideo", c.video);
        openHub();
        EXPECT_EQ(settings::get(settings::kMapVideoNum), c.count);
    }
    settings::set(settings::kMapVideoNum, 2);
    openHub();
    EXPECT_EQ(settings::get(settings::kMapVideoNum), 2) << "once a day";
    advanceClock(-86400);
    openHub();
    EXPECT_EQ(settings::get(settings::kMapVideoNum), 2) << "a clock set back a day renews nothing";
}

TEST_F(HomeSceneTest, ChampionModeIsSwitchedOnAndOffByTheHighestLevel) {
    struct Case {
        int maxLevel;
        bool championBefore;
        bool playNext;
        bool championAfter;
        const char* label;
    };
    const Case cases[] = {
        {1891, false, false, true, "s     7"},   // a restart past the last level: counter kept
        {1891, false, true, false, "l     1890"},  // straight after the win: the map page switches later
        {1890, true, false, false, "l     1890"},  // e.g. after a cloud restore: off again
        {1900, true, false, true, "s     7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        DataManager::getInstance()->setMaxLv(0, c.maxLevel);
        // Index 0 holds the highest normal level and index 2 the champion counter, which the s
        // labels show.
        DataManager::getInstance()->setMaxLv(2, 7);
        settings::set(settings::kIsRankModel, c.championBefore);
        LevelScene::playNext = c.playNext;
        LevelScene* home = openHub();
        EXPECT_EQ(settings::get(settings::kIsRankModel), c.championAfter);
        EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), c.label);
        // Leaving champion mode starts its counter over: the 7 stored above becomes 1. Staying in
        // the mode, or entering it on a restart, keeps the 7.
        if (c.championBefore && !c.championAfter) {
            EXPECT_EQ(DataManager::getInstance()->getMaxLv(2), 1);
            EXPECT_EQ(settings::get(settings::kStageLevelPlist), "");
        }
        LevelScene::playNext = false;
    }
}

TEST_F(HomeSceneTest, WinningTheLastLevelSwitchesIntoChampionModeAtTheNewLevelStep) {
    DataManager::getInstance()->setMaxLv(0, 1891);
    // Winning into champion mode resets this 9 to 1, unlike the restart case above, which keeps
    // its counter.
    DataManager::getInstance()->setMaxLv(2, 9);
    LevelScene::playNext = true;
    LevelScene* home = openHub();
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), "l     1890");
    test::drainHostCalls();
    stepSeconds(1.6);  // the first tick, then the new-level animation to its label step
    EXPECT_TRUE(settings::get(settings::kIsRankModel));
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(2), 1);
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getString(), "s     1");
    EXPECT_EQ(home->getMapPage()->getLevelLabel()->getFntFile(), "fonts/ranklbtn.fnt");
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "UMUserAgent(Champion,1)").size(), 1u);
}

TEST_F(HomeSceneTest, TheLivesDisplayShowsEachState) {
    struct Case {
        bool counted;
        int life;
        int counter;
        int timeOver;
        bool lifeShown;
        const char* time;
    };
    // With lives counted, the text is what remains of 600 s: 600 - 120 = 480, shown as 08:00. With
    // counted false it is timeOver - counter: 7200 - 1 = 7199 gives 01:59:59, and 3600 - 3000 =
    // 600 gives 10:00 without an hour part. A counter of 0 gives 00:00 there, not a full hour. The
    // order counts: the third case keeps the Full that the second one left.
    const Case cases[] = {
        {true, 3, 120, 0, true, "08:00"},
        {true, 5, 0, 0, true, "Full"},
        {true, 4, 0, 0, true, "Full"},  // counter 0 below the maximum: the text stays as it was
        {false, 2, 1, 7200, false, "01:59:59"},
        {false, 2, 3000, 3600, false, "10:00"},
        {false, 2, 0, 3600, false, "00:00"},
    };
    LevelScene* home = openIdleHub();
    LifeSystem* lives = LifeSystem::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        lives->isTimeOne = c.counted;
        lives->life = c.life;
        lives->timeNow = c.counter;
        lives->timeOver = c.timeOver;
        // Called directly, so the display is redrawn from the fields just written without a frame
        // passing in between.
        home->updata(0);
        const eng::Node* bar = home->getTopBar();
        EXPECT_EQ(bar->getChildByName(LevelScene::kLifeLabelName)->isVisible(), c.lifeShown);
        if (c.lifeShown) {
            EXPECT_EQ(labelText(bar, LevelScene::kLifeLabelName), std::to_string(c.life));
        }
        EXPECT_EQ(labelText(bar, LevelScene::kTimeLabelName), c.time);
    }
}

TEST_F(HomeSceneTest, EachTabTurnsToItsPageAndRaisesItsTab) {
    LevelScene* home = openIdleHub();
    // The hub starts on the map page, so this order makes each tap a real page turn, the last one
    // back to the map.
    for (int page : {hub::kLifeCasePage, hub::kPetPage, hub::kMapPage}) {
        SCOPED_TRACE(page);
        tapNode(home->getTab(page));
        stepSeconds(0.5);
        // The page view and the hub each report the page, and the two have to agree after a tap.
        EXPECT_EQ(LevelScene::m_pageview->getCurrentPageIndex(), page);
        EXPECT_EQ(home->getShownPage(), page);
        EXPECT_FLOAT_EQ(home->getTab(page)->getPositionY(), hub::kTabUpY);
        for (int other = 0; other < hub::kPageCount; ++other)
            if (other != page) {
                EXPECT_FLOAT_EQ(home->getTab(other)->getPositionY(), hub::kTabDownY);
            }
        EXPECT_EQ(LevelScene::cilk_now, -1);
        const eng::Node* marker = home->getTabBar()->getChildByName(LevelScene::kTabMarkerName);
        EXPECT_FLOAT_EQ(marker->getPositionX(), home->getTab(page)->getPositionX());
    }
    LevelScene::rewarding = true;
    tapNode(home->getTab(hub::kPetPage));
    stepSeconds(0.5);
    EXPECT_EQ(home->getShownPage(), hub::kMapPage) << "no tab while a reward runs";
}

TEST_F(HomeSceneTest, ASwipeToTheLifeCaseMovesTheTabsAndStopsTheMapTap) {
    LevelScene* home = openIdleHub();
    // Moves 400 to the left in eight steps. The touch begins on the map, so it could have armed
    // the map tap; the drag has to leave it disarmed.
    drag({600, 640}, {200, 640}, 8);
    stepSeconds(0.5);
    EXPECT_EQ(home->getShownPage(), hub::kLifeCasePage);
    EXPECT_FLOAT_EQ(home->getTab(hub::kLifeCasePage)->getPositionY(), hub::kTabUpY);
    EXPECT_FLOAT_EQ(home->getTab(hub::kMapPage)->getPositionY(), hub::kTabDownY);
    EXPECT_FALSE(home->getMapPage()->isMapTapArmed());
    EXPECT_EQ(home->getChildByTag(hub::kChapterTag), nullptr) << "a drag is no map tap";
}

TEST_F(HomeSceneTest, ThePetTabRemovesItsGuideAndStartsTheTour) {
    settings::set(settings::kPetGuide, false);
    LevelScene* home = openIdleHub();
    home->openpet();
    ASSERT_NE(home->getChildByName(LevelScene::kPetGuideName), nullptr);
    // The same tap that turns the page also takes the guide away and asks the pet page for tour
    // step 0.
    tapNode(home->getTab(hub::kPetPage));
    stepSeconds(0.5);
    EXPECT_EQ(home->getChildByName(LevelScene::kPetGuideName), nullptr);
    EXPECT_EQ(home->getPetPage()->requestedTourStep(), 0);
    EXPECT_EQ(home->getShownPage(), hub::kPetPage);
}

TEST_F(HomeSceneTest, TheLivesButtonOpensTheLivesPopupOrSaysTheLivesAreFull) {
    LevelScene* home = openIdleHub();
    eng::Node* button = home->getTopBar()->getChildByName(LevelScene::kLivesButtonName);
    tapNode(button);
    stepFrames(1);
    EXPECT_TRUE(LevelScene::propshow);
    EXPECT_EQ(home->getChildByTag(hub::kLivesTag), nullptr);
    EXPECT_NE(eng::dumpTree(home->getTopBar()).find(LevelScene::kLivesFullText), std::string::npos);
    tapNode(button);
    stepFrames(1);
    std::string tree = eng::dumpTree(home->getTopBar());
    // The first and the last place of the text being the same rules out a second copy after the
    // second tap.
    EXPECT_EQ(tree.find(LevelScene::kLivesFullText), tree.rfind(LevelScene::kLivesFullText)) << "one message";
    settings::set(settings::kLife, 3);
    tapNode(button);
    stepFrames(1);
    EXPECT_NE(home->getChildByTag(hub::kLivesTag), nullptr);
}

TEST_F(HomeSceneTest, ThePlayButtonAndTheMapTapOpenTheirPopupsUnlessARewardRuns) {
    LevelScene* home = openIdleHub();
    LevelScene::rewarding = true;
    tapNode(mapButton("Button_play"));
    tap(360, 800);
    stepFrames(1);
    EXPECT_EQ(home->getChildByTag(hub::kLevelStartTag), nullptr);
    EXPECT_EQ(home->getChildByTag(hub::kChapterTag), nullptr);
    LevelScene::rewarding = false;
    tapNode(mapButton("Button_play"));
    stepFrames(1);
    EXPECT_NE(home->getChildByTag(hub::kLevelStartTag), nullptr);
    EXPECT_FALSE(LevelScene::propshow) << "the play button does not mark a hub popup";
    home->removeChildByTag(hub::kLevelStartTag);
    tap(360, 800);
    stepFrames(1);
    EXPECT_NE(home->getChildByTag(hub::kChapterTag), nullptr);
}

TEST_F(HomeSceneTest, TheMapTapAreaIsTheRectangleAboveThePlayButton) {
    struct Case {
        float x, y;
        bool opens;
    };
    // Points of the map page: the screen's point under each is tapped.
    for (float width : {720.0f, 960.0f, 640.0f}) {
        director().setFrameSize({width, 1280});
        // The points pin down the area's edges: the lower one lies between 110 and 130, the upper
        // one between 1170 and 1190, and near the bottom it reaches at least from x 10 to 710.
        for (Case c : {Case{360, 1170, true}, Case{10, 130, true}, Case{710, 130, true}, Case{360, 110, false},
                       Case{360, 1190, false}}) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << c.x << "," << c.y);
            // A new hub for each point, so a popup opened by the last one cannot be mistaken for
            // this one's.
            LevelScene* home = openIdleHub();
            // On other widths the page is shifted or scaled, so its coordinates have to be turned
            // into screen ones before the tap.
            const eng::Vec2 onScreen = home->getMapPage()->getPage()->convertToWorldSpace({c.x, c.y});
            tap(onScreen.x, onScreen.y);
            stepFrames(1);
            EXPECT_EQ(home->getChildByTag(hub::kChapterTag) != nullptr, c.opens);
        }
    }
}

TEST_F(HomeSceneTest, TheSideButtonsSpreadOnWideScreensAndTheContentShrinksOnNarrowOnes) {
    struct Case {
        float width;
        float leftDx, dy, playDy;
    };
    // At 1080 the screen has 360 to spare, and each side button moves out by half of it: 180 - 180
    // = 0 on the left and 540 + 180 = 720 on the right. At 640 the side buttons keep their x but
    // move 80 up, and play goes 80 down to 220.
    for (Case c : {Case{1080, -180, -20, 0}, Case{720, 0, 0, 0}, Case{640, 0, 80, -80}}) {
        SCOPED_TRACE(c.width);
        director().setFrameSize({c.width, 1280});
        LevelScene* home = openHub();
        eng::Node* bg1 = home->getMapPage()->getPage();
        EXPECT_NEAR(bg1->getChildByName("Button_level")->getPositionX(), 180 + c.leftDx, 1e-3);
        EXPECT_NEAR(bg1->getChildByName("Button_star")->getPositionX(), 540 - c.leftDx, 1e-3);
        EXPECT_NEAR(bg1->getChildByName("Button_level")->getPositionY(), 1080 + c.dy, 1e-3);
        EXPECT_NEAR(bg1->getChildByName("Button_play")->getPositionY(), 300 + c.playDy, 1e-3);
        // The bars shrink with a narrow screen, 640 / 720 being about 0.889, but do not grow with
        // a wide one.
        const float barScale = c.width < 720 ? c.width / 720 : 1.0f;
        EXPECT_FLOAT_EQ(home->getTopBar()->getScale(), barScale);
        EXPECT_FLOAT_EQ(home->getTabBar()->getScale(), barScale);
    }
}

}  // namespace

// Stands after the unnamed namespace has closed; HomeSceneTest is still found, since the names in
// it stay visible to the end of the file.
TEST_F(HomeSceneTest, EachSideButtonOpensItsPopupWithItsTagUnlessARewardRuns) {
    struct Case {
        const char* button;
        const char* popup;
        int tag;
    };
    // Three buttons share kQuestTag and two share kChapterTag, so the tag alone does not tell
    // which popup came up; the kind name does.
    const Case cases[] = {
        {"Button_daily", "DailyLayer", hub::kDailyTag},      {"Button_video", "WatchVideo", hub::kVideoBoxTag},
        {"Button_rate", "TupLayer", hub::kQuestTag},         {"Button_task", "TaskLayer", hub::kQuestTag},
        {"Button_ls", "LianShengLyaer", hub::kQuestTag},     {"Button_level", "LevelChestLayer", hub::kChapterTag},
        {"Button_star", "StarChestLayer", hub::kChapterTag},
    };
    // Every side button shows, no chest is ready and the chain opens nothing but the daily reward.
    DataManager::getInstance()->setMaxLv(0, 60);
    DataManager::getInstance()->setBoxChest(1, 6);
    test::setHostAnswer("hasVideo", true);
    hubtest::passFirstTimeSteps();
    settings::set(settings::kFristDaily, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        LevelScene* home = openIdleHub();
        home->removeChildByTag(hub::kDailyTag);  // the idle chain's daily reward
        // The same button is tapped twice in one hub, with the flag up and then down, so the flag
        // is what decides between nothing and a popup.
        LevelScene::rewarding = true;
        tapNode(mapButton(c.button));
        stepFrames(1);
        EXPECT_EQ(home->getChildByTag(c.tag), nullptr);
        LevelScene::rewarding = false;
        tapNode(mapButton(c.button));
        stepFrames(1);
        eng::Node* popup = home->getChildByTag(c.tag);
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(popup->kindName(), c.popup);
        EXPECT_TRUE(LevelScene::propshow);
    }
}

TEST_F(HomeSceneTest, AReadyChestOpensTheChestScreenAndItsGuideLetsTheFirstTapThrough) {
    LevelScene* home = openIdleHub();
    // Set when the hub is already idle, so no guide is on the screen when the tap comes.
    settings::set(settings::kFirstStarChest, false);
    LevelScene::chestnumofstar = 2;
    // This would block the button, as in the test above; with the star chest's first-time flag
    // still false the tap goes through.
    LevelScene::rewarding = true;
    tapNode(mapButton("Button_star"));
    stepFrames(1);
    ASSERT_NE(home->getChildByTag(hub::kChestOpeningTag), nullptr) << "the guide not yet passed lets the tap through";
    // 2 stands for the star chest here, as it does in the argument of fristchest.
    EXPECT_EQ(LevelScene::chest_type, 2);
    EXPECT_FALSE(settings::get(settings::kFirstStarChest)) << "no guide was up to pass";
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "UMUserAgent(bonus,star_box_click)").size(), 1u);
}
