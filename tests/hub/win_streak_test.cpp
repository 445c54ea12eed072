/*
 * Checks the win streak popup: the stage it shows for the stored streak, the rise from the streak
 * shown last time, its closing and the button that opens it. Two settings drive it, the current
 * streak and the one already shown; open() writes both before the popup is created, and the popup
 * then stores the current one as shown while the rise still has to run. Bar, arrow and medal are
 * read after stepping the time.
 */
#include <gtest/gtest.h>

#include "engine/skeleton.h"
#include "engine/ui_loading_bar.h"
#include "hub/HubConstants.h"
#include "hub/LianShengLyaer.h"
#include "hub_test.h"
#include "levelplay/LevelPopups.h"

namespace {

class WinStreakPopupTest : public hubtest::HubTest {
protected:
    LianShengLyaer* open(int streak, int shown) {
        settings::set(settings::kLianshengLevel, streak);
        settings::set(settings::kLianshengNowLevel, shown);
        LevelScene* home = openIdleHub();
        LianShengLyaer* popup = LianShengLyaer::create();
        home->addChild(popup, hub::kPopupZOrder, hub::kQuestTag);
        return popup;
    }
    static eng::Node* bg(LianShengLyaer* popup) { return levelpopup::find<eng::Node>(popup, "bg"); }
    static bool shown(LianShengLyaer* popup, const char* name) { return bg(popup)->getChildByName(name)->isVisible(); }
};

TEST_F(WinStreakPopupTest, EachStageShowsItsTrackAndARiseIsShownOnce) {
    struct Case {
        int streak, shown;
        int barAtStart, barAtEnd;
        const char* label;  // shown at the end
        const char* slotHidden;
        int stored;
        bool track;
    };
    // Streaks 1, 2 and 3 stand for the stages at 0, 50 and 100 on the bar. From 2 to 3 it runs
    // from 50 to 100; 5 after 5 has no rise and stays at 100. Streak 0 shows neither track nor
    // medal.
    const Case cases[] = {
        {0, 0, 0, 0, nullptr, nullptr, 0, false},
        {1, 0, 0, 0, "xia", "jiangpai1", 1, true},
        {2, 1, 0, 50, "zhong", "jiangpai2", 2, true},
        {3, 2, 50, 100, "shang", "jiangpai3", 3, true},
        {5, 5, 100, 100, "shang", "jiangpai3", 5, true},
        {5, 2, 50, 50, "zhong", "jiangpai2", 5, true},
        // A rise never shown starts at stage 1.
        {2, 0, 0, 50, "zhong", "jiangpai2", 2, true},
        {5, 0, 0, 100, "shang", "jiangpai3", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "streak " << c.streak << ", shown " << c.shown);
        LianShengLyaer* popup = open(c.streak, c.shown);
        // Read before time is stepped, so a popup closed during the rise does not show it again.
        EXPECT_EQ(settings::get(settings::kLianshengNowLevel), c.stored) << "stored at once";
        EXPECT_EQ(popup->getBarPercent(), c.barAtStart);
        stepSeconds(3.5);
        EXPECT_EQ(shown(popup, "LoadingBar"), c.track);
        EXPECT_EQ(shown(popup, "jingdu"), c.track);
        EXPECT_EQ(popup->getBarPercent(), c.barAtEnd);
        auto* bar = bg(popup)->getChildByName<eng::ui::LoadingBar>("LoadingBar");
        if (c.streak > 1) {
            EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(c.barAtEnd));
        }
        EXPECT_EQ(popup->getMedal()->isVisible(), c.label != nullptr);
        // Streak 0 has no label or slot name, and the lookups below need both.
        if (!c.label) continue;
        EXPECT_TRUE(shown(popup, c.label));
        EXPECT_FALSE(shown(popup, c.slotHidden));
        EXPECT_EQ(popup->getMedal()->getPosition(), bg(popup)->getChildByName(c.slotHidden)->getPosition());
        EXPECT_FLOAT_EQ(popup->getMedal()->getScale(), 1.0f);
    }
}

TEST_F(WinStreakPopupTest, TheArrowRisesWithTheStage) {
    LianShengLyaer* popup = open(3, 2);
    eng::Node* arrow = bg(popup)->getChildByName("jiantou");
    const float base = 260;  // its place in the layout
    // Stage 2 lies 190 above the layout's place and stage 3 twice that, so the arrow climbs from
    // 450 to 640.
    EXPECT_FLOAT_EQ(arrow->getPositionY(), base + 190);
    stepSeconds(2);
    EXPECT_FLOAT_EQ(arrow->getPositionY(), base + 380);
}

TEST_F(WinStreakPopupTest, TheBarRisesByAFifthOfWhatIsLeftAndStopsAtItsTarget) {
    LianShengLyaer* popup = open(3, 2);
    stepSeconds(1.02);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        stepSeconds(0.05);
        if (seen.empty() || seen.back() != popup->getBarPercent()) seen.push_back(popup->getBarPercent());
    }
    ASSERT_GE(seen.size(), 3u);
    // 50 + (100 - 50) / 5 = 60, then 60 + (100 - 60) / 5 = 68. Fifths alone only approach the
    // target, so the last value checks that the bar still ends on 100.
    EXPECT_EQ(seen[0], 60);
    EXPECT_EQ(seen[1], 68);
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(WinStreakPopupTest, ItsButtonsCloseItUnlessARewardRuns) {
    for (const char* name : {"Button_x", "Button_get"}) {
        SCOPED_TRACE(name);
        LianShengLyaer* popup = open(1, 1);
        stepSeconds(1);
        eng::Node* button = bg(popup)->getChildByName(name);
        // A raised flag blocks the tap; once it is down, the same button closes the popup and
        // holds the flag up itself until the popup has gone.
        LevelScene::rewarding = true;
        tapNode(button);
        stepSeconds(0.5);
        EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kQuestTag), popup);
        LevelScene::rewarding = false;
        tapNode(button);
        EXPECT_TRUE(LevelScene::rewarding);
        stepSeconds(0.4);
        EXPECT_EQ(LevelScene::myLevelScene->getChildByTag(hub::kQuestTag), nullptr);
        EXPECT_FALSE(LevelScene::rewarding);
    }
}

TEST_F(WinStreakPopupTest, TheStreakButtonOpensIt) {
    settings::set(settings::kLianshengLevel, 2);
    DataManager::getInstance()->setMaxLv(0, 60);
    hubtest::passFirstTimeSteps();
    LevelScene* home = openIdleHub();
    // Empties the calls made while the hub opened, so the one counted below comes from the tap.
    test::drainHostCalls();
    tapNode(mapButton("Button_ls"));
    stepFrames(1);
    ASSERT_NE(dynamic_cast<LianShengLyaer*>(home->getChildByTag(hub::kQuestTag)), nullptr);
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "UMUserAgent(bonus,lianshengshow)").size(), 1u);
}

}  // namespace
