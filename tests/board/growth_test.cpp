/*
 * Checks how obstacle blocks spread over a board whose level text has the grow property. The
 * four-argument extendObstacle tries one given cell and reports whether a block took it; the one
 * without arguments scans the board for a block with a free neighbour and grows at most one. The
 * tests go from single cells to the order of neighbours and the scan direction, and end with a
 * played move, where growth follows from the board settling. A cell that is taken passes from
 * boxes to obstacles, so both arrays are checked.
 */
#include <gtest/gtest.h>

#include "board/Obstacle.h"
#include "engine/audio_engine.h"
#include "engine/clipping_node.h"
#include "engine/sprite.h"
#include "road_test.h"

namespace {

using boardtest::Cell;
using boardtest::kQuietBoard;
using boardtest::levelWith;
using boardtest::soundsPlayed;

constexpr int kPlainLevel = 5;
const std::string kGrow = R"(<property name="grow" value="1"/>)";

struct GrowCase {
    const char* name;
    std::vector<Cell> objects;  // what stands on (2, 1), right of the cloud at (1, 1)
    bool clearing;
    bool grows;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const GrowCase& c, std::ostream* os) { *os << c.name; }

// The first and last rows load the same board; the last differs by the clearing status the test
// sets afterwards. The others each put one thing on the cell that a block must not take.
const GrowCase kGrowCases[] = {
    {"plain_piece", {}, false, true},
    {"obstacle", {{"obstacle_12", 2, 1}}, false, false},
    {"hole", {{"-1", 2, 1}}, false, false},
    {"empty_cell", {{"0", 2, 1}}, false, false},
    {"caged_piece", {{"cage_11", 2, 1}}, false, false},
    {"special", {{"31", 2, 1}}, false, false},
    {"box_piece", {{"101", 2, 1}}, false, false},
    {"colour_eight", {{"8", 2, 1}}, false, false},
    {"sugar_box", {{"sugar_box", 2, 1}}, false, false},
    {"clearing_piece", {}, true, false},
};

class GrowCellTest : public boardtest::BoardTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(GrowCellTest, ABlockTakesOnlyAnIdlePlainPieceOfTheFirstSevenColours) {
    const GrowCase& tc = GetParam();
    std::vector<Cell> objects = tc.objects;
    objects.push_back({"obstacle_51", 1, 1});
    GameKernel* k = loadText(levelWith(kQuietBoard, objects, kGrow), kPlainLevel);
    ASSERT_NE(k, nullptr);
    if (tc.clearing) k->matchStatus[2][1] = 3;
    // Keeps the piece alive after the board lets go of it, so that its parent can still be asked
    // for once it has faded out.
    eng::RefPtr<BaseBox> piece(k->boxes[2][1]);
    Obstacle* before = k->obstacles[2][1];
    eng::AudioEngine::clearCalls();

    EXPECT_EQ(k->extendObstacle(2, 1, 5, 1), tc.grows);
    Obstacle* grown = k->obstacles[2][1];
    if (!tc.grows) {
        // Compared with the earlier pointer and not with null, because in the obstacle row the
        // cell holds an obstacle from the start.
        EXPECT_EQ(grown, before);
        EXPECT_EQ(k->boxes[2][1], piece.get());
        EXPECT_EQ(soundsPlayed("music/yun_1.mp3"), 0);
        return;
    }
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->kind, 0);
    EXPECT_EQ(grown->subType, 5);
    EXPECT_EQ(grown->level, 1) << "a new block of the seed family is a cloud";
    EXPECT_EQ(grown->getParent(), static_cast<eng::Node*>(k->clipNode));
    EXPECT_EQ(grown->getLocalZOrder(), 7);
    // The board slot is empty at once, while the piece's node is still fading; it leaves its
    // parent within 0.25 s.
    EXPECT_EQ(k->boxes[2][1], nullptr);
    EXPECT_EQ(soundsPlayed("music/yun_1.mp3"), 1);
    stepSeconds(0.25);
    EXPECT_EQ(piece->getParent(), nullptr) << "the piece faded out";
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cells, GrowCellTest, ::testing::ValuesIn(kGrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

using GrowthTest = boardtest::BoardTest;

// Each call steps one cell over a different edge of the 4 by 4 board. The last argument is the
// direction of the step: 1 right, 2 left, 3 up, 4 down.
TEST_F(GrowthTest, CellsOffTheBoardAreNeverTried) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_51", 0, 3}}, kGrow), kPlainLevel);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->extendObstacle(-1, 3, 5, 2));
    EXPECT_FALSE(k->extendObstacle(0, 4, 5, 3));
    EXPECT_FALSE(k->extendObstacle(4, 0, 5, 1));
    EXPECT_FALSE(k->extendObstacle(0, -1, 5, 4));
}

TEST_F(GrowthTest, OneStepGrowsOneBlockIntoTheFirstFreeNeighbour) {
    // A seed at (0, 0) walled in by a box piece above and a type-8 piece on the right; a linked
    // block at (3, 3) with free neighbours on its left and below.
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_50", 0, 0}, {"101", 0, 1}, {"8", 1, 0},
                                                     {"obstacle_61", 3, 3}},
                                       kGrow),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    k->extendObstacle();
    int blocks = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (k->obstacles[c][r]) ++blocks;
    // Two blocks at the start and one new one. The seed has no free neighbour and must not use up
    // the step; the block at (3, 3) has the board's edge on its right and above, so left is its
    // first free side.
    EXPECT_EQ(blocks, 3);
    ASSERT_NE(k->obstacles[2][3], nullptr) << "left is tried before down";
    EXPECT_EQ(k->obstacles[2][3]->subType, 6);
}

// Each row walls off one more side of the centre block, so that the next direction in the order is
// the first one free.
TEST_F(GrowthTest, ABlockTriesRightLeftUpThenDownAndIsLinkedToWhatItGrew) {
    struct Case {
        const char* what;
        std::vector<Cell> walls;  // box pieces round the linked block at (1, 1)
        int col, row;             // the cell it grows into
        eng::Vec2 anchor;         // the side the new block grows from
        int linkCol, linkRow, linkSlot;
    } cases[] = {
        {"right first", {}, 2, 1, {0, 0.5f}, 1, 1, 1},
        {"then left", {{"101", 2, 1}}, 0, 1, {1, 0.5f}, 0, 1, 1},
        {"then up", {{"101", 2, 1}, {"101", 0, 1}}, 1, 2, {0.5f, 0}, 1, 1, 0},
        {"then down", {{"101", 2, 1}, {"101", 0, 1}, {"101", 1, 2}}, 1, 0, {0.5f, 1}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<Cell> objects = c.walls;
        objects.push_back({"obstacle_61", 1, 1});
        GameKernel* k = loadText(levelWith({"123", "312", "231"}, objects, kGrow), kPlainLevel);
        ASSERT_NE(k, nullptr) << c.what;
        k->extendObstacle();
        Obstacle* grown = k->obstacles[c.col][c.row];
        ASSERT_NE(grown, nullptr) << c.what;
        ASSERT_NE(grown->sprite, nullptr) << c.what;
        EXPECT_EQ(grown->sprite->getAnchorPoint(), c.anchor) << c.what;
        EXPECT_NE(k->obstacleUiNodes[c.linkCol][c.linkRow][c.linkSlot], nullptr) << c.what << ": the link is built";
    }
}

TEST_F(GrowthTest, TheDrawnScanDirectionDecidesWhichOfTwoBlocksGrows) {
    for (int draw : {0, 1}) {
        // Two seeds on row 1; each has a free piece on its inner side only.
        GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_50", 0, 1}, {"obstacle_50", 3, 1}, {"101", 0, 0},
                                                         {"101", 0, 2}, {"101", 3, 0}, {"101", 3, 2}},
                                           kGrow),
                                 kPlainLevel);
        ASSERT_NE(k, nullptr);
        // Scripted after loading, so that the draw goes to the growth step and not to the building
        // of the board. The script is cleared right after the step, before the next round loads
        // its level.
        eng::Random::script({draw});
        k->extendObstacle();
        eng::Random::clearScript();
        EXPECT_EQ(k->obstacles[1][1] != nullptr, draw == 0) << "an even draw scans the columns rightward";
        EXPECT_EQ(k->obstacles[2][1] != nullptr, draw == 1) << "an odd draw scans them leftward";
    }
}

// The seed in the corner has two neighbours on the board: a piece of colour 8 on the right and a
// stripe above. Neither may be taken, so the step must end with the same piece in place.
TEST_F(GrowthTest, AWalledInBoardDoesNotGrowAndChangesNothing) {
    GameKernel* k = loadText(levelWith({"8X", "88"}, {{"obstacle_51", 0, 0}, {"101", 1, 1}, {"31", 0, 1}}, kGrow),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    BaseBox* right = k->boxes[1][0];
    k->extendObstacle();
    EXPECT_EQ(k->obstacles[1][0], nullptr);
    EXPECT_EQ(k->obstacles[0][1], nullptr);
    EXPECT_EQ(k->boxes[1][0], right);
}

using GrowthMoveTest = roadtest::RoadTest;

// Rows top first; the cloud stands top right. Swapping (1, 2) down makes the run 1 1 1 on row 1,
// which does not touch the cloud.
const std::vector<std::string> kMoveBoard{"232.", "3134", "1213", "4142"};

// Growth here comes from a real move and not from a direct call: the run is cleared, the board
// refills and settles, and the cloud then takes one cell.
TEST_F(GrowthMoveTest, AMoveThatMissesTheBlocksGrowsThemOnce) {
    GameKernel* k = loadText(levelWith(kMoveBoard, {{"obstacle_51", 3, 3}}, kGrow + boardtest::condition(11, 50)),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    startPlay(k);
    auto blocks = [k]() {
        int n = 0;
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r) n += k->obstacles[c][r] != nullptr;
        return n;
    };
    // The run empties one cell in each of the first three columns, so three pieces are drawn.
    // Fixing them keeps a chance match from adding a cascade next to the cloud.
    scriptSpawns({5, 4, 5});
    dragCells(k, 1, 2, 1, 1);
    ASSERT_TRUE(waitForInput(k));
    EXPECT_EQ(blocks(), 2) << "one growth step for the move";
    EXPECT_EQ(k->moves, 19);
    // A second settle of the same move (a reshuffle's cascade, a car's landing) grows nothing.
    k->canTouch = false;
    // Called by hand to settle the board again without a new move. The count must stay at 2, the
    // cloud and its single growth.
    k->onBoardSettled();
    ASSERT_TRUE(waitForInput(k));
    EXPECT_EQ(blocks(), 2) << "no second growth step in the same move";
}

}  // namespace
