#include <gtest/gtest.h>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "board/road_test.h"
#include "engine/log.h"
#include "engine/ui_button.h"

namespace {

using TutorialPackTest = roadtest::RoadTest;

// The two target cells of the step now showing, in scan order; false when there are not two.
bool targetPair(GameKernel* k, int& c1, int& r1, int& c2, int& r2) {
    int found = 0;
    for (int r = 0; r < k->rows; ++r) {
        for (int c = 0; c < k->cols; ++c) {
            if (k->gradeMarks[c][r][k->tutorialStep] < 2) continue;
            (found == 0 ? c1 : c2) = c;
            (found == 0 ? r1 : r2) = r;
            ++found;
        }
    }
    return found == 2;
}

// The swap a board step shows makes a match on the pack's board: it spends a move and takes the
// overlay down (level 31 shows its second step after that turn and it is played too).
TEST_F(TutorialPackTest, EachBoardStepOfThePackIsAMatchingSwap) {
    for (int level : {1, 2, 3, 4, 7, 16, 31, 41, 51}) {
        SCOPED_TRACE(level);
        GameKernel* k = loadPack(level);
        ASSERT_NE(k, nullptr);
        stepSeconds(kIntroSeconds);
        for (int step = 1; step <= (level == 31 ? 2 : 1); ++step) {
            ASSERT_TRUE(waitForInput(k, 10));
            if (step == 2 && k->tutorialStep != 2) {
                // The first turn's throws changed the second step's pair: the step is left out
                // rather than lock the board on a swap that makes no match.
                EXPECT_TRUE(eng::Log::containsSubstring("its swap makes no match now"));
                EXPECT_FALSE(k->isGrade);
                break;
            }
            ASSERT_TRUE(k->isGrade) << "step " << step;
            ASSERT_EQ(k->tutorialStep, step);
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            ASSERT_TRUE(targetPair(k, c1, r1, c2, r2));
            const int before = k->moves;
            dragCells(k, c2, r2, c1, r1);
            ASSERT_TRUE(waitForInput(k, 10));
            EXPECT_EQ(k->moves, before - 1) << "step " << step;
            if (step == 1 && level != 31) {
                EXPECT_FALSE(k->isGrade);
            }
        }
    }
}

// Levels 8, 13 and 25 on a fresh player: the unlock, the tool step, the press that shows step 2
// over the pack's marked piece, and the tool used there.
TEST_F(TutorialPackTest, EachToolIntroductionOfThePackEndsInTheToolsUse) {
    struct Case {
        int level, tool;
    };
    for (Case c : {Case{8, 0}, Case{13, 1}, Case{25, 2}}) {
        SCOPED_TRACE(c.level);
        PropSystem* wallet = PropSystem::getInstance();
        wallet->tool1 = wallet->tool2 = wallet->tool3 = -1;
        GameKernel* k = loadPack(c.level);
        ASSERT_NE(k, nullptr);
        stepSeconds(kIntroSeconds + 3.3);
        ASSERT_TRUE(k->canTouch);
        EXPECT_EQ(k->toolCounts[c.tool], 3);
        ASSERT_NE(k->getChildByName("grade_clip"), nullptr);
        tapNode(k->toolButtons[c.tool]);
        ASSERT_EQ(k->selectedTool, c.tool);
        ASSERT_TRUE(k->isGrade);
        int col = -1, row = -1;
        for (int r = 0; r < k->rows; ++r)
            for (int cc = 0; cc < k->cols; ++cc)
                if (k->gradeMarks[cc][r][2] >= 2) col = cc, row = r;
        ASSERT_GE(col, 0);
        const eng::Vec2 at = k->boardNode->convertToWorldSpace(k->getPoint(col, row));
        tap(at.x, at.y);
        EXPECT_EQ(k->toolCounts[c.tool], 2);
        EXPECT_FALSE(k->isGrade);
        EXPECT_TRUE(waitForInput(k, 10));
    }
}

}  // namespace
