/*
 * Checks what a hit does to a bubble and what a cleared sugar box does to the pieces beside it. A
 * test loads the quiet board with a few objects laid on it and sets hits or match statuses by hand
 * in place of a player's move. It then calls the kernel's clearing or sparkle method directly.
 * Where a whole pass runs, it runs without settling, so emptied cells stay empty for the checks.
 */
#include <gtest/gtest.h>

#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board_test.h"
#include "engine/particle.h"

namespace {

using boardtest::kQuietBoard;
using boardtest::levelWith;

// Sets only the level number, as the board comes from the text; 5 is not among the levels
// markTutorialsDone lists.
constexpr int kPlainLevel = 5;

using BubbleTest = boardtest::BoardTest;

TEST_F(BubbleTest, ABubbleLosesOneLevelAPassAndFreesItsPieceAtTheLast) {
    struct Case {
        const char* code;
        int levels;
    };
    for (const Case& c : {Case{"paopao_1", 1}, Case{"paopao_12", 2}, Case{"paopao_23", 3}}) {
        GameKernel* k = loadText(levelWith(kQuietBoard, {{c.code, 1, 1}}), kPlainLevel);
        ASSERT_NE(k, nullptr);
        // This reference keeps the bubble alive once the kernel drops it, so its parent can still
        // be asked for at the end.
        eng::RefPtr<PaoPao> bubble(k->paoPaos[1][1]);
        ASSERT_NE(bubble, nullptr) << c.code;
        BaseBox* under = k->boxes[1][1];
        for (int pass = 1; pass <= c.levels; ++pass) {
            // The hit has to be set again for each pass, because the first call spends it.
            // "paopao_23" starts at level 3 and goes to 2, 1 and gone, with the score at 50, 100
            // and 150.
            k->obstacleHit[1][1] = 3;
            k->clearPaoPao(1, 1);
            k->clearPaoPao(1, 1);  // a second look in the same pass finds the hit used up
            EXPECT_EQ(k->score, 50 * pass) << c.code;
            if (pass < c.levels) {
                EXPECT_EQ(k->paoPaos[1][1], bubble.get()) << c.code;
                EXPECT_EQ(bubble->level, c.levels - pass) << c.code;
            }
        }
        EXPECT_EQ(k->paoPaos[1][1], nullptr) << c.code;
        EXPECT_EQ(k->boxes[1][1], under) << "the piece under it is free again";
        stepSeconds(0.55);
        EXPECT_EQ(bubble->getParent(), nullptr) << c.code;
    }
}

TEST_F(BubbleTest, ABubbleOverAnObstacleTakesTheHit) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_12", 1, 1}, {"paopao_1", 1, 1}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->paoPaos[1][1], nullptr);
    // The piece below the bubble clears, and markObstacle turns that into a hit on the cell above,
    // so it must run before doClear. The score is 50 for the bubble plus 20 for the piece.
    k->matchStatus[1][0] = 3;
    k->markObstacle();
    k->doClear(false);
    EXPECT_EQ(k->paoPaos[1][1], nullptr);
    EXPECT_EQ(k->obstacles[1][1]->level, 2) << "the block keeps its layers in that pass";
    EXPECT_EQ(k->score, 50 + 20);
}

int sparklesOf(GameKernel* k, const std::string& file) {
    int n = 0;
    for (eng::Node* child : k->boardNode->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(child); p && p->getSourceFile() == file) ++n;
    return n;
}

TEST_F(BubbleTest, AClearedSugarBoxCoatsOnlyItsIdlePlainNeighbours) {
    // Around the sugar box at (1, 1): a plain 3 on the right, a stripe on the left, a box piece
    // above and a clearing piece below.
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"sugar_box", 1, 1}, {"31", 0, 1}, {"101", 1, 2}},
                                       boardtest::condition(70, 5)),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    // The piece below is a 4 and clears in the same pass, so a cc4 effect would show that it had
    // been coated first.
    k->matchStatus[1][1] = 3;
    k->matchStatus[1][0] = 3;
    k->doClear(false);
    EXPECT_TRUE(k->boxes[2][1]->sugarCoat);
    EXPECT_EQ(sparklesOf(k, "lizi/cc3.plist"), 1);
    EXPECT_FALSE(k->boxes[0][1]->sugarCoat) << "a special";
    EXPECT_FALSE(k->boxes[1][2]->sugarCoat) << "a box piece";
    EXPECT_EQ(k->boxes[1][0], nullptr) << "the clearing neighbour went, uncoated";
    EXPECT_EQ(sparklesOf(k, "lizi/cc4.plist"), 0) << "the clearing 4 below";
    EXPECT_EQ(k->targetLeft[0], 5) << "no coated piece was cleared";
}

TEST_F(BubbleTest, TwoSugarBoxesDoNotCoatEachOtherAndCoatThePieceBetweenThemOnce) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"sugar_box", 1, 1}, {"sugar_box", 3, 1}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    k->matchStatus[1][1] = 3;
    k->matchStatus[3][1] = 3;
    k->doClear(false);
    EXPECT_TRUE(k->boxes[2][1]->sugarCoat);
    // The effect's file follows the piece's own colour, a 3 here. Both boxes touch this piece, yet
    // only one effect may appear.
    EXPECT_EQ(sparklesOf(k, "lizi/cc" + std::to_string(k->boxes[2][1]->type) + ".plist"), 1);
    EXPECT_EQ(k->boxes[1][1], nullptr);
    EXPECT_EQ(k->boxes[3][1], nullptr);
}

TEST_F(BubbleTest, OnlyColoursOneToEightSparkle) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    for (int type : {-1, 0, 1, 8, 9}) k->sugarLizi(0, 0, type);
    EXPECT_EQ(sparklesOf(k, "lizi/cc1.plist") + sparklesOf(k, "lizi/cc8.plist"), 2);
    EXPECT_EQ(sparklesOf(k, "lizi/cc9.plist") + sparklesOf(k, "lizi/cc0.plist"), 0);
}

}  // namespace
