/*
 * Runs single clearing passes on small boards and checks what each layer of a cell does: piece,
 * cage, floor, special and neighbours. A test loads a board, writes match statuses straight into
 * the kernel's table and calls doClear. With true the pass settles and schedules a refill; with
 * false the emptied cells stay empty, which lets a test put in new pieces or run another pass.
 * Effects that take time are checked by stepping the clock to just before and just after they
 * should end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/Cage.h"
#include "board/Floor.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board/SugarBox.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

using roadtest::picture;
using ClearPassTest = roadtest::RoadTest;

// road_layers, rows top first (cage and floors in brackets):
//   1        2        3  4
//   2[f12]   3[f11]   9  4
//   1[c12,f11] 1      2  3

// The offset of a piece from its cell's point.
eng::Vec2 offset(GameKernel* k, int c, int r) { return k->boxes[c][r]->getPosition() - k->getPoint(c, r); }

void expectNear(const eng::Vec2& a, const eng::Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

// Stands in for the match search: 3 clears a cell, 4 clears it as part of a square, and 5 to 8
// turn its piece into a special. A pass puts the status back to 1, so a cell must be marked again
// before the next one.
void mark(GameKernel* k, const std::vector<std::pair<int, int>>& cells, int status = 3) {
    for (const auto& [c, r] : cells) k->matchStatus[c][r] = status;
}

// Three pieces give 60, 120 and 180 points for cascade counts 0, 1 and 2. The board is loaded
// afresh each time, so no score carries over.
TEST_F(ClearPassTest, EachRemovedPieceScoresTwentyTimesTheCascadePlusOne) {
    for (int combo : {0, 1, 2}) {
        GameKernel* k = load("layers");
        ASSERT_NE(k, nullptr);
        k->comboCount = combo;
        mark(k, {{1, 2}, {2, 2}, {3, 2}});
        k->doClear(true);
        EXPECT_EQ(k->score, 3 * 20 * (combo + 1)) << combo;
        EXPECT_EQ(picture(k)[0], "1...") << combo;
        EXPECT_EQ(k->matchStatus[2][2], 1);
    }
}

// The cage takes the whole hit: the cell scores 50 instead of a piece's 20, and the floor keeps
// its single level.
TEST_F(ClearPassTest, ACagedPieceSurvivesItsCageLosesALevelAndTheFloorUnderItIsNotHit) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    BaseBox* caged = k->boxes[0][0];
    mark(k, {{0, 0}});
    k->doClear(true);
    EXPECT_EQ(k->score, 50);
    EXPECT_EQ(k->boxes[0][0], caged);
    ASSERT_NE(k->cages[0][0], nullptr);
    EXPECT_EQ(k->cages[0][0]->level, 1);
    ASSERT_NE(k->floors[0][0], nullptr);
    EXPECT_EQ(k->floors[0][0]->level, 1);

    // The second hit removes the cage's last level, but the piece still outlives that pass, as the
    // cage was there when the pass began.
    mark(k, {{0, 0}});
    k->doClear(true);
    EXPECT_EQ(k->score, 100);
    EXPECT_EQ(k->cages[0][0], nullptr);
    EXPECT_EQ(k->boxes[0][0], caged);
}

TEST_F(ClearPassTest, FloorsLoseALevelAndGoAtTheLast) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    Floor* lasting = k->floors[0][1];
    // Unlike the other floor, this one leaves the kernel's table during the pass, so the test
    // holds its own reference until the node has left the scene.
    eng::RefPtr<Floor> going(k->floors[1][1]);
    mark(k, {{0, 1}, {1, 1}});
    k->doClear(true);
    EXPECT_EQ(k->floors[0][1], lasting);
    EXPECT_EQ(lasting->level, 1);
    EXPECT_EQ(k->floors[1][1], nullptr);
    stepSeconds(0.35);
    EXPECT_EQ(going->getParent(), nullptr);
}

TEST_F(ClearPassTest, AClearedPlainSugarPieceLeavesAFloorThatLaterHitsFind) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->boxes[2][1]->type, 9);
    ASSERT_EQ(k->floors[2][1], nullptr);
    mark(k, {{2, 1}});
    k->doClear(false);
    Floor* laid = k->floors[2][1];
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(laid->kind, 1);
    EXPECT_EQ(laid->level, 1);
    EXPECT_EQ(laid->getParent(), k->clipNode);
    // Order 4 puts the new floor just under the pieces, which this test adds at 5.
    EXPECT_EQ(laid->getLocalZOrder(), 4);

    // Refills the emptied cell by hand. Node and table entry must both be set, since the pass
    // works from the table.
    auto put = [k](int type) {
        BaseBox* b = BaseBox::create(type, 2, 1);
        k->clipNode->addChild(b, 5);
        k->boxes[2][1] = b;
    };
    put(9);
    mark(k, {{2, 1}});
    k->doClear(false);
    EXPECT_EQ(k->floors[2][1], laid) << "another sugar piece on that floor leaves it as it was";
    EXPECT_EQ(laid->level, 1);

    put(1);
    mark(k, {{2, 1}});
    k->doClear(false);
    EXPECT_EQ(k->floors[2][1], nullptr) << "a plain piece cleared on it takes its last level";
}

// Statuses and special numbers do not run in parallel: 5 makes special 2, 6 makes 1, 7 makes 3 and
// 8 makes 4. None of the four cells empties, yet each scores 20.
TEST_F(ClearPassTest, MatchStatusesMakeTheirSpecialsAndLengthenTheWait) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    mark(k, {{1, 2}}, 5);
    mark(k, {{2, 2}}, 6);
    mark(k, {{3, 2}}, 7);
    mark(k, {{0, 2}}, 8);
    k->doClear(true);
    EXPECT_EQ(k->boxes[1][2]->special, 2);
    EXPECT_EQ(k->boxes[2][2]->special, 1);
    EXPECT_EQ(k->boxes[3][2]->special, 3);
    EXPECT_EQ(k->boxes[0][2]->special, 4);
    EXPECT_EQ(k->score, 4 * 20) << "a piece that becomes a special scores too";
    EXPECT_TRUE(eng::Log::contains("delay_time : 0.500000"));
}

TEST_F(ClearPassTest, TwoSquaresAndAColourBombRefillAfterSevenTenths) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    // Status 8 alone left the wait at 0.5 seconds in the test before; together with cells of
    // status 4 it becomes 0.7.
    mark(k, {{1, 2}, {2, 2}}, 4);
    mark(k, {{3, 2}}, 8);
    k->doClear(true);
    EXPECT_TRUE(eng::Log::contains("delay_time : 0.700000"));
    EXPECT_EQ(k->boxes[1][2], nullptr) << "a square's piece leaves its cell";
    // The "max_time" log line marks the refill. It must be missing at 0.65 seconds and present at
    // 0.75, which brackets the 0.7 second wait.
    stepSeconds(0.65);
    EXPECT_FALSE(eng::Log::containsSubstring("max_time"));
    stepSeconds(0.1);
    EXPECT_TRUE(eng::Log::containsSubstring("max_time"));
}

TEST_F(ClearPassTest, WithoutSettleOrAfterTheEndNothingRefills) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    mark(k, {{1, 2}, {2, 2}, {3, 2}});
    k->doClear(false);
    stepSeconds(1);
    EXPECT_FALSE(eng::Log::containsSubstring("delay_time"));
    EXPECT_EQ(picture(k)[0], "1...");

    k = load("layers");
    ASSERT_NE(k, nullptr);
    const auto before = picture(k);
    // Once the game is over even a settling pass does nothing: the marked pieces stay and no
    // points are added.
    k->gameOver = true;
    mark(k, {{1, 2}, {2, 2}, {3, 2}});
    k->doClear(true);
    stepSeconds(1);
    EXPECT_EQ(picture(k), before);
    EXPECT_EQ(k->score, 0);
}

TEST_F(ClearPassTest, ASpentColourBombScoresNothingAndGoesHalfASecondLater) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    eng::RefPtr<BaseBox> spent(k->boxes[1][2]);
    // The tag 10086 is what tells the pass that this colour bomb is already spent. Its cell
    // empties at once, while the node stays in the scene between 0.45 and 0.55 seconds.
    spent->setTag(10086);
    mark(k, {{1, 2}});
    k->doClear(false);
    EXPECT_EQ(k->score, 0);
    EXPECT_EQ(k->boxes[1][2], nullptr);
    stepSeconds(0.45);
    EXPECT_NE(spent->getParent(), nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(spent->getParent(), nullptr);
}

// Until specials fire, a special on a clearing cell goes like a plain piece, so the end of a
// level that fires the leftover specials always runs out of them.
TEST_F(ClearPassTest, SpecialsOnClearingCellsFireAndAColourBombWaitsForASettlingPass) {
    // One pass meets three specials. The stripe fires and goes. The bomb fires but stays in its
    // cell, primed and with status 0, for its second blast. The colour bomb is left untouched
    // because this pass does not settle. The score is 400 + 140 = 540.
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    k->boxes[1][2]->setSpecial(1);
    k->boxes[2][2]->setSpecial(3);
    k->boxes[3][2]->setSpecial(4);
    mark(k, {{1, 2}, {2, 2}, {3, 2}});
    k->doClear(false);
    // The stripe's beam takes the top row's first cell, the bomb's first blast the row below.
    EXPECT_EQ(picture(k)[0], "..3B");
    EXPECT_TRUE(k->boxes[2][2]->primed);
    EXPECT_EQ(k->matchStatus[2][2], 0);
    EXPECT_EQ(k->boxes[3][2]->special, 4);
    EXPECT_EQ(k->score, 2 * 200 + 7 * 20);
}

TEST_F(ClearPassTest, NeighbourHitsMarkBoxPiecesNextToAClearingCell) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    // Changing the type is enough to make a box piece for the neighbour check. In the hit table 1
    // means no hit and 3 means hit.
    k->boxes[2][1]->type = 10;
    k->boxes[0][1]->type = 10;
    k->boxes[0][1]->moving = true;
    k->markObstacle(1, 1);
    EXPECT_EQ(k->obstacleHit[2][1], 3);
    EXPECT_EQ(k->obstacleHit[0][1], 1) << "a falling box is not hit";
    EXPECT_EQ(k->obstacleHit[1][2], 1) << "plain pieces are not hit";
    // The earlier hit is reset first, or the check below would find the old 3.
    k->obstacleHit[2][1] = 1;
    k->boxes[1][1]->primed = true;
    k->markObstacle(1, 1);
    EXPECT_EQ(k->obstacleHit[2][1], 1) << "a bomb's second blast hits no neighbours";
}

TEST_F(ClearPassTest, AClearedPieceNudgesItsFreeNeighboursAwayAndBack) {
    GameKernel* k = load("layers");
    ASSERT_NE(k, nullptr);
    mark(k, {{1, 1}});
    k->doClear(false);
    // The nudge peaks after 0.15 seconds, 10 units away from the cleared cell, and is back at zero
    // after 0.3.
    stepSeconds(0.15);
    expectNear(offset(k, 1, 2), {0, 10});
    expectNear(offset(k, 1, 0), {0, -10});
    expectNear(offset(k, 0, 1), {-10, 0});
    expectNear(offset(k, 2, 1), {10, 0});
    stepSeconds(0.15);
    for (const auto& [c, r] : {std::pair{1, 2}, {1, 0}, {0, 1}, {2, 1}}) expectNear(offset(k, c, r), {0, 0});

    mark(k, {{1, 0}});
    k->doClear(false);
    stepSeconds(0.15);
    expectNear(offset(k, 0, 0), {0, 0});  // caged
}

TEST_F(ClearPassTest, NudgesSkipBubblesObstaclesAndTheTopRows) {
    // The obstacle's cell is given a piece as well, so that there is an offset to measure there.
    // Cells not listed are left to the random fill.
    GameKernel* k = loadText(boardtest::levelText(3, 11, {{"1", 1, 4}, {"obstacle_11", 1, 4}, {"paopao_1", 1, 6}}));
    ASSERT_NE(k, nullptr);
    startPlay(k);
    // Direction 1 pushes up and 4 pushes right. With 11 rows, row 8 still moves while rows 9 and
    // 10 do not. The first two cases prove that nudges work at all, so the zeros mean something.
    struct Case {
        int col, row, direction;
        eng::Vec2 away;
    } cases[] = {{1, 2, 1, {0, 10}}, {1, 8, 4, {10, 0}}, {1, 9, 1, {0, 0}},
                 {1, 10, 2, {0, 0}}, {1, 4, 3, {0, 0}},  {1, 6, 3, {0, 0}}};
    for (const Case& c : cases) k->dongyidong(c.col, c.row, c.direction);
    stepSeconds(0.15);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row) + " direction " + std::to_string(c.direction));
        ASSERT_NE(k->boxes[c.col][c.row], nullptr);
        expectNear(offset(k, c.col, c.row), c.away);
    }
}

TEST_F(ClearPassTest, PopcornBoxesCoatedPiecesAndFloorsCreditTheirTargets) {
    GameKernel* k = loadText(boardtest::levelText(3, 1, {{"1", 0, 0}, {"4", 1, 0}, {"2", 2, 0}, {"floor_11", 2, 0}},
                                                  R"(<property name="move" value="20"/><property name="show" value="10:10:10:10:10"/>)"
                                                  R"(<property name="condition" value="81:2,70:2,31:2"/>)"));
    ASSERT_NE(k, nullptr);
    startPlay(k);
    // The loaded piece must leave the scene before its table entry is overwritten, or its node
    // would stay behind the popcorn box.
    k->boxes[0][0]->removeFromParent();
    k->boxes[0][0] = SugarBox::create(SugarBox::kPopcornBox, 0, 0);
    k->clipNode->addChild(k->boxes[0][0], 5);
    k->boxes[1][0]->setSugar();
    // One pass clears one cell for each target, so every count drops from 2 to 1. The 4 counts for
    // target 70 only because of its coat.
    mark(k, {{0, 0}, {1, 0}, {2, 0}});
    k->doClear(false);
    stepSeconds(0.2);  // a floor's credit lands a moment after the pass
    EXPECT_EQ(k->targetLeft[0], 1) << "popcorn box: 81";
    EXPECT_EQ(k->targetLeft[1], 1) << "coated pieces: 70, reported as 70 + 4";
    EXPECT_EQ(k->targetLeft[2], 1) << "floor of kind 1: 31";
    EXPECT_EQ(k->floors[2][0], nullptr);
}

// After a pass, the refill slides a piece into a free cell whose side column is blocked above it:
// road_slide's blocking hole replaced by a caged piece, a piece under a bubble, or an obstacle.
TEST_F(ClearPassTest, ACageABubbleOrAnObstacleBlocksASideColumnForTheRefillsSlide) {
    struct Case {
        const char* what;
        std::function<void(GameKernel*)> block;
        std::vector<std::string> after;
    };
    // Opens the hole and puts a 3 there, so that the cage or bubble laid over it is the only thing
    // blocking the column.
    auto piece = [](GameKernel* k) {
        k->holeMap[2][2] = 0;
        BaseBox* b = BaseBox::create(3, 2, 2);
        b->setPosition(k->getPoint(2, 2));
        k->clipNode->addChild(b, 5);
        k->boxes[2][2] = b;
    };
    const Case cases[] = {
        {"cage",
         [&](GameKernel* k) {
             piece(k);
             k->cages[2][2] = Cage::create(1, 1);
             k->clipNode->addChild(k->cages[2][2], 10);
         },
         {"543", "132", "312"}},
        {"bubble",
         [&](GameKernel* k) {
             piece(k);
             k->paoPaos[2][2] = PaoPao::create(1, 1);
             k->clipNode->addChild(k->paoPaos[2][2], 8);
         },
         {"543", "132", "312"}},
        {"obstacle",
         [](GameKernel* k) {
             // The hole has to go here too, or it would block the column itself and the obstacle
             // would prove nothing. No piece is added, hence the "." in the expected top row.
             k->holeMap[2][2] = 0;
             k->obstacles[2][2] = Obstacle::create(1, 1);
             k->clipNode->addChild(k->obstacles[2][2], 7);
         },
         {"54.", "132", "312"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameKernel* k = load("slide");
        ASSERT_NE(k, nullptr);
        c.block(k);
        // The refill must draw exactly these two colours: 5 and 4 end up in the top row's first
        // two cells. A column that was not blocked would give another picture.
        scriptSpawns({5, 4});
        k->fillBox();
        EXPECT_EQ(picture(k), c.after);
        EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
        // Drops whatever a failed case left in the script, so that it cannot feed the next case's
        // spawns.
        eng::Random::clearScript();
    }
}

}  // namespace
