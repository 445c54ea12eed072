#include <gtest/gtest.h>

#include "board/Cage.h"
#include "board/Floor.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

using roadtest::picture;
using ClearPassTest = roadtest::RoadTest;

// road_layers, rows top first (cage and floors in brackets):
//   1        2        3  4
//   2[f12]   3[f11]   9  4
//   1[c12,f11] 1      2  3

void mark(GameKernel* k, const std::vector<std::pair<int, int>>& cells, int status = 3) {
    for (const auto& [c, r] : cells) k->matchStatus[c][r] = status;
}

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
    EXPECT_EQ(laid->getLocalZOrder(), 4);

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
    mark(k, {{1, 2}, {2, 2}}, 4);
    mark(k, {{3, 2}}, 8);
    k->doClear(true);
    EXPECT_TRUE(eng::Log::contains("delay_time : 0.700000"));
    EXPECT_EQ(k->boxes[1][2], nullptr) << "a square's piece leaves its cell";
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
    k->boxes[2][1]->type = 10;
    k->boxes[0][1]->type = 10;
    k->boxes[0][1]->moving = true;
    k->markObstacle(1, 1);
    EXPECT_EQ(k->obstacleHit[2][1], 3);
    EXPECT_EQ(k->obstacleHit[0][1], 1) << "a falling box is not hit";
    EXPECT_EQ(k->obstacleHit[1][2], 1) << "plain pieces are not hit";
    k->obstacleHit[2][1] = 1;
    k->boxes[1][1]->primed = true;
    k->markObstacle(1, 1);
    EXPECT_EQ(k->obstacleHit[2][1], 1) << "a bomb's second blast hits no neighbours";
}

}  // namespace
