/*
 * Follows the arena screen from opening to prize: what it shows for a given track, how its buttons
 * behave, and how a milestone is paid. The tests open the screen at a chosen highest level, with
 * or without a fresh win, and step a simulated clock through the prize sequence, which takes 6.6 s
 * until the skip is armed. Payment belongs to a stored mark, so it has to happen once even when
 * the process is killed between the win and the grant. LevelScene::rewarding is a static shared
 * with the hub, so loops that show prizes clear it before opening the next screen.
 */
#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "app/PropSystem.h"
#include "arena/ArenaConstants.h"
#include "arena/CarnivalWinLayer.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/skeleton.h"
#include "engine/ui_image.h"
#include "levelplay/PlayLayer.h"
#include "arena_test.h"
#include "support/child_process.h"

namespace {

using arenatest::ArenaTest;

// From the screen's opening: 1 s to the sequence, 2 s to the ball, 2.3 s of flight, 1.3 s of pop-in.
constexpr double kToArmed = 1.0 + 2.0 + 2.3 + 1.3;
// Thirteen steps of 0.1 s and one more, 1.4 s in all: the time to wait after a skip until the next
// milestone is on show.
constexpr double kBounce = 0.1 * 13 + 0.1;

// The expected prize of one milestone: coins plus a single kind of item. For level/aixin2.png the
// count is a time in seconds, not a number of pieces: 3600 there ends up in LifeSystem::timeOver.
struct Prize {
    int coins;
    const char* picture;
    int count;
};
// The pack's "renwu.xml", by milestone.
constexpr Prize kPrizes[] = {{100, "play/out_tool1.png", 1}, {150, "play/tool_1.png", 2},
                             {200, "play/out_tool2.png", 2}, {300, "play/tool_2.png", 3},
                             {400, "level/aixin2.png", 3600}, {600, "play/out_tool3.png", 3},
                             {800, "play/tool_3.png", 5},     {1000, "level/aixin2.png", 7200}};

TEST_F(ArenaTest, TheScreenShowsTheTrackTheNextMilestoneAndItsPrize) {
    // maxLevel is the next level to play, so maxLevel - 1 levels are won. At 8 without a fresh win
    // the screen looks ahead: 7 of 10, 70 percent. At 8 after a win, level 7 is the milestone just
    // reached, so it still shows level 7, a full 7/7 and the prize. At 6 after a win, level 5 is
    // no milestone and the bar shows 5/7. Past the last milestone the stage falls back to 0, and
    // the 50/3 bar is held at 100 percent.
    struct Case {
        int maxLevel;
        bool playNext;
        const char* label;
        int stage;
        const char* bar;
        float percent;
        bool prize;
    } cases[] = {
        {1, false, "l     1", 0, "0/3", 0.0f, false},    {6, true, "l     6", 1, "5/7", 500.0f / 7, false},
        {8, false, "l     8", 2, "7/10", 70.0f, false},  {4, true, "l     3", 0, "3/3", 100.0f, true},
        {8, true, "l     7", 1, "7/7", 100.0f, true},    {11, true, "l     10", 2, "10/10", 100.0f, true},
        {16, true, "l     15", 3, "15/15", 100.0f, true}, {21, true, "l     20", 4, "20/20", 100.0f, true},
        {31, true, "l     30", 5, "30/30", 100.0f, true}, {41, true, "l     40", 6, "40/40", 100.0f, true},
        {51, true, "l     50", 7, "50/50", 100.0f, true}, {51, false, "l     51", 0, "50/3", 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "arena maximum " << c.maxLevel << (c.playNext ? " after a win" : ""));
        // A case with a prize leaves this flag set, as no time passes here to finish the payment;
        // the next case would inherit it.
        LevelScene::rewarding = false;
        Carnival* arena = openArena(c.maxLevel, c.playNext);
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(GameScene::g_sceneType, 1);
        EXPECT_EQ(Carnival::myCarnival, arena);
        EXPECT_EQ(arena->getStageIndex(), c.stage);
        EXPECT_EQ(levelLabel(), c.label);
        EXPECT_EQ(textOf("LoadingBar_1"), c.bar);
        EXPECT_NEAR(widget<eng::ui::LoadingBar>("LoadingBar_1")->getPercent(), c.percent, 0.01f);
        const Prize& p = kPrizes[c.stage];
        EXPECT_EQ(textOf("coin"), "x" + std::to_string(p.coins));
        EXPECT_EQ(widget<eng::ui::ImageView>("daoju")->getPicturePath(), p.picture);
        EXPECT_EQ(textOf("daoju"), "x" + std::to_string(p.count));
        EXPECT_EQ(LevelScene::rewarding, c.prize);
        if (c.prize) {
            EXPECT_FALSE(Carnival::m_playNext) << "a prize clears the fresh-win flag";
        } else {
            EXPECT_EQ(Carnival::m_playNext, c.playNext) << "only play clears it";
        }
    }
}

TEST_F(ArenaTest, PlayOpensTheLevelStartForTheNextArenaLevelAndBackLeavesForTheHub) {
    openArena(6, true);
    tapNode(widget<eng::ui::Button>("Button_2"));
    // The level to play is the arena maximum itself, the first one not yet won.
    EXPECT_EQ(Carnival::g_curLevel, 6);
    EXPECT_FALSE(Carnival::m_playNext);
    // The start popup is found by its tag, and its z order of 500 is part of what is checked.
    eng::Node* start = screen<Carnival>()->getChildByTag(10000);
    ASSERT_NE(dynamic_cast<PlayLayer*>(start), nullptr);
    EXPECT_EQ(start->getLocalZOrder(), 500);

    openArena(6, false);
    tapNode(widget<eng::ui::Button>("Button_1"));
    stepSeconds(1.5);
    EXPECT_NE(screen<LevelScene>(), nullptr);
}

TEST_F(ArenaTest, BothButtonsWaitWhileAPrizeIsShown) {
    openArena(8, true);
    // Half a second before the skip is armed, so the prize is still running when both buttons are
    // tapped.
    stepSeconds(kToArmed - 0.5);
    tapNode(widget<eng::ui::Button>("Button_2"));
    tapNode(widget<eng::ui::Button>("Button_1"));
    EXPECT_EQ(screen<Carnival>()->getChildByTag(10000), nullptr);
    // As long as the hub needs to appear after an accepted back tap in the test above, so a tap
    // that got through would show here.
    stepSeconds(1.5);
    EXPECT_NE(screen<Carnival>(), nullptr);
}

TEST_F(ArenaTest, EachMilestonePaysItsPrizeOnceThenTheSkipShowsTheNext) {
    for (int i = 0; i < carnival::kMilestones; ++i) {
        const int milestone = carnival::kMilestoneLevels[static_cast<std::size_t>(i)];
        SCOPED_TRACE(testing::Message() << "milestone " << milestone);
        LevelScene::rewarding = false;
        PropSystem* wallet = PropSystem::getInstance();
        // The wallet keeps filling from one milestone to the next, so payments are measured from
        // the amount at the start of the round.
        const int coins = wallet->coin;
        // A maximum one above the milestone, together with the fresh-win flag, is the state right
        // after winning it.
        openArena(milestone + 1, true);
        // Stops 0.2 s short of the armed skip: the items are already there but still popping in,
        // and a tap must not remove them yet.
        stepSeconds(kToArmed - 0.2);
        EXPECT_EQ(widget("reward_0") != nullptr, true);
        EXPECT_TRUE(LevelScene::rewarding);
        ASSERT_NE(widget(Carnival::kBallName), nullptr);
        const float ballX = widget(Carnival::kBallName)->getPositionX();
        EXPECT_FLOAT_EQ(widget("reward_0")->getPositionX(), ballX - 100) << "the items stand either side of the ball";
        EXPECT_FLOAT_EQ(widget("reward_1")->getPositionX(), ballX + 100);
        tapNode(widget(Carnival::kOverlayName));
        EXPECT_NE(widget(Carnival::kOverlayName), nullptr) << "a tap before the pop-in has ended does nothing";
        // Crosses the 6.6 s mark by 0.1 s. From here on the coins are in the wallet, the stored
        // mark is cleared and the screen is free again.
        stepSeconds(0.3);
        EXPECT_EQ(wallet->coin, coins + kPrizes[i].coins);
        EXPECT_EQ(settings::get(carnival::kPrizePending), 0);
        EXPECT_FALSE(LevelScene::rewarding);
        eng::Node* first = widget("reward_0");
        eng::Node* second = widget("reward_1");
        ASSERT_TRUE(first && second);
        EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), 200.0f);
        EXPECT_TRUE(widget(Carnival::kPromptName)->isVisible());

        // The same tap that was ignored above now works: the items go, and the screen moves on to
        // the next milestone.
        tapNode(widget(Carnival::kOverlayName));
        EXPECT_EQ(widget("reward_0"), nullptr);
        stepSeconds(0.3 + kBounce);
        if (i + 1 == carnival::kMilestones) {
            stepSeconds(1.5);
            EXPECT_NE(screen<LevelScene>(), nullptr) << "after the last milestone the hub comes";
        } else {
            // After milestone 3 the bar reads 3/7 and the label shows level 4, with the coins of
            // the second prize beside them.
            const int next = carnival::kMilestoneLevels[static_cast<std::size_t>(i + 1)];
            EXPECT_EQ(textOf("coin"), "x" + std::to_string(kPrizes[i + 1].coins));
            EXPECT_EQ(textOf("LoadingBar_1"), std::to_string(milestone) + "/" + std::to_string(next));
            EXPECT_EQ(levelLabel(), "l     " + std::to_string(milestone + 1));
            EXPECT_FALSE(LevelScene::rewarding);
            EXPECT_TRUE(widget<eng::ui::Button>("Button_2")->isTouchEnabled());
        }
        // The same track opened again without a fresh win: with the mark cleared, the whole
        // sequence time may pass and nothing more is paid.
        openArena(milestone + 1, false);
        stepSeconds(kToArmed);
        EXPECT_EQ(widget("reward_0"), nullptr) << "no second payment";
        EXPECT_EQ(wallet->coin, coins + kPrizes[i].coins);
    }
}

TEST_F(ArenaTest, ThePrizeItemsReachTheirStores) {
    PropSystem* wallet = PropSystem::getInstance();
    // A locked booster is stored as -1. Adding the prize of 1 to that would give 0, so the test
    // insists on 1.
    ASSERT_EQ(wallet->outTool1, -1) << "still locked";
    openArena(4, true);
    stepSeconds(kToArmed);
    EXPECT_EQ(wallet->outTool1, 1) << "a locked booster receives exactly the count";
    EXPECT_EQ(DataManager::getInstance()->getMoney(), wallet->coin) << "saved at once";

    LevelScene::rewarding = false;
    LifeSystem* lives = LifeSystem::getInstance();
    // A maximum of 21 means level 20 was just won, whose item is 3600 s of unlimited lives;
    // isTimeOne turns false while they run.
    openArena(21, true);
    stepSeconds(kToArmed);
    EXPECT_FALSE(lives->isTimeOne);
    EXPECT_EQ(lives->timeOver, 3600);

    // The store is a pointer to a PropSystem member, so one loop can check different tools. A
    // maximum of 16 pays for level 15 and one of 41 for level 40.
    struct Case {
        int arenaLevel;
        int32_t PropSystem::*store;
        int count;
    };
    for (Case c : {Case{16, &PropSystem::tool2, 3}, Case{41, &PropSystem::tool3, 5}}) {
        SCOPED_TRACE(c.arenaLevel);
        LevelScene::rewarding = false;
        // The stores start from 0, so the sum of the three shows whether a wrong one received
        // something too.
        wallet->tool1 = wallet->tool2 = wallet->tool3 = 0;
        openArena(c.arenaLevel, true);
        stepSeconds(kToArmed);
        EXPECT_EQ(wallet->*c.store, c.count);
        EXPECT_EQ(wallet->tool1 + wallet->tool2 + wallet->tool3, c.count) << "no other store receives it";
    }
}

TEST_F(ArenaTest, TheScreenWorksWithoutTheJarSkeleton) {
    director().reset();
    // After the reset only the saved data is initialised, without the fixture's prepare(), and the
    // screen then has no jar node. The prize sequence must run on its own clock and still pay the
    // 100 coins of level 3.
    DataManager::getInstance()->init();
    openArena(4, true);
    EXPECT_EQ(widget(Carnival::kJarName), nullptr);
    const int coins = PropSystem::getInstance()->coin;
    stepSeconds(kToArmed);
    EXPECT_EQ(PropSystem::getInstance()->coin, coins + 100);
}

TEST_F(ArenaTest, TheJarPlaysThroughTheSequence) {
    openArena(4, true);
    auto* jar = widget<eng::SkeletonAnimation>(Carnival::kJarName);
    ASSERT_NE(jar, nullptr);
    EXPECT_EQ(jar->getCurrentAnimation(0), "animation");
    EXPECT_FLOAT_EQ(jar->getMix("animation1", "animation2"), 0.1f);
    // Just past the 1 s mark where the sequence begins; 2 s later, when the ball is due, the jar
    // returns to its first animation.
    stepSeconds(1.1);
    EXPECT_EQ(jar->getCurrentAnimation(0), "animation2");
    stepSeconds(2.0);
    EXPECT_EQ(jar->getCurrentAnimation(0), "animation");
}

TEST_F(ArenaTest, ANarrowWindowKeepsTheTopAndBottomAtTheEdges) {
    director().setDesignResolutionFixedHeight({720, 1280});
    director().setFrameSize({576, 1280});
    openArena(1, false);
    const float w = director().getVisibleSize().width;
    ASSERT_LT(w, 720.0f);
    // With a 576 by 1280 window w is 576 and the panel is scaled by 0.8, so it covers 1024 of the
    // 1280 units in height. The missing 256 leave 128 at each end, which is 160 in the panel's own
    // units: d is 160, the title moves up to 1330 and the button down to 20. The background is
    // scaled by 1.25 to cancel the panel's 0.8.
    const float d = (1 - w / 720) * 1280 * 720 / w * 0.5f;
    EXPECT_FLOAT_EQ(screen<Carnival>()->getPanel()->getParent()->getScale(), w / 720);
    EXPECT_FLOAT_EQ(widget("biaoti")->getPositionY(), 1170 + d);
    EXPECT_FLOAT_EQ(widget("Button_2")->getPositionY(), 180 - d);
    EXPECT_FLOAT_EQ(widget("background")->getScale(), 720 / w);
}

// A kill between the win and the grant keeps the prize; a kill after the grant never pays twice.
TEST_F(ArenaTest, AMilestonePrizeSurvivesAKillAndIsPaidOnce) {
    struct Case {
        const char* what;
        bool killAfterGrant;
    } cases[] = {{"killed on the win popup", false}, {"killed after the grant", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director().reset();
        prepare();
        // Level 7 is the second milestone, so this win owes 150 coins and moves the track to 8.
        DataManager::getInstance()->setMaxLv(1, 7);
        DataManager::getInstance()->saveData();
        const int coins = PropSystem::getInstance()->coin;
        // Writes the starting state to disk, so that it does not depend on the process that gets
        // killed.
        eng::SettingsStore::instance().flush();
        // The win, and in the second case also the grant, happens in a child process. Its memory
        // is lost with it, so the checks below can see only what had reached the disk by the kill.
        const bool killed = test::runAndKillChild([&](const test::KillPoint& killHere) {
            Carnival::g_curLevel = 7;
            CarnivalWinLayer* win = CarnivalWinLayer::create();
            win->setData(3, 9000);
            if (c.killAfterGrant) {
                openArena(8, true);
                stepSeconds(kToArmed);
            }
            killHere();
        });
        ASSERT_TRUE(killed);

        director().reset();  // a new process on the same folder
        prepare();
        EXPECT_EQ(DataManager::getInstance()->getMaxLv(1), 8);
        // The fresh-win flag lives in memory and is gone after the restart, so the prize has to be
        // found through its stored mark.
        EXPECT_FALSE(Carnival::m_playNext);
        runScene(Carnival::createScene());
        EXPECT_EQ(LevelScene::rewarding, !c.killAfterGrant);
        stepSeconds(kToArmed);
        EXPECT_EQ(widget("reward_0") != nullptr, !c.killAfterGrant);
        // The total is the same in both cases: either this run pays the 150 coins or the killed
        // child had already done so.
        EXPECT_EQ(PropSystem::getInstance()->coin, coins + 150);

        // A third start, with the mark cleared in both cases, must add nothing.
        director().reset();
        prepare();
        runScene(Carnival::createScene());
        stepSeconds(kToArmed);
        EXPECT_EQ(PropSystem::getInstance()->coin, coins + 150) << "paid once";
    }
}

TEST_F(ArenaTest, TheStaticsStartZero) {
    // The reset comes first because earlier tests in the same process may have left values in
    // these statics.
    director().reset();
    EXPECT_EQ(Carnival::myCarnival, nullptr);
    EXPECT_EQ(Carnival::g_curLevel, 0);
    EXPECT_FALSE(Carnival::m_playNext);
}

}  // namespace
