/*
 * Checks the buttons at the sides of the hub's map page: when they show, how their columns close
 * up, when the level and star chests become ready, and the intros opened from the page. Most tests
 * write progress into settings, DataManager and LevelScene's statics first and then open the hub,
 * which lays the buttons out from that state. A timed tick, reached by stepping a little over a
 * second, later updates the quest dot and starts the star flight. The static helpers read the look
 * of the current map page.
 */
#include <gtest/gtest.h>

#include <functional>

#include "arena/Carnival.h"
#include "engine/audio_engine.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "engine/ui_page_view.h"
#include "hub/HubConstants.h"
#include "hub_test.h"
#include "levelplay/LevelPopups.h"

namespace {

class SideButtonsTest : public hubtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        hubtest::passFirstTimeSteps();
    }
    static eng::Node* child(const char* button, const char* name) {
        eng::ui::Button* b = mapButton(button);
        return b ? b->getChildByName(name) : nullptr;
    }
    static std::string chestText(const char* button, const char* group, const char* text) {
        eng::Node* g = child(button, group);
        auto* t = g ? g->getChildByName<eng::ui::Text>(text) : nullptr;
        return t ? t->getString() : "<none>";
    }
    static float starBar() {
        eng::Node* g = child("Button_star", "StarChest");
        auto* bar = g ? g->getChildByName<eng::ui::LoadingBar>("LoadingBar_1") : nullptr;
        return bar ? bar->getPercent() : -1;
    }
    static bool ready(const char* button) {
        // Ready takes the visible Open node together with the glow and the skeleton, so a chest
        // dressed in part counts as not ready.
        eng::Node* open = child(button, "Open");
        return open && open->isVisible() && child(button, MainLayer::kChestGlowName) &&
               child(button, MainLayer::kChestSkeletonName);
    }
};

TEST_F(SideButtonsTest, EachSideButtonShowsFromItsThreshold) {
    struct Case {
        const char* button;
        int level;
        std::function<void()> setup;
        bool shown;
    };
    auto video = [] { test::setHostAnswer("hasVideo", true); };
    // Puts the stored claim time 28801 before the clock's present time. The level 6 row without
    // setup stays hidden, so the age of the claim is what brings the button back.
    auto claimedLongAgo = [] { settings::set(settings::kDailyGetTimes, eng::Clock::now() - 28801); };
    // Thresholds are tested in pairs of levels, such as 15 and 16 for video or 59 and 60 for hard.
    // Further rows stay at the threshold and change one other condition: no video available, a map
    // video number of 0, the like reward already paid, or slot 1 of the max level at 51.
    const Case cases[] = {
        {"Button_video", 15, video, false},
        {"Button_video", 16, video, true},
        {"Button_video", 16, [] {}, false},
        {"Button_video", 16, [&] { video(); settings::set(settings::kMapVideoNum, 0); }, false},
        {"Button_daily", 5, [] { settings::set(settings::kFristDaily, false); }, false},
        {"Button_daily", 6, [] { settings::set(settings::kFristDaily, false); }, true},
        {"Button_daily", 6, [] {}, false},
        {"Button_daily", 6, claimedLongAgo, true},
        {"Button_rate", 39, [] {}, false},
        {"Button_rate", 40, [] {}, true},
        {"Button_rate", 40, [] { settings::set(settings::kLikeRewardPaid, true); }, false},
        {"Button_task", 26, [] {}, false},
        {"Button_task", 27, [] {}, true},
        {"Button_ls", 50, [] {}, false},
        {"Button_ls", 51, [] {}, true},
        {"Button_hard", 59, [] {}, false},
        {"Button_hard", 60, [] {}, true},
        {"Button_hard", 60, [] { DataManager::getInstance()->setMaxLv(1, 51); }, false},
        {"Button_level", 1, [] {}, true},
        {"Button_star", 1, [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.level);
        // Puts back what earlier rows changed, then applies this row's setup, then opens the hub.
        // The setup has to come after the resets, or they would undo it.
        test::setHostAnswer("hasVideo", false);
        settings::set(settings::kMapVideoNum, 5);
        settings::set(settings::kLikeRewardPaid, false);
        hubtest::passFirstTimeSteps();
        DataManager::getInstance()->setMaxLv(1, 1);
        DataManager::getInstance()->setMaxLv(0, c.level);
        c.setup();
        openHub();
        EXPECT_EQ(mapButton(c.button)->isVisible(), c.shown);
        if (c.shown && std::string(c.button) == "Button_video") {
            EXPECT_NE(child(c.button, MainLayer::kBadgeName), nullptr);
        }
    }
}

TEST_F(SideButtonsTest, HiddenButtonsLeaveNoGapInTheirColumns) {
    struct Case {
        int level;
        bool video, dailyDue;
        // A hidden button takes up no place, and the next one gets the height it would have had.
        // At level 60 without a video, daily moves from 780 to 920 and rate from 640 to 780. At
        // level 26 quests, streak and arena are below their thresholds, so the last two both sit
        // at the first place, 920; at 50 quests takes 920 and both sit at 780.
        float dailyY, rateY, lsY, hardY;
    };
    // The layout's places: video and quests 920, daily and streak 780, like page and arena 640.
    for (Case c : {Case{60, true, true, 780, 640, 780, 640}, Case{60, false, true, 920, 780, 780, 640},
                   Case{60, false, false, 920, 920, 780, 640}, Case{26, true, true, 780, 640, 920, 920},
                   Case{50, false, true, 920, 780, 780, 780}}) {
        SCOPED_TRACE(testing::Message() << c.level << " video " << c.video << " daily " << c.dailyDue);
        hubtest::passFirstTimeSteps();
        settings::set(settings::kFristDaily, !c.dailyDue);
        test::setHostAnswer("hasVideo", c.video);
        DataManager::getInstance()->setMaxLv(0, c.level);
        openHub();
        EXPECT_FLOAT_EQ(mapButton("Button_daily")->getPositionY(), c.dailyY);
        EXPECT_FLOAT_EQ(mapButton("Button_rate")->getPositionY(), c.rateY);
        EXPECT_FLOAT_EQ(mapButton("Button_ls")->getPositionY(), c.lsY);
        EXPECT_FLOAT_EQ(mapButton("Button_hard")->getPositionY(), c.hardY);
        EXPECT_FLOAT_EQ(mapButton("Button_level")->getPositionY(), 1080) << "the chests never move";
    }
}

TEST_F(SideButtonsTest, CleanBtnHidesTheUsedUpButtonAndClosesTheColumn) {
    struct Case {
        int button;
        bool video, daily, rate;
        float dailyY, rateY;
    };
    // At level 45 the three buttons start at 920, 780 and 640. Number 1 hides daily, so rate rises
    // to 780 while daily keeps its height; 3 hides rate at the bottom and nothing moves; 4 hides
    // video and both others rise; 7 touches none of the three.
    for (Case c : {Case{1, true, false, true, 780, 780}, Case{3, true, true, false, 780, 640},
                   Case{4, false, true, true, 920, 780}, Case{7, true, true, true, 780, 640}}) {
        SCOPED_TRACE(c.button);
        settings::set(settings::kFristDaily, false);
        test::setHostAnswer("hasVideo", true);
        DataManager::getInstance()->setMaxLv(0, 45);
        openHub();
        mapPage()->cleanBtn(c.button);
        EXPECT_EQ(mapButton("Button_video")->isVisible(), c.video);
        EXPECT_EQ(mapButton("Button_daily")->isVisible(), c.daily);
        EXPECT_EQ(mapButton("Button_rate")->isVisible(), c.rate);
        EXPECT_FLOAT_EQ(mapButton("Button_daily")->getPositionY(), c.dailyY);
        EXPECT_FLOAT_EQ(mapButton("Button_rate")->getPositionY(), c.rateY);
    }
}

TEST_F(SideButtonsTest, TheLevelChestIsReadyWhenFewerChestsWereOpenedThanTensOfLevels) {
    struct Case {
        int level, opened;
        bool champion, ready;
        const char* text;
        int readyNumber;
    };
    // The chest is ready when level / 10, rounded down, exceeds the number opened. Level 35 gives
    // 3: with 2 opened, chest 3 is ready; with 3 opened, the text names level 40. Level 40 gives 4
    // and makes chest 4 ready at once, while level 9 gives 0.
    for (Case c : {Case{35, 2, false, true, "", 3}, Case{35, 3, false, false, "Reach \n Level 40", 0},
                   Case{40, 3, false, true, "", 4}, Case{9, 0, false, false, "Reach \n Level 10", 0}}) {
        SCOPED_TRACE(testing::Message() << c.level << " opened " << c.opened);
        DataManager::getInstance()->setMaxLv(0, c.level);
        DataManager::getInstance()->setBoxChest(1, c.opened);
        openHub();
        EXPECT_EQ(LevelScene::chestnumoflevel, c.readyNumber);
        EXPECT_EQ(ready("Button_level"), c.ready);
        EXPECT_EQ(child("Button_level", "LevelChest")->isVisible(), !c.ready);
        EXPECT_EQ(child("Button_level", "baoxiang2")->isVisible(), !c.ready);
        EXPECT_EQ(mapButton("Button_level")->getNormalPicture(), c.ready ? "level/levelok.png" : "level/anniu.png");
        if (!c.ready) {
            EXPECT_EQ(chestText("Button_level", "LevelChest", "Text_2"), c.text);
        }
    }
}

TEST_F(SideButtonsTest, TheStarChestCountsOnlyTheStarsThatHaveLanded) {
    struct Case {
        int stars, fresh, opened;
        bool ready;
        std::string progress;
    };
    // Fresh stars are taken off first: 59 - 3 = 56 holds two twenties, more than the 1 opened, so
    // the chest is ready. 41 - 3 = 38 holds one, and 38 - 20 leaves 18/20, though the full 41
    // would have made it ready. With 2 opened, 45 stars show 45 - 40 = 5/20.
    for (Case c : {Case{59, 3, 1, true, ""}, Case{39, 3, 1, false, "16/20"}, Case{41, 3, 1, false, "18/20"},
                   Case{45, 0, 2, false, "5/20"}, Case{40, 0, 1, true, ""}}) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.fresh << " fresh");
        DataManager::getInstance()->setMaxLv(0, 20);
        DataManager::getInstance()->setMaxStar(c.stars);
        DataManager::getInstance()->setBoxChest(2, c.opened);
        LevelScene::addstar = c.fresh;
        LevelScene::playNext = c.fresh > 0;
        openHub();
        EXPECT_EQ(ready("Button_star"), c.ready);
        EXPECT_EQ(LevelScene::chestnumofstar, c.ready ? c.opened + 1 : 0);
        if (!c.ready) {
            EXPECT_EQ(chestText("Button_star", "StarChest", "Text_1"), c.progress);
        }
        LevelScene::playNext = false;
    }
}

TEST_F(SideButtonsTest, WithoutStarsTheStarChestKeepsTheLayoutsLook) {
    openHub();
    EXPECT_FALSE(ready("Button_star"));
    EXPECT_EQ(mapButton("Button_star")->getNormalPicture(), "level/btn_starchest.png");
    EXPECT_EQ(chestText("Button_star", "StarChest", "Text_1"), "0/20");
}

TEST_F(SideButtonsTest, AChampionsLevelChestShowsNoLevelToReach) {
    settings::set(settings::kIsRankModel, true);
    // 1895 / 10 gives 189, as many as are opened, so no chest is ready; for a champion the next
    // level's text is hidden instead of naming one.
    DataManager::getInstance()->setMaxLv(0, 1895);
    DataManager::getInstance()->setBoxChest(1, 189);
    openHub();
    EXPECT_FALSE(ready("Button_level"));
    EXPECT_FALSE(child("Button_level", "LevelChest")->getChildByName("Text_2")->isVisible());
}

TEST_F(SideButtonsTest, AReadyChestPulsesWithItsGlow) {
    struct Case {
        const char* button;
        float first, second;
        uint8_t glowFirst, glowSecond;
    };
    // The two chests pulse in opposite phase: at 0.65 s the star chest is at full size and glow
    // while the level chest is at 0.98 and 100, and 1.4 s later they have swapped. Level 20 and 20
    // stars make both ready.
    for (Case c : {Case{"Button_star", 1.0f, 0.98f, 255, 100}, Case{"Button_level", 0.98f, 1.0f, 100, 255}}) {
        SCOPED_TRACE(c.button);
        DataManager::getInstance()->setMaxLv(0, 20);
        DataManager::getInstance()->setMaxStar(20);
        openHub();
        eng::Node* button = mapButton(c.button);
        eng::Node* glow = child(c.button, MainLayer::kChestGlowName);
        ASSERT_NE(glow, nullptr);
        stepSeconds(0.65);
        EXPECT_FLOAT_EQ(button->getScale(), c.first);
        EXPECT_EQ(glow->getOpacity(), c.glowFirst);
        stepSeconds(1.4);
        EXPECT_FLOAT_EQ(button->getScale(), c.second);
        EXPECT_EQ(glow->getOpacity(), c.glowSecond);
    }
}

TEST_F(SideButtonsTest, TheStarsOfAWinFlyInOneByOneAndTheLastHandsOnToTheNewLevel) {
    // One chest opened, a 3-star win from 38 to 41 stars.
    DataManager::getInstance()->setMaxLv(0, 21);
    DataManager::getInstance()->setMaxStar(41);
    DataManager::getInstance()->setBoxChest(2, 1);
    // 41 - 3 = 38 stars have landed, 18 past the opened chest, so the label starts at 18/20 and
    // the chest has to wait for the 40th star.
    LevelScene::addstar = 3;
    LevelScene::playNext = true;
    openHub();
    EXPECT_EQ(chestText("Button_star", "StarChest", "Text_1"), "18/20");
    EXPECT_FALSE(ready("Button_star"));
    eng::AudioEngine::reset();
    stepSeconds(1.05);  // the first tick starts the flight
    int flying = 0;
    for (eng::Node* n : mapPage()->getPage()->getChildren()) flying += n->getName() == MainLayer::kFlyingStarName;
    EXPECT_EQ(flying, 3);
    struct Arrival {
        double at;  // seconds after the tick
        const char* progress;
        float bar;
        bool ready;
    };
    // The tick comes at 1 s and 1.05 s were stepped, so 0.05 s of the flight have already passed.
    double now = 0.05;
    // Stars land 0.4 s apart. The 39th gives 19/20 and a bar of 95; the 40th fills the bar and
    // makes the chest ready; the 41st starts the next twenty at 1/20 and a bar of 5, while the
    // chest stays ready because chest 2 is still unopened.
    for (Arrival a : {Arrival{1.15, "19/20", 95, false}, Arrival{1.55, "20/20", 100, true}, Arrival{1.95, "1/20", 5, true}}) {
        SCOPED_TRACE(a.at);
        stepSeconds(a.at - now);
        now = a.at;
        EXPECT_EQ(chestText("Button_star", "StarChest", "Text_1"), a.progress);
        EXPECT_FLOAT_EQ(starBar(), a.bar);
        EXPECT_EQ(ready("Button_star"), a.ready);
    }
    EXPECT_EQ(LevelScene::chestnumofstar, 2);
    EXPECT_EQ(LevelScene::addstar, 0);
    int sounds = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play))
        sounds += call.path.rfind("music/ui_star_", 0) == 0;
    EXPECT_EQ(sounds, 3);
    stepSeconds(2);  // the next tick runs the new-level animation
    EXPECT_EQ(mapPage()->getLevelLabel()->getString(), "l     21");
}

TEST_F(SideButtonsTest, TheQuestDotShowsWhileAQuestWaitsForItsClaim) {
    struct Case {
        int levels, tools, videos;
        bool shown;
    };
    // One quest is enough for the dot: 10 levels, 5 tools or 8 videos. The row 9, 4, 7 stays one
    // below each of these marks. 999 in all three lies above the marks and still shows no dot, so
    // a plain comparison with them would not do.
    for (Case c : {Case{0, 0, 0, false}, Case{10, 0, 0, true}, Case{9, 4, 7, false}, Case{0, 5, 0, true},
                   Case{0, 0, 8, true}, Case{999, 999, 999, false}}) {
        SCOPED_TRACE(testing::Message() << c.levels << "," << c.tools << "," << c.videos);
        DataManager::getInstance()->setMaxLv(0, 30);
        openHub();
        DataManager* data = DataManager::getInstance();
        // Set after the hub opened, so the dot has to follow by the tick at 1 s.
        data->setCompleteLevel(c.levels);
        data->setUseTool(c.tools);
        data->setWatchVideo(c.videos);
        stepSeconds(1.05);
        eng::Node* dot = child("Button_task", MainLayer::kRedDotName);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->isVisible(), c.shown);
    }
}

TEST_F(SideButtonsTest, OpendailyAddsTheDailyRewardWithItsTag) {
    LevelScene* home = openIdleHub();
    mapPage()->opendaily();
    ASSERT_NE(home->getChildByTag(hub::kDailyTag), nullptr);
    EXPECT_EQ(home->getChildByTag(hub::kDailyTag)->getLocalZOrder(), hub::kPopupZOrder);
}

TEST_F(SideButtonsTest, TheChampionIntroHoldsTheHubUntilContinue) {
    settings::set(settings::kFirstRankModel, false);
    openIdleHub();
    mapPage()->openstage();
    // The intro is marked as seen when it opens, before Continue is tapped.
    EXPECT_TRUE(settings::get(settings::kFirstRankModel));
    EXPECT_TRUE(LevelScene::rewarding);
    eng::Node* board = LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName);
    ASSERT_NE(board, nullptr);
    stepSeconds(0.5);
    tapNode(board->getChildByName("Button_continue"));
    stepFrames(1);
    EXPECT_FALSE(LevelScene::rewarding);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName), nullptr);
    EXPECT_EQ(LevelScene::myLevelScene->getChildByName(MainLayer::kIntroDimName), nullptr);
}

TEST_F(SideButtonsTest, TheArenaIntroUnlocksOnceAndLeadsToTheArena) {
    struct Case {
        bool shownBefore;
        const char* title;
    };
    for (Case c : {Case{false, "main/titel/ArenaUnlocked.png"}, Case{true, "main/titel/Arena.png"}}) {
        SCOPED_TRACE(c.title);
        settings::set(settings::kFirstHardModel, c.shownBefore);
        openIdleHub();
        mapPage()->openhard();
        EXPECT_TRUE(settings::get(settings::kFirstHardModel));
        eng::Node* board = LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName);
        ASSERT_NE(board, nullptr);
        bool titled = false;
        // Looks for the title by its picture among the board's direct children; other node types
        // fail the cast and are passed over.
        for (eng::Node* n : board->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(n)) titled |= s->getPicturePath() == c.title;
        EXPECT_TRUE(titled);
        stepSeconds(0.5);
        tapNode(board->getChildByName("Button_close"));
        stepFrames(1);
        EXPECT_FALSE(LevelScene::rewarding);
        EXPECT_EQ(LevelScene::myLevelScene->getChildByName(MainLayer::kIntroDimName), nullptr);
    }
    // Opens the intro once more to take its other way out: a double tap on Button_continue must
    // end in the arena with the flag lowered.
    mapPage()->openhard();
    stepSeconds(0.5);
    eng::Node* go = LevelScene::myLevelScene->getChildByName(MainLayer::kIntroBoardName)->getChildByName("Button_continue");
    const eng::Rect box = go->getWorldBoundingBox();
    tap(box.midX(), box.midY());
    tap(box.midX(), box.midY());
    stepSeconds(1.5);
    EXPECT_NE(screen<Carnival>(), nullptr);
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(SideButtonsTest, AnIntroStaysOnTheScreenAndKeepsThePageWhenItIsSwiped) {
    for (bool arena : {false, true}) {
        SCOPED_TRACE(arena ? "arena intro" : "champion intro");
        settings::set(settings::kFirstRankModel, false);
        LevelScene* home = openIdleHub();
        arena ? mapPage()->openhard() : mapPage()->openstage();
        stepSeconds(0.5);
        auto* board = levelpopup::find<eng::Node>(home, MainLayer::kIntroBoardName);
        ASSERT_NE(board, nullptr);
        drag({600, 700}, {60, 700}, 10);
        stepSeconds(1.0);
        // The index is -1 while the pages have never been turned, so both -1 and 0 mean that the
        // swipe turned nothing.
        EXPECT_LE(LevelScene::m_pageview->getCurrentPageIndex(), 0) << "the map page stays";
        EXPECT_NEAR(board->getWorldBoundingBox().midX(), 360, 0.5) << "still in the middle of the screen";
        tapNode(board->getChildByName(arena ? "Button_close" : "Button_continue"));
        stepFrames(1);
        EXPECT_FALSE(LevelScene::rewarding);
    }
}

}  // namespace
