/*
 * Plays swaps, tool touches and idle ticks on small boards and checks the cells, moves, score and
 * timers the kernel is left with. A typical test loads a level, sends a drag or raw touches, lets
 * game time run, then reads the kernel's fields directly. An accepted swap turns canTouch off
 * until the board has settled. Cells are column then row with row 0 at the bottom, whereas picture
 * lists the top row first.
 */
#include <gtest/gtest.h>

#include "engine/skeleton.h"
#include "road_test.h"

namespace {

using roadtest::picture;
using SwapTest = roadtest::RoadTest;

// road_swap, rows top first:
//   1 2 3 4
//   2 3 1 4
//   1 1 2 3
// Swapping (2,1) down makes the bottom row 1 1 1; swapping (3,0) up matches nothing.

TEST_F(SwapTest, ASwapWithoutAMatchSwapsBackAndSpendsNoMove) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    const auto before = picture(k);
    BaseBox* low = k->boxes[3][0];
    BaseBox* high = k->boxes[3][1];
    // The bottom row becomes 1 1 2 4 and column 3 reads 4 3 4, so neither piece matches and both
    // must travel back.
    dragCells(k, 3, 0, 3, 1);
    EXPECT_FALSE(k->canTouch);
    EXPECT_EQ(k->boxes[3][0], high) << "the pieces exchange cells while they move";
    ASSERT_TRUE(waitForInput(k, 1.0));
    EXPECT_EQ(picture(k), before);
    EXPECT_EQ(k->boxes[3][0], low);
    EXPECT_EQ(low->row, 0);
    EXPECT_EQ(low->getPosition(), k->getPoint(3, 0));
    EXPECT_EQ(high->getPosition(), k->getPoint(3, 1));
    EXPECT_EQ(low->getLocalZOrder(), 5);
    EXPECT_EQ(k->moves, 20);
    EXPECT_EQ(k->score, 0);
    EXPECT_FALSE(eng::Log::containsSubstring("delay_time"));
    EXPECT_TRUE(k->isScheduled("showTip"));
    EXPECT_TRUE(k->isScheduled("updatedog"));
}

TEST_F(SwapTest, ASwapWithAMatchSpendsOneMoveClearsAndGivesInputBack) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    k->sugarBgDone = k->ranSeDone = k->ppBgDone = true;
    // The spawns fill columns 0 to 2. Clearing 1 1 1 drops those columns to give 2 3 2 3 and 1 2 3
    // 4, and the new top row is 5 1 5 beside the old 4. Nothing matches, so no cascade follows.
    scriptSpawns({5, 1, 5});
    dragCells(k, 2, 1, 2, 0);
    EXPECT_FALSE(k->canTouch);
    ASSERT_TRUE(waitForInput(k));
    EXPECT_EQ(k->moves, 19);
    // The move sets this flag and the belt step clears it, so it stays set on a level without a
    // belt.
    EXPECT_TRUE(k->beltStepDue);
    EXPECT_EQ(k->score, 3 * 20);
    EXPECT_EQ(picture(k), (std::vector<std::string>{"5154", "1234", "2323"}));
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    EXPECT_EQ(eng::Log::count("fill down to natch"), 1u);
    stepSeconds(1);  // the landing bounce outlasts the settle
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r) {
            ASSERT_NE(k->boxes[c][r], nullptr);
            EXPECT_EQ(k->boxes[c][r]->getPosition(), k->getPoint(c, r)) << c << "," << r;
            EXPECT_FALSE(k->boxes[c][r]->moving);
        }
}

TEST_F(SwapTest, WhenBothSwappedPiecesMatchBothMatchesClear) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    k->boxes[1][1]->setType(2, true);  // middle row 2 2 1 4: the piece coming up completes it
    dragCells(k, 2, 1, 2, 0);
    // No spawns are scripted, so the score is read early, when both rows of three are counted (6 x
    // 20 = 120) but no chance match among the refills is.
    stepSeconds(0.25);
    EXPECT_EQ(k->moves, 19);
    EXPECT_EQ(k->score, 6 * 20);
}

TEST_F(SwapTest, WhenBothSwappedPiecesMakeRowsOfFourEachBecomesItsOwnStripe) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    // Rows 2 2 1 2 over 1 1 2 1: the exchange in column 2 completes both rows of four.
    k->boxes[3][0]->setType(1, true);
    k->boxes[1][1]->setType(2, true);
    k->boxes[3][1]->setType(2, true);
    // Hold the pieces, not the cells: the swap exchanges what the two cells point to, and the
    // checks must tell the dragged piece from the other.
    BaseBox* first = k->boxes[2][1];
    BaseBox* second = k->boxes[2][0];
    dragCells(k, 2, 1, 2, 0);
    stepSeconds(0.25);
    EXPECT_EQ(k->moves, 19);
    EXPECT_EQ(k->boxes[2][0], first);
    EXPECT_EQ(k->boxes[2][1], second);
    EXPECT_EQ(first->special, 2) << "the dragged piece's row of four";
    EXPECT_EQ(second->special, 2) << "the other piece's row of four";
    // All eight pieces score, 160 in total, although two of them stay on the board as stripes.
    EXPECT_EQ(k->score, 8 * 20);
}

TEST_F(SwapTest, AMoveArmsTheGrowthOnlyOnALevelThatGrows) {
    for (bool grows : {false, true}) {
        SCOPED_TRACE(grows);
        GameKernel* k = load("swap");
        ASSERT_NE(k, nullptr);
        // The failed swap comes first and must leave growDue clear, so a flag seen after the
        // second swap can come only from the spent move.
        k->canGrow = grows;
        dragCells(k, 3, 0, 3, 1);
        ASSERT_TRUE(waitForInput(k, 1.0));
        EXPECT_FALSE(k->growDue) << "a swap back spends no move";
        dragCells(k, 2, 1, 2, 0);
        stepSeconds(0.25);
        EXPECT_EQ(k->moves, 19);
        EXPECT_EQ(k->growDue, grows);
    }
}

TEST_F(SwapTest, DragDistancesAndDirections) {
    struct Case {
        int dx, dy;
        bool swaps;
        eng::Vec2 swapCell;
    };
    // Each drag starts at (1,1). The longer axis picks the neighbour: (-7, 2) goes left to (0,1),
    // while (-7, -7) is a tie and goes down to (1,0).
    const Case cases[] = {
        {3, 3, false, {0, 0}},    // a tap leaves the level-start value
        {5, 3, false, {2, 1}},    // 4 or 5 points only record the neighbour
        {6, 0, true, {2, 1}},
        {0, -6, true, {1, 0}},
        {6, 6, true, {1, 2}},     // equal distances count as vertical
        {-7, -7, true, {1, 0}},
        {-7, 2, true, {0, 1}},
    };
    for (const Case& c : cases) {
        // A fresh level for each case, or the swap cell and input flag of one would carry into the
        // next.
        GameKernel* k = load("swap");
        ASSERT_NE(k, nullptr);
        const eng::Vec2 p = k->getPoint(1, 1);
        touchBegin(p.x, p.y);
        touchMove(p.x + c.dx, p.y + c.dy);
        EXPECT_EQ(k->swapCell, c.swapCell) << c.dx << "," << c.dy;
        EXPECT_EQ(k->canTouch, !c.swaps) << c.dx << "," << c.dy;
        EXPECT_EQ(k->isPicked, !c.swaps) << c.dx << "," << c.dy;
        touchEnd(p.x + c.dx, p.y + c.dy);
        EXPECT_EQ(k->pickedCell, eng::Vec2(-1, -1));
    }
}

TEST_F(SwapTest, ADragTowardsTheEdgeOrWhileInputIsOffDoesNothing) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    const auto before = picture(k);
    dragCells(k, 0, 0, 0, 0);
    const eng::Vec2 corner = k->getPoint(0, 0);
    // 40 points is long enough for a swap, but there is no column to the left of the corner cell.
    drag(corner, corner + eng::Vec2(-40, 0));
    EXPECT_TRUE(k->canTouch);
    k->canTouch = false;
    dragCells(k, 3, 0, 3, 1);
    stepSeconds(1.0);
    EXPECT_EQ(picture(k), before);
    EXPECT_EQ(k->moves, 20);
}

TEST_F(SwapTest, ACancelledTouchLeavesNoPickForALaterDrag) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    const eng::Vec2 p = k->getPoint(2, 1);
    touchBegin(p.x, p.y);
    touchCancel(p.x, p.y);
    // This would be the matching swap of (2,1) with (2,0) if the cancel had left the pick in
    // place.
    touchMove(p.x, p.y - 40);
    EXPECT_TRUE(k->canTouch) << "no swap from a cancelled pick";
    EXPECT_EQ(k->moves, 20);
}

TEST_F(SwapTest, DuringATutorialStepAnUnmarkedSwapMovesNothingAndKeepsThePick) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    k->isGrade = true;
    k->tutorialStep = 0;
    k->gradeMarks[2][1][0] = 2;  // (2,0) stays unmarked
    const eng::Vec2 p = k->getPoint(2, 1);
    touchBegin(p.x, p.y);
    touchMove(p.x, p.y - 40);
    EXPECT_TRUE(k->canTouch);
    EXPECT_TRUE(k->isPicked);
    EXPECT_EQ(k->pickedCell, eng::Vec2(2, 1));
    stepSeconds(0.5);
    EXPECT_EQ(k->boxes[2][1]->type, 1);
    EXPECT_EQ(k->moves, 20);

    // Marking the second cell makes the pair valid. The finger was never lifted, so the next move
    // has to work from the pick that the refused swap kept.
    k->gradeMarks[2][0][0] = 3;
    touchMove(p.x, p.y - 41);
    EXPECT_FALSE(k->canTouch);
    stepSeconds(0.25);
    EXPECT_EQ(k->moves, 19) << "a marked swap goes through";
}

TEST_F(SwapTest, TheIdleAnimationNeedsInputFiveMovesAndNoBonus) {
    struct Case {
        bool canTouch;
        int moves;
        bool bonusTime;
        bool sleeps;
    };
    // 5 moves is the lowest count that still sleeps. The last two cases have 20 moves and fail on
    // input or bonus time alone.
    const Case cases[] = {{true, 5, false, true}, {true, 4, false, false}, {false, 20, false, false}, {true, 20, true, false}};
    for (const Case& c : cases) {
        GameKernel* k = load("swap");
        ASSERT_NE(k, nullptr);
        k->girl = nullptr;
        k->updatedog(0);
        EXPECT_FALSE(k->dogSleeping) << "no character, no idle animation";
        k->girl = eng::SkeletonAnimation::createWithData(SpinAnimation::getInstance()->getSkeletonData("girl"));
        ASSERT_NE(k->girl, nullptr);
        k->addChild(k->girl);
        k->canTouch = c.canTouch;
        k->moves = c.moves;
        k->bonusTime = c.bonusTime;
        k->updatedog(0);
        EXPECT_EQ(k->dogSleeping, c.sleeps) << c.moves;
    }
}

// road_tools: a type-10 box piece at (1,1) among plain pieces.
TEST_F(SwapTest, ASelectedToolTakesTheTouchedCellExceptTheWindmillOnABox) {
    struct Case {
        int tool;
        int col, row;
        bool applied;
    };
    // Tool 2 is refused on the box but works on a plain piece, and tool 0 works on the box, so the
    // pair of tool and piece decides. An applied tool turns input off.
    const Case cases[] = {{2, 1, 1, false}, {2, 0, 1, true}, {0, 1, 1, true}};
    for (const Case& c : cases) {
        GameKernel* k = load("tools");
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->boxes[1][1]->type, 10);
        k->selectedTool = c.tool;
        const eng::Vec2 p = k->getPoint(c.col, c.row);
        touchBegin(p.x, p.y);
        EXPECT_FALSE(k->isPicked) << "a tool touch is refused, so nothing is picked";
        EXPECT_EQ(k->canTouch, !c.applied) << c.tool << " at " << c.col << "," << c.row;
        touchEnd(p.x, p.y);
    }
}

TEST_F(SwapTest, WithAToolSelectedATouchBetweenPiecesFallsThroughToThePick) {
    GameKernel* k = load("tools");
    ASSERT_NE(k, nullptr);
    k->selectedTool = 0;
    // The raised order on an unrelated piece is a probe: the pick scan resets it to 5, which shows
    // that the touch got past the tool handling.
    k->boxes[2][2]->setLocalZOrder(6);
    const eng::Vec2 p = k->getPoint(0, 0) - eng::Vec2(60, 60);
    touchBegin(p.x, p.y);
    EXPECT_TRUE(k->canTouch);
    EXPECT_EQ(k->boxes[2][2]->getLocalZOrder(), 5) << "the pick scan ran";
    touchEnd(p.x, p.y);
}

}  // namespace
