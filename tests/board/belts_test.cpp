/*
 * Exercises the conveyor belts of the board. A belt is a chain of cells, and one step moves the
 * contents of each cell to the next one, the last back to the first. The board arrays change at
 * once while the nodes take a fraction of a second to follow, so the tests check arrays right
 * after the step and positions after some time. The later tests go through onBoardSettled() and
 * the beltStepDue flag, which tie one step to one player move.
 */
#include <gtest/gtest.h>

#include "board/Cage.h"
#include "board/Floor.h"
#include "board/Obstacle.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

using boardtest::Cell;

// A board cell, with row 0 at the bottom.
struct Spot {
    int col;
    int row;
};

class BeltTest : public roadtest::RoadTest {
protected:
    // A 4 by 3 board of fixed pieces without a match, plus one belt through `chain` (in order)
    // and the extra objects.
    GameKernel* beltLevel(const std::vector<Spot>& chain, std::vector<Cell> objects = {}) {
        const std::vector<std::string> pieces{"1234", "3412", "1234"};
        // The number at the end of the name is the cell's place in the chain, counted from 1, so
        // the order of the list sets the belt's direction.
        for (std::size_t i = 0; i < chain.size(); ++i)
            objects.push_back({"move_1_" + std::to_string(i + 1), chain[i].col, chain[i].row});
        for (int line = 0; line < 3; ++line)
            for (int c = 0; c < 4; ++c) {
                const int r = 2 - line;
                bool covered = false;
                // A cell with an obstacle gets no piece of its own. Cages, floors and bubble
                // floors do not count as cover and keep theirs.
                for (const Cell& o : objects) covered = covered || (o.col == c && o.row == r && o.name.rfind("obstacle_", 0) == 0);
                if (!covered) objects.push_back({std::string(1, pieces[line][c]), c, r});
            }
        GameKernel* k = loadText(boardtest::levelText(4, 3, objects,
                                                 R"(<property name="move" value="20"/><property name="show" value="10:10:10:10:10"/>)" +
                                                     boardtest::condition(11, 99)),
                                 kPlainLevel);
        // A level that fails to load is returned as null without being started, and the tests
        // assert on it.
        if (k) startPlay(k);
        return k;
    }
    static eng::Node* tile(GameKernel* k, int position) {
        // The number in the name is the chain position, so the tile of the first cell is move_0_1.
        return k->clipNode->getChildByName("move_0_" + std::to_string(position));
    }
};

TEST_F(BeltTest, ALoopCarriesEveryPieceOneCellOnInBothDirectionsAndAroundItsCorners) {
    const std::vector<std::vector<Spot>> loops{
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},  // anticlockwise
        {{0, 1}, {1, 1}, {1, 0}, {0, 0}},  // clockwise
    };
    for (const auto& loop : loops) {
        GameKernel* k = beltLevel(loop);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->hasBelt);
        std::vector<BaseBox*> before;
        // The pieces are remembered by pointer, so the check proves that the same objects moved
        // and were not replaced by equal ones.
        for (const Spot& s : loop) before.push_back(k->boxes[s.col][s.row]);
        k->moveBoard();
        for (std::size_t i = 0; i < loop.size(); ++i) {
            // The remainder joins the last cell to the first: with four cells, index 3 leads to 0.
            const Spot& to = loop[(i + 1) % loop.size()];
            EXPECT_EQ(k->boxes[to.col][to.row], before[i]) << i;
            EXPECT_EQ(before[i]->col, to.col);
            EXPECT_EQ(before[i]->row, to.row);
            EXPECT_EQ(k->holeMap[to.col][to.row], 0);
        }
        // The slide is over by now. The pieces stand on their new cells, while the tiles have
        // stayed where they were.
        stepSeconds(0.35);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Spot& to = loop[(i + 1) % loop.size()];
            EXPECT_EQ(before[i]->getPosition(), k->getPoint(to.col, to.row)) << i;
            ASSERT_NE(tile(k, static_cast<int>(i) + 1), nullptr);
            EXPECT_EQ(tile(k, static_cast<int>(i) + 1)->getPosition(), k->getPoint(loop[i].col, loop[i].row))
                << "the tile on chain position " << i + 1 << " carries that position in its name";
        }
    }
}

TEST_F(BeltTest, TheWrapToAFarFirstCellShrinksAndGrowsWhileTheOthersSlide) {
    // An open chain of three: the last cell is not next to the first, so its piece cannot slide
    // there without crossing the one between.
    GameKernel* k = beltLevel({{0, 0}, {1, 0}, {2, 0}});
    ASSERT_NE(k, nullptr);
    BaseBox* wrapped = k->boxes[2][0];
    BaseBox* slid = k->boxes[0][0];
    k->moveBoard();
    EXPECT_EQ(k->boxes[0][0], wrapped);
    // In the middle of the step the wrapped piece is under half size, and the sliding one is
    // between its two cells.
    stepSeconds(0.15);
    EXPECT_LT(wrapped->getScale(), 0.5f);
    EXPECT_GT(slid->getPositionX(), k->getPoint(0, 0).x);
    EXPECT_LT(slid->getPositionX(), k->getPoint(1, 0).x);
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(wrapped->getScale(), 1.0f);
    EXPECT_EQ(wrapped->getPosition(), k->getPoint(0, 0));
    EXPECT_EQ(slid->getPosition(), k->getPoint(1, 0));
}

TEST_F(BeltTest, CellObjectsTravelWithTheirCells) {
    // One object on each cell of the top row, so a single step covers a cage, a floor, an obstacle
    // and, from column 3 back to 0, the wrap of a bubble floor.
    GameKernel* k = beltLevel({{0, 2}, {1, 2}, {2, 2}, {3, 2}},
                              {{"cage_11", 0, 2}, {"floor_11", 1, 2}, {"obstacle_11", 2, 2}, {"pp_bg", 3, 2}});
    ASSERT_NE(k, nullptr);
    Cage* cage = k->cages[0][2];
    BaseBox* caged = k->boxes[0][2];
    Floor* floor = k->floors[1][2];
    Obstacle* block = k->obstacles[2][2];
    ASSERT_TRUE(cage && caged && floor && block);
    // A counter different from the -1 of an empty cell, so the check can tell a moved value from a
    // newly set one.
    k->ppBg[3][2] = 2;
    // The name holds column and row, so the step has to rename the node or later lookups by cell
    // would miss it.
    eng::Node* floorSkeleton = k->clipNode->getChildByName("pp_bg_3_2");
    k->moveBoard();
    EXPECT_EQ(k->cages[1][2], cage);
    EXPECT_EQ(k->boxes[1][2], caged) << "a caged piece travels with its cage";
    EXPECT_EQ(k->floors[2][2], floor);
    EXPECT_EQ(k->obstacles[3][2], block);
    EXPECT_EQ(k->boxes[3][2], nullptr) << "the block travels alone on its cell";
    EXPECT_EQ(k->ppBg[0][2], 2) << "the bubble floor keeps its counter";
    EXPECT_EQ(k->ppBg[3][2], -1);
    ASSERT_NE(floorSkeleton, nullptr);
    EXPECT_EQ(k->clipNode->getChildByName("pp_bg_0_2"), floorSkeleton) << "its skeleton takes the new cell's name";
    stepSeconds(0.5);
    EXPECT_EQ(block->getPosition(), k->getPoint(3, 2));
    EXPECT_EQ(cage->getPosition(), k->getPoint(1, 2));
}

TEST_F(BeltTest, AMoveStepsTheBeltOnceAfterItsLastCascadeAndTheBoardRefills) {
    GameKernel* k = beltLevel({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ASSERT_NE(k, nullptr);
    BaseBox* first = k->boxes[0][0];
    // Sets by hand the state after a player's move, with a step owed and touches locked, so that
    // the settling itself is what is tested.
    k->beltStepDue = true;
    k->canTouch = false;
    k->onBoardSettled();
    EXPECT_FALSE(k->beltStepDue);
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_EQ(k->boxes[1][0], first);
    // Settling again with the flag already cleared: a second step would carry the piece on to
    // column 2.
    k->onBoardSettled();
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_EQ(k->boxes[1][0], first) << "no second step without a move";
}

TEST_F(BeltTest, AReshuffleWithoutAMatchStepsTheBeltDueAfterTheMove) {
    GameKernel* k = beltLevel({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
    ASSERT_NE(k, nullptr);
    BaseBox* first = k->boxes[0][2];
    // The new colours, columns outer and rows inner: a board with a move and no match, which
    // the belt's step keeps so.
    const char* colours[] = {"1212", "3434", "1121"};
    std::vector<int> draws;
    // Each digit d becomes the draw (d - 1) * 10, in line with the level's show value of 10 for
    // each of the five colours. Column 0 read upwards is 1, 3, 1 and so gives 0, 20, 0.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) draws.push_back((colours[2 - r][c] - '1') * 10);
    eng::Random::script(draws);
    k->beltStepDue = true;
    k->canTouch = false;
    k->exchangeBox();
    ASSERT_TRUE(waitForInput(k, 30.0));
    // The reshuffle gives the pieces new colours but keeps the objects, so the pointer taken
    // before it can still show the belt's step.
    EXPECT_EQ(k->boxes[1][2], first);
    EXPECT_FALSE(k->beltStepDue);
}

TEST_F(BeltTest, ABeltWithoutItsTilePictureStillMoves) {
    // Must come before the level is loaded, as that is when the tiles would be made.
    boardtest::losePicture(writableDir() / "pack", "box/move_bg.png");
    GameKernel* k = beltLevel({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(tile(k, 1), nullptr);
    BaseBox* first = k->boxes[0][0];
    k->beltStepDue = true;
    k->canTouch = false;
    k->onBoardSettled();
    ASSERT_TRUE(waitForInput(k, 30.0));
    // The tiles are decoration: without them the piece still moves on by one cell.
    EXPECT_EQ(k->boxes[1][0], first);
}

}  // namespace
