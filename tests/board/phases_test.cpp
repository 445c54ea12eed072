/*
 * Loads small boards written as text and drives the steps the kernel takes between moves: bubble
 * floors, hatching eggs, comets, big obstacles and cars. Tests usually edit kernel state directly
 * and call one phase method themselves; the last one goes through spendMove and onBoardSettled to
 * see the phases chained. Part of a phase happens inside the call and part arrives later through
 * timed actions, so checks before stepSeconds see the first and checks after it the second. Sounds
 * and log lines pile up in shared recorders, which is why tests clear them before counting.
 */
#include <gtest/gtest.h>

#include "board/BigObstacle.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

using boardtest::Cell;

class PhasesTest : public roadtest::RoadTest {
protected:
    // Returns null without starting play when the board does not load, so a caller has to assert
    // the pointer before using it.
    GameKernel* level(const std::vector<std::string>& pieces, const std::vector<Cell>& objects,
                      const std::string& condition = boardtest::condition(15, 99)) {
        GameKernel* k = loadText(boardtest::levelWith(pieces, objects, condition), kPlainLevel);
        if (k) startPlay(k);
        return k;
    }
    // Counts direct children only, by exact name; a match adds 1 through the bool, and deeper
    // descendants are not searched.
    static int named(eng::Node* parent, const std::string& name) {
        int n = 0;
        for (eng::Node* child : parent->getChildren()) n += child->getName() == name;
        return n;
    }
};

// Each row holds four different digits and each column alternates between two, such as 1, 3, 1, 3,
// so the board starts with no line of three to disturb a phase.
const std::vector<std::string> kQuiet{"1234", "3412", "1234", "3412"};

TEST_F(PhasesTest, TheLevelSetUpRunsItsEightStepsInOrder) {
    // The belt's tiles are laid before the painted cells' markers, so a marker is drawn over
    // the tile under it.
    GameKernel* k = level(kQuiet, {{"move_1_1", 0, 0}, {"move_1_2", 1, 0}, {"sugar_bg", 0, 0}, {"ranse_5", 1, 0}});
    ASSERT_NE(k, nullptr);
    // Both indexes start at -1 for "not found". The two ASSERT_GE checks below matter: with no
    // tile at all, -1 would be less than the marker's index and the order check would pass on
    // nothing.
    int lastTile = -1;
    int firstMarker = -1;
    int index = 0;
    for (eng::Node* child : k->clipNode->getChildren()) {
        // Keeping the last tile and the first marker is enough: if the last tile comes before the
        // first marker, every tile comes before every marker.
        if (child->getName().rfind("move_", 0) == 0) lastTile = index;
        if (firstMarker < 0 && child->getLocalZOrder() == 2 && dynamic_cast<eng::Armature*>(child)) firstMarker = index;
        ++index;
    }
    ASSERT_GE(lastTile, 0);
    ASSERT_GE(firstMarker, 0);
    EXPECT_LT(lastTile, firstMarker);
}

// One step per doPPBg call: the counter goes 1, 2, 3, and the call made at 3 breeds a bubble and
// sets it back to 0. The fourth call finds the cell covered and leaves 0 alone.
TEST_F(PhasesTest, ABubbleFloorWarnsThenBreedsAndWaitsWhileCovered) {
    GameKernel* k = level(kQuiet, {{"pp_bg", 1, 1}});
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->ppBg[1][1], 1);
    k->doPPBg();
    EXPECT_EQ(k->ppBg[1][1], 2);
    k->doPPBg();
    EXPECT_EQ(k->ppBg[1][1], 3) << "the warning step";
    EXPECT_EQ(boardtest::soundsPlayed("music/bubbles3.mp3"), 0) << "the warning breeds nothing yet";
    eng::AudioEngine::clearCalls();
    k->doPPBg();
    ASSERT_NE(k->paoPaos[1][1], nullptr);
    EXPECT_EQ(k->paoPaos[1][1]->kind, 2);
    EXPECT_EQ(k->ppBg[1][1], 0);
    EXPECT_EQ(boardtest::soundsPlayed("music/bubbles3.mp3"), 1);
    k->doPPBg();
    EXPECT_EQ(k->ppBg[1][1], 0) << "a covered floor does not count";
}

TEST_F(PhasesTest, ABubbleFloorWithoutItsSkeletonStillBreeds) {
    GameKernel* k = level(kQuiet, {{"pp_bg", 2, 2}});
    ASSERT_NE(k, nullptr);
    if (eng::Node* skeleton = k->clipNode->getChildByName("pp_bg_2_2")) skeleton->removeFromParent();
    // Starting at 2 makes the next call the warning step and the one after it the breeding step,
    // so both run with no skeleton to animate.
    k->ppBg[2][2] = 2;
    k->doPPBg();
    EXPECT_EQ(k->ppBg[2][2], 3);
    k->doPPBg();
    EXPECT_NE(k->paoPaos[2][2], nullptr) << "only the animation is left out";
}

TEST_F(PhasesTest, TwoHatchedEggsThrowFourCometsAndStartOneRefill) {
    GameKernel* k = level(kQuiet, {{"nut_0", 0, 0}, {"nut_0", 3, 3}});
    ASSERT_NE(k, nullptr);
    ASSERT_NE(dynamic_cast<NutBox*>(k->boxes[0][0]), nullptr);
    eng::Log::clear();
    k->canTouch = false;
    // The eggs leave their cells inside the call, and each throws two comets, hence four nodes
    // named fly_sp straight after it.
    EXPECT_TRUE(k->doNut());
    EXPECT_EQ(k->boxes[0][0], nullptr);
    EXPECT_EQ(k->boxes[3][3], nullptr);
    EXPECT_EQ(named(k->boardNode, "fly_sp"), 4);
    // At 0.4 s the comets have done their work but the refill, due at half a second, has not
    // begun; the 0.2 s step further down crosses that point.
    stepSeconds(0.4);
    int specials = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) specials += k->boxes[c][r] && k->boxes[c][r]->special > 0;
    EXPECT_GE(specials, 1);
    EXPECT_LE(specials, 4) << "two comets may pick the same piece";
    // Searching backwards from position 0 can match only at the start, so this counts log lines
    // with that prefix, which the test takes as one per refill.
    auto refills = [] {
        int n = 0;
        for (const std::string& line : eng::Log::lines()) n += line.rfind("max_time: ", 0) == 0;
        return n;
    };
    EXPECT_EQ(refills(), 0);
    stepSeconds(0.2);
    EXPECT_EQ(refills(), 1) << "one refill half a second after the eggs fired";
    EXPECT_EQ(named(k->boardNode, "fly_sp"), 0);
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_FALSE(k->doNut()) << "the eggs have gone";
}

TEST_F(PhasesTest, ACometWithoutACandidateGoesAtOnceAndOneWhoseTargetIsNoColourGivesNothing) {
    GameKernel* k = level({"XX", "XX"}, {{"101", 0, 0}, {"101", 0, 1}, {"101", 1, 0}, {"101", 1, 1}});
    ASSERT_NE(k, nullptr);
    // No time is stepped here, so a comet that finds no target has to be gone before the call
    // returns.
    k->buildSquare2(0, 0, 0);
    EXPECT_EQ(named(k->boardNode, "fly_sp"), 0);

    GameKernel* plain = level({"12", "21"}, {});
    ASSERT_NE(plain, nullptr);
    // With three of the four pieces already special, only the piece at column 1, row 1 is left to
    // choose, which makes the random target certain.
    for (BaseBox* b : {plain->boxes[0][0], plain->boxes[1][0], plain->boxes[0][1]}) b->setSpecial(1);
    BaseBox* target = plain->boxes[1][1];
    eng::AudioEngine::clearCalls();
    plain->buildSquare2(0, 0, 0);
    target->setSpecial(4);  // becomes a colour bomb (type -1) while the comet flies
    stepSeconds(0.5);
    EXPECT_EQ(target->special, 4);
    EXPECT_EQ(boardtest::soundsPlayed("music/build.mp3"), 0);
}

// The four cells of the block together make one obstacle, and finishing it must empty all four.
// doBigObj leaves it while its level is below 8, so the test raises the level by hand;
// setBigObjCan is what lets an obstacle be collected again.
TEST_F(PhasesTest, AFinishedBigObstacleLeavesWithItsTargetAndTheBoardRefills) {
    std::vector<Cell> objects;
    for (const auto& [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) objects.push_back({"bigobj_18", c, r});
    GameKernel* k = level(kQuiet, objects, boardtest::condition(83, 1));
    ASSERT_NE(k, nullptr);
    auto* big = dynamic_cast<BigObstacle*>(k->obstacles[0][0]);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(k->doBigObj()) << "stage 7 stays";
    big->canCollect = false;
    k->setBigObjCan();
    EXPECT_TRUE(big->canCollect);
    big->level = 8;
    EXPECT_TRUE(k->doBigObj());
    for (const auto& [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(k->obstacles[c][r], nullptr);
    stepSeconds(3.0);
    EXPECT_EQ(k->targetLeft[0], 0);
}

TEST_F(PhasesTest, TwoChargedCarsThrowOntoDifferentPiecesAndTestTheBoardOnce) {
    GameKernel* k = level({"123412", "341234", "123412", "341234"}, {{"car_1", 0, 0}, {"car_1", 5, 3}});
    ASSERT_NE(k, nullptr);
    Obstacle* first = k->obstacles[0][0];
    Obstacle* second = k->obstacles[5][3];
    ASSERT_TRUE(first && second);
    // Level 2 is a full charge; setting it directly saves the turns that would build it up.
    first->level = 2;
    second->level = 2;
    std::vector<BaseBox*> before;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r) before.push_back(k->boxes[c][r]);
    eng::Log::clear();
    k->canTouch = true;
    k->doCar();
    // doCar has to close input itself, since the test opened it just before.
    EXPECT_FALSE(k->canTouch);
    int thrown = 0;
    // Thrown pieces become type 10. Had both cars picked the same piece, it would count once and
    // the total would fall short of 6.
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r) thrown += k->boxes[c][r] && k->boxes[c][r]->type == 10;
    EXPECT_EQ(thrown, 6) << "three each, none chosen twice";
    EXPECT_EQ(first->level, 0);
    EXPECT_EQ(second->level, 0);
    stepSeconds(1.3);
    EXPECT_TRUE(k->canTouch || k->shuffleCount > 0);
    EXPECT_LE(eng::Log::count("match line 4487 ------------------------------------") + (k->shuffleCount > 0 ? 1u : 0u), 1u)
        << "one test for the whole throw";
    // The board test ends in one of two ways, a log line or a raised shuffleCount, so the sum of
    // both is the number of tests. One per car would give 2.
    EXPECT_EQ(eng::Log::count("match line 4487 ------------------------------------") +
                  static_cast<std::size_t>(k->shuffleCount),
              1u)
        << "either the board had a move or one reshuffle started";
}

// resetCar marks the car as hit. The next doCar uses up that mark instead of throwing or charging,
// and input stays open; only the call after it charges the car from 0 to 1.
TEST_F(PhasesTest, ACarHitThisTurnDoesNotThrowOrCharge) {
    GameKernel* k = level(kQuiet, {{"car_1", 0, 0}});
    ASSERT_NE(k, nullptr);
    Obstacle* car = k->obstacles[0][0];
    car->level = 2;
    car->resetCar();
    k->canTouch = true;
    k->doCar();
    EXPECT_TRUE(k->canTouch);
    EXPECT_EQ(car->level, 0);
    k->doCar();
    EXPECT_EQ(car->level, 1);
}

TEST_F(PhasesTest, EachPhaseRunsOnceAMoveAfterTheLastCascadeInItsOrder) {
    GameKernel* k = level(kQuiet, {{"pp_bg", 1, 1}, {"sugar_bg", 2, 2}, {"ranse_5", 3, 3}});
    ASSERT_NE(k, nullptr);
    stepSeconds(1.0);
    ASSERT_TRUE(k->canTouch);
    // Saved rather than assumed, so the checks below measure the change made by this one move.
    const int counter = k->ppBg[1][1];
    k->spendMove();
    k->canTouch = false;
    k->onBoardSettled();
    EXPECT_TRUE(k->sugarBgDone);
    EXPECT_TRUE(k->ranSeDone);
    EXPECT_FALSE(k->ppBgDone) << "the bubble floor waits for the dye's tail";
    EXPECT_TRUE(k->boxes[2][2]->sugarCoat) << "the sugar background before the dye";
    EXPECT_EQ(k->boxes[3][3]->type, 5);
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_TRUE(k->ppBgDone);
    EXPECT_EQ(k->ppBg[1][1], counter + 1);
    // Settles the board a second time without spendMove, so phases already done for this move must
    // not run again.
    k->canTouch = false;
    k->onBoardSettled();
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_EQ(k->ppBg[1][1], counter + 1) << "no second step without a move";
}

}  // namespace
