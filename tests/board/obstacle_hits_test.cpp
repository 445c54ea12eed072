/*
 * Puts obstacles and box pieces on a quiet board, hits them and checks what changes at once and
 * what follows after a delay. A hit is the value 3 in obstacleHit: a blast writes it directly,
 * while a match sets matchStatus to 3 on a neighbour and markObstacle carries it over. doClear
 * then applies the waiting hits, scores them, and normally sets the marks back to 1. Credits and
 * the removal of nodes can come later, so the tests step the clock before checking them.
 */
#include <gtest/gtest.h>

#include "board/BigObstacle.h"
#include "board/Cage.h"
#include "board/Obstacle.h"
#include "board_test.h"
#include "engine/audio_engine.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

namespace {

using boardtest::Cell;
using boardtest::condition;
using boardtest::kQuietBoard;
using boardtest::levelWith;
using boardtest::soundsPlayed;

constexpr int kGone = -99;  // the cell holds neither obstacle nor piece any more
constexpr int kPlainLevel = 5;

// The object under test stands at (1, 1) of the quiet board; a match hits it from a clearing
// neighbour, a blast marks its cell directly.
struct HitCase {
    const char* name;
    const char* code;
    // At most 2, because a hit by a match takes its own entry from the test's two neighbour cells.
    int hits;
    int target;         // the target code the hits may credit
    int levelAfter;     // kGone when the cell is freed at once
    int credits;
    // With 0 the credit has to arrive within the 0.1 s that the test steps before it looks.
    double creditAfter;  // seconds after the last hit at which the credit is made
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages;
// without it the struct would be printed as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// The level moves differently by kind. Layers count down, as obstacle_12 goes to 1 and obstacle_11
// is gone, while popcorn charges up from 1 to 2 and from 3 to 4, where it stays. Milk keeps its
// level and still credits, and the seed takes two hits with no change and no credit.
const HitCase kHitCases[] = {
    {"berry_layer_off", "obstacle_12", 1, 41, 1, 0, 0},
    {"berry_last_layer", "obstacle_11", 1, 41, kGone, 1, 0},
    {"ring_last_layer", "obstacle_21", 1, 42, kGone, 1, 0},
    {"glow_block_waits", "obstacle_31", 1, 43, kGone, 1, 0.5},
    {"block_of_subtype_4", "obstacle_41", 1, 44, kGone, 1, 0},
    {"cloud", "obstacle_51", 1, 45, kGone, 1, 0},
    {"seed_never_changes", "obstacle_50", 2, 45, 0, 0, 0},
    {"linked_block", "obstacle_61", 1, 46, kGone, 1, 0},
    {"carrot_first_hit", "luobo_11", 1, 61, 2, 0, 0},
    {"carrot_second_hit", "luobo_11", 2, 61, 1, 1, 0},
    {"milk_every_hit", "milk_", 1, 62, 1, 1, 0.2},
    {"popcorn_charge_step", "popcorn_1", 1, 81, 2, 0, 0},
    {"popcorn_charged", "popcorn_3", 1, 81, 4, 0, 0},
    {"popcorn_stays_charged", "popcorn_3", 2, 81, 4, 0, 0},
    {"coloured_bottle", "bottle_2", 1, 81, 2, 0, 0},
    {"jam_bottle", "bottle_9", 2, 81, 3, 0, 0},
    {"sugar_bottle", "sugar_bottle", 1, 81, 2, 0, 0},
    {"gift_box_layer", "gift_box_1_2", 1, 91, 1, 0, 0},
    {"gift_box_whole_group", "gift_box_1_1", 1, 91, kGone, 1, 0.3},
    {"car_reset", "car_", 1, 81, 0, 0, 0},
    {"honey_jar_opens", "grass_box_2", 1, 81, 1, 0, 0},
    {"box_piece_layer", "102", 1, 21, 1, 0, 0},
    {"box_piece_broken", "101", 1, 21, kGone, 1, 0.1},
    {"jelly_broken", "jelly_1", 1, 84, kGone, 1, 0.1},
    {"egg_hatches_and_stays", "nut_1", 1, 21, 0, 0, 0},
};

// The bool picks the way of hitting, true for a match and false for a blast, so the 25 rows give
// 50 tests.
class HitTableTest : public boardtest::BoardTest, public ::testing::WithParamInterface<std::tuple<HitCase, bool>> {
protected:
    // A code may place an obstacle or a box piece, and the two live in different arrays, so both
    // are looked up before the cell counts as gone.
    int levelAt(GameKernel* k) {
        if (k->obstacles[1][1]) return k->obstacles[1][1]->level;
        if (k->boxes[1][1]) return k->boxes[1][1]->level;
        return kGone;
    }
};

TEST_P(HitTableTest, EachKindTakesItsHitScoresCreditsAndGoesWhenFinished) {
    const auto& [tc, byMatch] = GetParam();
    GameKernel* k = loadText(levelWith(kQuietBoard, {{tc.code, 1, 1}}, condition(tc.target, 5)), kPlainLevel);
    ASSERT_NE(k, nullptr);
    // The reference keeps the node alive after the kernel has dropped it, so that its parent can
    // still be read at the end.
    eng::RefPtr<eng::Node> node(k->obstacles[1][1] ? static_cast<eng::Node*>(k->obstacles[1][1]) : k->boxes[1][1]);
    ASSERT_NE(node, nullptr) << tc.code;
    // A second hit comes from another neighbour, because the first one has already been cleared by
    // then.
    const Cell neighbours[] = {{"", 1, 0}, {"", 0, 1}};
    for (int hit = 0; hit < tc.hits; ++hit) {
        if (byMatch) {
            k->matchStatus[neighbours[hit].col][neighbours[hit].row] = 3;
            k->markObstacle();
        } else {
            k->obstacleHit[1][1] = 3;
        }
        k->doClear(false);
    }
    EXPECT_EQ(levelAt(k), tc.levelAfter);
    // A hit scores 50, and a match adds 20 for the neighbour it clears: two hits give 140 by
    // matches and 100 by blasts.
    EXPECT_EQ(k->score, tc.hits * (50 + (byMatch ? 20 : 0)));
    if (tc.creditAfter > 0) {
        // Stops just short of the due time. For a delay of 0.5 s the target is read at 0.45 s,
        // still 5, and again at 0.55 s, when the credit must be in.
        stepSeconds(tc.creditAfter - 0.05);
        EXPECT_EQ(k->targetLeft[0], 5) << "credited only after " << tc.creditAfter << " s";
    }
    stepSeconds(0.1);
    EXPECT_EQ(k->targetLeft[0], 5 - tc.credits);
    // One more second lets a finished object play out its removal before its parent is checked.
    stepSeconds(1);
    EXPECT_EQ(node->getParent() == nullptr, tc.levelAfter == kGone);
    if (tc.levelAfter != kGone) {
        EXPECT_EQ(k->obstacleHit[1][1], 1) << "the hit is used up";
    }
}

// Combine pairs each table row with both ways of hitting, and the suffix keeps the two names
// apart, as in cloud_by_a_match and cloud_by_a_blast.
INSTANTIATE_TEST_SUITE_P(Kinds, HitTableTest, ::testing::Combine(::testing::ValuesIn(kHitCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_by_a_match" : "_by_a_blast");
                         });

using ObstacleHitTest = boardtest::BoardTest;

TEST_F(ObstacleHitTest, AGiftGroupIsCollectedOnlyWhenItsLastBoxOpens) {
    // The code names the group and then the level: both boxes are in group 2, one at level 1 and
    // the other at level 2.
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"gift_box_2_1", 1, 1}, {"gift_box_2_2", 2, 2}}, condition(92, 5)),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    // The half second after the pass leaves room for a late credit, which the table puts at 0.3 s
    // for a gift group.
    auto blast = [this, k](int c, int r) {
        k->obstacleHit[c][r] = 3;
        k->doClear(false);
        stepSeconds(0.5);
    };
    blast(1, 1);
    EXPECT_EQ(k->obstacles[1][1]->level, 0);
    EXPECT_EQ(k->targetLeft[0], 5) << "the group still has a closed box";
    blast(1, 1);
    EXPECT_EQ(k->score, 100) << "an open box scores its hit and nothing else";
    EXPECT_EQ(k->obstacles[1][1]->level, 0);
    blast(2, 2);
    EXPECT_EQ(k->obstacles[2][2]->level, 1);
    EXPECT_FALSE(k->checkGiftBox(2));
    // This hit takes the last box from 1 to open, so both cells are freed together and the target
    // drops by two, from 5 to 3.
    blast(2, 2);
    EXPECT_EQ(k->obstacles[1][1], nullptr);
    EXPECT_EQ(k->obstacles[2][2], nullptr);
    EXPECT_EQ(k->targetLeft[0], 3) << "every box of the group credits once";
    EXPECT_TRUE(k->checkGiftBox(7)) << "a group without boxes counts as collected";
}

TEST_F(ObstacleHitTest, TwoCellsOfOneBigObstacleHitInOnePassAdvanceItOneStage) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"bigobj_12", 1, 1}, {"bigobj_12", 2, 1}, {"bigobj_12", 1, 2},
                                                     {"bigobj_12", 2, 2}}),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    auto* big = dynamic_cast<BigObstacle*>(k->obstacles[1][1]);
    ASSERT_NE(big, nullptr);
    // The two marked cells hold the same object. Score is counted per cell, 2 x 50 = 100, but the
    // stage moves only once in a pass.
    k->obstacleHit[1][1] = k->obstacleHit[2][2] = 3;
    k->doClear(false);
    EXPECT_EQ(big->level, 2);
    EXPECT_FALSE(big->canCollect);
    EXPECT_EQ(k->score, 100);
    EXPECT_TRUE(eng::Log::contains("big obstacle"));
}

TEST_F(ObstacleHitTest, ACarHitIsResetAndSkipsItsNextChargeStep) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"car_", 1, 1}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    Obstacle* car = k->obstacles[1][1];
    // Charged by hand, so that the fall back to 0 can be seen.
    car->level = 2;
    k->obstacleHit[1][1] = 3;
    k->doClear(false);
    EXPECT_EQ(car->level, 0);
    EXPECT_TRUE(car->carHit);
    EXPECT_TRUE(eng::Log::contains("car obstacle : 1 , 1"));
}

TEST_F(ObstacleHitTest, AnOpenHoneyJarPoursOnlyInThePassAfterItsFiringStep) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"grass_box_1", 1, 1}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    // The cell lets go of the jar when it pours, and its fields and parent are read after that.
    eng::RefPtr<Obstacle> jar(k->obstacles[1][1]);
    // A vertical stripe above the jar fires after the scan has passed the jar's cell, so its beam's
    // hit comes after this pass's firing step.
    ASSERT_NE(k->boxes[1][2], nullptr);
    k->boxes[1][2]->setSpecial(2);
    k->matchStatus[1][2] = 3;
    k->doClear(false);
    EXPECT_EQ(k->obstacles[1][1], jar.get());
    EXPECT_FALSE(jar->pouring);
    EXPECT_EQ(k->obstacleHit[1][1], 3) << "the hit waits for the next pass";
    k->doClear(false);
    EXPECT_TRUE(jar->pouring) << "the next pass's firing step finds the waiting hit";
    EXPECT_EQ(k->obstacles[1][1], nullptr);
    // Pouring uses up the waiting mark, while the honey is looked for only after the jar has left.
    EXPECT_EQ(k->obstacleHit[1][1], 1);
    stepSeconds(0.35);
    EXPECT_EQ(jar->getParent(), nullptr);
    EXPECT_TRUE(k->grassBg[1][1]) << "the poured jar leaves honey where it stood";
}

TEST_F(ObstacleHitTest, ACagedClearingCellHitsNoNeighbour) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_12", 1, 1}, {"cage_11", 1, 0}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    // (1, 0) is next to the obstacle and is clearing, but its cage keeps the clear from spreading,
    // so the mark stays at 1.
    k->matchStatus[1][0] = 3;
    k->markObstacle();
    EXPECT_EQ(k->obstacleHit[1][1], 1);
    // The caged cell is still marked 3 here, so the hit that now appears comes from (2, 1) alone.
    k->matchStatus[2][1] = 3;
    k->markObstacle();
    EXPECT_EQ(k->obstacleHit[1][1], 3);
}

TEST_F(ObstacleHitTest, ABlockRemovedBehindTheSpoonGoesAtOnceAndEndsTheSpoonFlight) {
    for (int state : {1, 2}) {
        GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_21", 1, 1}}), kPlainLevel);
        ASSERT_NE(k, nullptr);
        eng::RefPtr<Obstacle> block(k->obstacles[1][1]);
        eng::Node* copy = eng::Sprite::create("box/obstacle_21.png");
        // The copy is added under the name by which it is looked up below, which stands in for a
        // flight in progress.
        k->boardNode->addChild(copy, 0, "sp_fly_boy");
        k->spoonFlyState = state;
        k->obstacleHit[1][1] = 3;
        k->doClear(false);
        EXPECT_EQ(k->spoonFlyState, 0) << state;
        EXPECT_FLOAT_EQ(block->getScale(), 0.0f) << state;
        // In state 1 the flying copy is removed along with the block; in state 2 it stays on the
        // board. The flight state returns to 0 in both.
        EXPECT_EQ(k->boardNode->getChildByName("sp_fly_boy") == nullptr, state == 1) << state;
        stepSeconds(0.25);
        EXPECT_EQ(block->getParent(), nullptr) << state;
    }
}

TEST_F(ObstacleHitTest, HittingACloudStopsTheGrowthOfThisMoveAndHittingASeedDoesNot) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_50", 1, 1}, {"obstacle_51", 2, 2}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    // growDue is raised by hand. The seed comes first because the cloud's hit lowers the flag, and
    // after that a seed could no longer be seen to leave it alone.
    k->canGrow = k->growDue = true;
    k->obstacleHit[1][1] = 3;
    k->doClear(false);
    EXPECT_TRUE(k->growDue);
    k->obstacleHit[2][2] = 3;
    k->doClear(false);
    EXPECT_FALSE(k->growDue);
}

TEST_F(ObstacleHitTest, ALinkedBlockTakesItsLinksWithIt) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"obstacle_62", 1, 1}, {"obstacle_62", 2, 1}, {"obstacle_62", 1, 2},
                                                     {"obstacle_62", 2, 2}, {"obstacle_62", 1, 0}}),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    // The link nodes are looked up only after this call. The five blocks form a square with one
    // more block below it, so (1, 1) has links of its own and is also the end of the up link from
    // (1, 0).
    k->obstacleUi();
    ASSERT_NE(k->obstacleUiNodes[1][1][2], nullptr);
    ASSERT_NE(k->obstacleUiNodes[1][0][0], nullptr);
    eng::RefPtr<eng::Node> filler(k->obstacleUiNodes[1][1][2]);
    k->obstacleHit[1][1] = 3;
    k->doClear(false);
    // The block only drops from level 2 to 1 and stays, yet its links go with this first hit. The
    // array entries are emptied at once, while the filler node leaves its parent within the next
    // 0.35 s.
    EXPECT_EQ(k->obstacles[1][1]->level, 1);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(k->obstacleUiNodes[1][1][slot], nullptr) << slot;
    EXPECT_EQ(k->obstacleUiNodes[1][0][0], nullptr) << "the up link of the cell below";
    EXPECT_NE(k->obstacleUiNodes[2][1][0], nullptr) << "links elsewhere stay";
    stepSeconds(0.35);
    EXPECT_EQ(filler->getParent(), nullptr);
}

TEST_F(ObstacleHitTest, HitsPlayTheirKindsSounds) {
    struct Case {
        const char* code;
        const char* sound;
    };
    for (const Case& c : {Case{"popcorn_1", "music/fruit2.mp3"}, Case{"bottle_3", "music/Boost2.mp3"},
                          Case{"gift_box_1_2", "music/soil.mp3"}, Case{"grass_box_2", "music/fly_boy.mp3"},
                          Case{"102", "music/daocao1.mp3"}, Case{"nut_2", "music/dan1.mp3"}}) {
        GameKernel* k = loadText(levelWith(kQuietBoard, {{c.code, 1, 1}}), kPlainLevel);
        ASSERT_NE(k, nullptr);
        // Sounds from loading the level are dropped here, so the count of 1 covers the hit alone.
        eng::AudioEngine::clearCalls();
        k->obstacleHit[1][1] = 3;
        k->doClear(false);
        EXPECT_EQ(soundsPlayed(c.sound), 1) << c.code;
    }
}

TEST_F(ObstacleHitTest, AColouredBottleQueuesTheLoopOfEveryStepOfItsCycle) {
    GameKernel* k = loadText(levelWith(kQuietBoard, {{"bottle_2", 1, 1}}), kPlainLevel);
    ASSERT_NE(k, nullptr);
    Obstacle* bottle = k->obstacles[1][1];
    ASSERT_NE(bottle->ballSkeleton, nullptr);
    // The loops expected at charge levels 2 and 3, in the order the hits reach them.
    const char* loops[] = {"boliqiu_2xunhuan2", "boliqiu_3xunhuan"};
    for (const char* loop : loops) {
        k->obstacleHit[1][1] = 3;
        k->doClear(false);
        // Looked at soon after the hit, while the loop still waits in the queue; two seconds later
        // it must have become the current animation.
        stepSeconds(0.05);
        EXPECT_EQ(bottle->ballSkeleton->getQueuedCount(0), 1u) << loop;
        stepSeconds(2);
        EXPECT_EQ(bottle->ballSkeleton->getCurrentAnimation(0), loop);
    }
    k->obstacleHit[1][1] = 3;
    k->doClear(false);
    // The third hit brings the charge from 3 to 4, and doBottle then takes it back to 1.
    EXPECT_EQ(bottle->level, 4);
    EXPECT_EQ(bottle->ballSkeleton->getCurrentAnimation(0), "boliqiu_4");
    bottle->doBottle();  // the restart after firing
    EXPECT_EQ(bottle->level, 1);
    stepSeconds(0.55);
    // The restart also plays a single animation first and reaches its loop later, so the track is
    // read twice.
    EXPECT_EQ(bottle->ballSkeleton->getCurrentAnimation(0), "boliqiu_1");
    stepSeconds(2);
    EXPECT_EQ(bottle->ballSkeleton->getCurrentAnimation(0), "boliqiu_1xunhuan");
    EXPECT_TRUE(bottle->ballSkeleton->isCurrentLooping(0));
}

}  // namespace
