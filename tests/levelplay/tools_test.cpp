/*
 * Checks the three in-level tools: how the bar shows them, how one is selected or cancelled, what
 * it does to a cell and when it is paid for. Each test loads a small board through play(), which
 * sets the wallet and the unlock settings and waits out the intro. A use then goes from a press on
 * the bar to a tap on a cell, and input stays off until the turn ends. Tool index 0 is the spoon
 * and 1 the hammer.
 */
#include <gtest/gtest.h>

#include <array>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "jni/stand_ins.h"
#include "levelplay/PropLayer.h"
#include "levelplay_test.h"

namespace {

class ToolsTest : public leveltest::LevelPlayTest {
protected:
    // A level past the tutorials with the wallet's tools; a count of -1 leaves the tool locked.
    GameKernel* play(const std::vector<std::string>& tokens, std::array<int, 3> counts = {2, 2, 2}, int number = 30) {
        // Wallet and unlock settings are written before the level loads, so that the bar is built
        // from them. Both have to agree: a count of 0 is unlocked but empty, and only a negative
        // one is locked.
        PropSystem* wallet = PropSystem::getInstance();
        int* live[3] = {&wallet->tool1, &wallet->tool2, &wallet->tool3};
        for (int i = 0; i < 3; ++i) {
            settings::set(settings::kGradeTool[i], counts[i] >= 0);
            *live[i] = counts[i];
        }
        GameKernel* k = loadText(leveltest::tokenLevel(tokens, "13:30"), number);
        if (!k) return nullptr;
        // The level takes input once the intro is over. The calls made up to then are drained so
        // that they do not mix with the test's own.
        stepSeconds(leveltest::kIntroSeconds);
        test::drainHostCalls();
        return k;
    }
    // Goes through the board node's own transform, so the tap hits the cell wherever the board is
    // placed and however it is scaled.
    void tapCell(GameKernel* k, int c, int r) {
        const eng::Vec2 at = k->boardNode->convertToWorldSpace(k->getPoint(c, r));
        tap(at.x, at.y);
    }
    static int wallet(int tool) {
        const PropSystem* w = PropSystem::getInstance();
        return tool == 0 ? w->tool1 : tool == 1 ? w->tool2 : w->tool3;
    }
};

// One move: (2, 2) and (3, 2) swapped line up three 5s.
const std::vector<std::string> kBoard{"1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 5 3", "5 1 2 3 4"};

// The counts -1, 0 and 3 give one tool in each state: locked and untouchable, empty with the plus
// picture and no number, and filled with its number.
TEST_F(ToolsTest, TheBarShowsALockThePlusBadgeOrTheCount) {
    GameKernel* k = play(kBoard, {-1, 0, 3});
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->toolCountBgs[0], nullptr);
    EXPECT_FALSE(k->toolCountBgs[0]->isVisible());
    EXPECT_FALSE(k->toolButtons[0]->isTouchEnabled());
    auto* lock = dynamic_cast<eng::Label*>(k->toolCountBgs[0]->getChildByName("suo_level"));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getString(), "Lv.8");
    EXPECT_EQ(k->toolCountBgs[1]->getPicturePath(), "game/tool_add.png");
    EXPECT_EQ(k->toolCountLabels[1]->getString(), "");
    EXPECT_EQ(k->toolCountBgs[2]->getPicturePath(), "game/tool_yuan.png");
    EXPECT_EQ(k->toolCountLabels[2]->getString(), "3");
}

// While a tool is selected its button is raised to 103, the pause button is off and the move
// hint's timer is stopped. Cancelling has to undo all of it, or the level would go on without
// pause and hints.
TEST_F(ToolsTest, PressingSelectsAndASecondPressOnlyCancels) {
    GameKernel* k = play(kBoard);
    ASSERT_NE(k, nullptr);
    tapNode(k->toolButtons[1]);
    EXPECT_EQ(k->selectedTool, 1);
    EXPECT_NE(k->toolMask, nullptr);
    EXPECT_FALSE(k->pauseButton->isTouchEnabled());
    EXPECT_FALSE(k->isScheduled("showTip"));
    EXPECT_EQ(k->toolButtons[1]->getLocalZOrder(), 103);
    // Presses a different tool on purpose: that must not switch the selection to tool 0, only end
    // it.
    tapNode(k->toolButtons[0]);
    stepSeconds(0.05);
    EXPECT_EQ(k->selectedTool, -1) << "the second press only cancels";
    EXPECT_EQ(k->toolButtons[1]->getLocalZOrder(), 0);
    EXPECT_TRUE(k->pauseButton->isTouchEnabled());
    EXPECT_TRUE(k->isScheduled("showTip"));
    EXPECT_EQ(k->getChildByName("tool_snow"), nullptr);
    EXPECT_EQ(wallet(1), 2) << "nothing spent";
}

TEST_F(ToolsTest, AToolAtZeroOpensTheShopAndABuyCountsUpAndSelects) {
    GameKernel* k = play(kBoard, {0, 2, 2});
    ASSERT_NE(k, nullptr);
    tapNode(k->toolButtons[0]);
    EXPECT_EQ(k->selectedTool, -1);
    PropLayer* shop = nullptr;
    for (eng::Node* n : k->getChildren())
        if (auto* p = dynamic_cast<PropLayer*>(n)) shop = p;
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 200);
    EXPECT_TRUE(eng::Log::contains("go to buy tools"));
    PropSystem::getInstance()->coin = 1000;
    // Buys without a tap on the shop. The wallet rises at once, but the bar takes the new count
    // over on the next frame, which is why a frame is stepped before its checks.
    shop->buy();
    EXPECT_EQ(wallet(0), 1);
    stepFrames(1);
    EXPECT_EQ(k->toolCounts[0], 1);
    EXPECT_EQ(k->toolCountLabels[0]->getString(), "1");
    EXPECT_EQ(k->toolCountBgs[0]->getPicturePath(), "game/tool_yuan.png");
    EXPECT_EQ(k->selectedTool, 0) << "the bought tool is selected";
    // Further frames must not count the same purchase again.
    stepFrames(5);
    EXPECT_EQ(k->toolCounts[0], 1) << "one step per purchase";
}

// What a tool marks on each kind of cell, the spoon's copy and the counts spent and saved.
TEST_F(ToolsTest, EachToolOnEachKindOfCell) {
    struct Case {
        const char* name;
        int tool;
        std::vector<std::string> board;
        int col, row;
        std::vector<std::string> marked;  // match statuses (1 idle, 3 clearing) when the tool has marked
        std::vector<std::string> hits;    // obstacle hits then
        const char* copy;                 // the spoon's copy picture, "" for none
        int flyState;
    };
    // Each board has one move, at the right edge, so the level start hands it over as it is.
    const Case cases[] = {
        {"spoon_plain", 0, {"1 2 1", "2 3 1", "3 1 2"}, 1, 1, {"111", "131", "111"}, {"111", "111", "111"}, "box/box3.png", 2},
        {"spoon_stripe", 0, {"1 2 1", "2 31 1", "3 1 2"}, 1, 1, {"111", "131", "111"}, {"111", "111", "111"}, "box/box_heng3.png", 1},
        {"spoon_caged", 0, {"1 2 1", "2 3+cage_11 1", "3 1 2"}, 1, 1, {"111", "131", "111"}, {"111", "111", "111"}, "", 0},
        {"spoon_bubble", 0, {"1 2 1", "2 3+paopao_1 1", "3 1 2"}, 1, 1, {"111", "111", "111"}, {"111", "131", "111"}, "box/paopao_11.png", 2},
        {"spoon_obstacle", 0, {"1 2 1", "2 obstacle_51 1", "3 1 2"}, 1, 1, {"111", "111", "111"}, {"111", "131", "111"}, "box/obstacle_51.png", 2},
        {"hammer_plain", 1, {"1 2 1", "2 3 1", "3 1 2"}, 1, 1, {"131", "333", "131"}, {"111", "111", "111"}, "", 0},
    };
    // Plain and caged pieces are marked through their match status, while bubbles and obstacles
    // take a hit and keep status 1. The spoon touches the tapped cell only; the hammer marks a
    // cross, so the rows read 131, 333, 131. The caged piece is marked, yet the spoon makes no
    // copy of it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameKernel* k = play(c.board);
        ASSERT_NE(k, nullptr);
        tapNode(k->toolButtons[c.tool]);
        tapCell(k, c.col, c.row);
        // Spent and saved with the tap, before the tool's animation, so leaving during the
        // animation cannot give the tool back.
        EXPECT_EQ(k->toolCounts[c.tool], 1);
        EXPECT_EQ(wallet(c.tool), 1);
        const PropSystem* w = PropSystem::getInstance();
        EXPECT_EQ(c.tool == 0 ? w->savedTool1 : w->savedTool2, 1) << "saved at once";
        // Looks at the board after the tool has marked its cells and before they are cleared. The
        // spoon is sampled at 0.9 second and the hammer at 1.05, so a change to either animation's
        // timing has to be matched here.
        stepSeconds(c.tool == 0 ? 0.9 : 1.05);
        EXPECT_EQ(boardtest::statusRows(k), c.marked);
        EXPECT_EQ(boardtest::hitRows(k), c.hits);
        if (c.tool == 0) {
            auto* copy = dynamic_cast<eng::Sprite*>(k->boardNode->getChildByName("sp_fly_boy"));
            EXPECT_EQ(copy ? copy->getPicturePath() : std::string(), c.copy);
            EXPECT_EQ(k->spoonFlyState, c.flyState);
        }
        // A refill that leaves no move on so small a board is reshuffled before the hand-over.
        for (int f = 0; f < 15 * 60 && !k->canTouch; ++f) stepFrames(1);
        EXPECT_TRUE(k->canTouch) << "the turn ends";
        EXPECT_EQ(k->selectedTool, -1);
        // The cell may be empty by now. A piece that stands there must be visible, as the spoon's
        // flying copy is only a substitute for the time of the flight.
        if (BaseBox* b = k->boxes[c.col][c.row]) {
            EXPECT_TRUE(b->isVisible());
        }
    }
}

// The clear step must not depend on the spoon's animation being available. If it did, input would
// stay locked after the tap.
TEST_F(ToolsTest, WithoutTheSpoonSkeletonTheSpoonStillClearsAndInputComesBack) {
    GameKernel* k = play(kBoard);
    ASSERT_NE(k, nullptr);
    // Makes sure the skeleton really is absent; with it loaded the test would prove nothing.
    ASSERT_EQ(board::services::skeletonData("shaozi"), nullptr);
    tapNode(k->toolButtons[0]);
    tapCell(k, 2, 2);
    EXPECT_FALSE(k->canTouch);
    stepSeconds(1.7);
    // The tapped cell is idle again after 1.7 seconds, so its clearing has come and gone.
    EXPECT_EQ(k->matchStatus[2][2], 1) << "the clear step ran";
    stepSeconds(5);
    EXPECT_TRUE(k->canTouch);
}

// Starts with a single spoon. The badge and the empty label must appear with the tap and not wait
// for the turn to end.
TEST_F(ToolsTest, TheLastSpoonLeavesThePlusBadge) {
    GameKernel* k = play(kBoard, {1, 0, 0});
    ASSERT_NE(k, nullptr);
    tapNode(k->toolButtons[0]);
    tapCell(k, 0, 0);
    EXPECT_EQ(k->toolCounts[0], 0);
    EXPECT_EQ(k->toolCountBgs[0]->getPicturePath(), "game/tool_add.png");
    EXPECT_EQ(k->toolCountLabels[0]->getString(), "");
}

// The hint needs exactly 4 moves left: level 20 with two spoons points at 4 and not at 5. An empty
// tool is passed over on level 20 but pointed at on level 10, and level 7 gets no hint even with
// three of each. On level 40 the locked tools are skipped and the third is chosen.
TEST_F(ToolsTest, TheToolHintPointsOnlyAtFourMoves) {
    struct Case {
        int level;
        std::array<int, 3> counts;
        int moves;
        int pointed;  // -1 none
    };
    for (Case c : {Case{20, {0, -1, -1}, 4, -1}, Case{20, {2, -1, -1}, 4, 0}, Case{20, {2, -1, -1}, 5, -1},
                   Case{10, {0, -1, -1}, 4, 0}, Case{7, {3, 3, 3}, 4, -1}, Case{40, {-1, -1, 1}, 4, 2}}) {
        SCOPED_TRACE(c.level);
        GameKernel* k = play(kBoard, c.counts, c.level);
        ASSERT_NE(k, nullptr);
        // Sets the moves and calls the hint directly, which saves playing the level down to that
        // point.
        k->moves = c.moves;
        k->showToolTip();
        EXPECT_EQ(k->getChildByName("grade_cicle") != nullptr, c.pointed >= 0);
        // A running action marks the button the hint points at, so this also checks that the other
        // two stay still.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(k->toolButtons[i]->getNumberOfRunningActions() > 0, i == c.pointed) << i;
    }
}

}  // namespace
