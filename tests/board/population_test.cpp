/*
 * Checks how the cell codes of a level text become tables, nodes and pieces, and how the remaining
 * cells are then filled with random pieces. All of this happens while the level loads, so random
 * scripts, seeds and spawn weights must be set before loadText, and the checks read the kernel
 * straight afterwards. A table of codes covers one cell at a time; the later tests cover objects
 * that work together, the limits of the random fill and objects outside the board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "board/BigObstacle.h"
#include "board/Cage.h"
#include "board/Floor.h"
#include "board/NutBox.h"
#include "board/Obstacle.h"
#include "board/PaoPao.h"
#include "board_test.h"
#include "engine/clipping_node.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"

namespace {

using boardtest::levelText;
using PopulationTest = boardtest::BoardTest;

struct CodeCase {
    const char* name;
    std::function<void(GameKernel*)> check;  // the code sits on cell (1, 1) of a 3 x 3 board
};

// A missing sprite gives a readable text, so that a string comparison fails with a message instead
// of following a null pointer.
const char* picture(const eng::Sprite* s) { return s ? s->getPicturePath().c_str() : "(none)"; }

const Obstacle* obstacleAt(GameKernel* k) { return k->obstacles[1][1]; }

// A failed ASSERT in here leaves only this helper, not the calling check. Callers must not rely on
// the obstacle being there afterwards.
void expectObstacle(GameKernel* k, int kind, int subType, int level) {
    const Obstacle* o = obstacleAt(k);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->kind, kind);
    EXPECT_EQ(o->subType, subType);
    EXPECT_EQ(o->level, level);
    EXPECT_EQ(o->getLocalZOrder(), 7);
    EXPECT_EQ(o->getParent(), k->clipNode);
    EXPECT_EQ(k->boxes[1][1], nullptr) << "an obstacle's cell gets no random piece";
}

// The table is built once, on the first call, and shared by reference. A check gets a kernel whose
// board holds the one code on (1, 1); the other eight cells are filled at random, so checks should
// look at (1, 1) or at tables that the fill does not touch.
const std::vector<CodeCase>& codeCases() {
    static const std::vector<CodeCase> cases = {
        {"0", [](GameKernel* k) { EXPECT_EQ(k->boxes[1][1], nullptr); EXPECT_EQ(k->matchStatus[1][1], 1); }},
        {"-1", [](GameKernel* k) { EXPECT_EQ(k->holeMap[1][1], -1); EXPECT_EQ(k->boxes[1][1], nullptr); }},
        {"-2", [](GameKernel* k) { EXPECT_EQ(k->holeMap[1][1], -2); }},
        {"-3", [](GameKernel* k) { EXPECT_EQ(k->holeMap[1][1], -3); }},
        {"4", [](GameKernel* k) {
             ASSERT_NE(k->boxes[1][1], nullptr);
             EXPECT_EQ(k->boxes[1][1]->type, 4);
             EXPECT_STREQ(picture(k->boxes[1][1]->sprite), "box/box4.png");
             EXPECT_EQ(k->boxes[1][1]->getLocalZOrder(), 5);
             EXPECT_EQ(k->boxes[1][1]->getPosition(), k->getPoint(1, 1));
         }},
        {"10", [](GameKernel* k) {
             ASSERT_NE(k->boxes[1][1], nullptr);
             // Code 10 is not read as colour 1 with special 0: it gives the colour bomb, which has
             // special 4 and no colour, hence type -1.
             EXPECT_EQ(k->boxes[1][1]->type, -1);
             EXPECT_EQ(k->boxes[1][1]->special, 4);
             EXPECT_EQ(k->boxes[1][1]->getLocalZOrder(), 6);
             EXPECT_NE(k->boxes[1][1]->getChildByName("qiu"), nullptr);
         }},
        {"22", [](GameKernel* k) {
             // The tens digit is the colour and the units digit the special, so 22 is colour 2
             // with special 2.
             EXPECT_EQ(k->boxes[1][1]->type, 2);
             EXPECT_EQ(k->boxes[1][1]->special, 2);
             EXPECT_STREQ(picture(k->boxes[1][1]->sprite), "box/box_shu2.png");
         }},
        // Table rule: the tens digit is the colour and 4 the colour bomb.
        {"34", [](GameKernel* k) { EXPECT_EQ(k->boxes[1][1]->special, 4); EXPECT_EQ(k->boxes[1][1]->type, -1); }},
        {"33", [](GameKernel* k) { EXPECT_EQ(k->boxes[1][1]->special, 3); EXPECT_EQ(k->boxes[1][1]->type, 3); }},
        {"37", [](GameKernel* k) {
             // The colour digit survives a bad special digit: 37 still gives a piece of colour 3,
             // and the 7 is only logged.
             EXPECT_EQ(k->boxes[1][1]->type, 3);
             EXPECT_EQ(k->boxes[1][1]->special, 0) << "an undefined special reads as none";
             EXPECT_TRUE(eng::Log::containsSubstring("piece code 37 has no special 7"));
         }},
        {"105", [](GameKernel* k) {
             // Here the last digit is the level and the digits before it the type: 105 is type 10
             // at level 5.
             EXPECT_EQ(k->boxes[1][1]->type, 10);
             EXPECT_EQ(k->boxes[1][1]->level, 5);
             EXPECT_STREQ(picture(k->boxes[1][1]->sprite), "box/box105.png");
         }},
        {"95", [](GameKernel* k) { ASSERT_NE(k->boxes[1][1], nullptr) << "creates nothing, so the fill gives a piece"; }},
        {"floor_12", [](GameKernel* k) {
             ASSERT_NE(k->floors[1][1], nullptr);
             // The first digit is stored unchanged as the kind and the second as the level.
             EXPECT_EQ(k->floors[1][1]->kind, 1);
             EXPECT_EQ(k->floors[1][1]->level, 2);
             EXPECT_EQ(k->floors[1][1]->getLocalZOrder(), 4);
             EXPECT_NE(k->boxes[1][1], nullptr) << "a random piece above the floor";
         }},
        {"obstacle_23", [](GameKernel* k) { expectObstacle(k, 0, 2, 3); }},
        {"cage_24", [](GameKernel* k) {
             ASSERT_NE(k->cages[1][1], nullptr);
             // Unlike the floor's, the cage's first digit is not stored as written: 24 gives kind
             // 1 and level 4. The picture name is built from the stored values, hence cage_14 and
             // not cage_24.
             EXPECT_EQ(k->cages[1][1]->kind, 1);
             EXPECT_EQ(k->cages[1][1]->level, 4);
             EXPECT_STREQ(picture(k->cages[1][1]->sprite), "box/cage_14.png");
             EXPECT_EQ(k->cages[1][1]->getLocalZOrder(), 10);
         }},
        {"move_2_5", [](GameKernel* k) {
             // Belt 2 is stored at index 1, and its step 5 at index 4 of the cell list, while
             // beltIndex keeps the 5 as written. Count and length follow the highest number seen:
             // one cell is enough for two belts and a length of 5.
             EXPECT_EQ(k->beltIndex[1][1], 5);
             EXPECT_EQ(k->beltLength[1], 5);
             EXPECT_EQ(k->beltCount, 2);
             EXPECT_EQ(k->beltCells[1][4], eng::Vec2(1, 1));
         }},
        {"move_21_1", [](GameKernel* k) {
             // A refused belt number must not raise the count, or the board would appear to have
             // 21 belts.
             EXPECT_EQ(k->beltCount, 0);
             EXPECT_TRUE(eng::Log::containsSubstring("belt code \"move_21_1\""));
         }},
        {"task_23_1", [](GameKernel* k) { EXPECT_EQ(k->taskType[1][1], 23); EXPECT_EQ(k->taskValue[1][1], 1); }},
        {"task_23_21", [](GameKernel* k) {
             // The value stays at 0, which lies outside the valid 1..20 and so cannot be taken for
             // a real id.
             EXPECT_EQ(k->taskValue[1][1], 0);
             EXPECT_TRUE(eng::Log::containsSubstring("has id 21 outside 1..20"));
         }},
        {"pk_2", [](GameKernel* k) {
             ASSERT_NE(k->pkSprites[1][1], nullptr);
             EXPECT_EQ(k->pkSprites[1][1]->getName(), "pk1");
             EXPECT_STREQ(picture(k->pkSprites[1][1]), "box/bgfen.png");
             EXPECT_EQ(k->pkSprites[1][1]->getLocalZOrder(), 2);
         }},
        {"pk_1", [](GameKernel* k) { EXPECT_STREQ(picture(k->pkSprites[1][1]), "box/bgdi.png"); }},
        {"grade_3_2", [](GameKernel* k) { EXPECT_EQ(k->gradeMarks[1][1][3], 2); }},
        {"grade_9_2", [](GameKernel*) { EXPECT_TRUE(eng::Log::containsSubstring("step outside 0..8")); }},
        {"tp_up_3", [](GameKernel* k) {
             // A teleport is stored both ways, as a number by cell and as a cell by number, and
             // the two must agree. Cell (0, 0) is a real cell, so an unused number is marked with
             // (-1, -1).
             EXPECT_EQ(k->tpUp[1][1], 3);
             EXPECT_EQ(k->tpUpCells[3], eng::Vec2(1, 1));
             EXPECT_EQ(k->tpUpCells[4], eng::Vec2(-1, -1)) << "unused teleports stay (-1, -1)";
         }},
        {"tp_down_3", [](GameKernel* k) { EXPECT_EQ(k->tpDown[1][1], 3); }},
        {"tp_down_20", [](GameKernel* k) {
             // A refused number leaves 0, the value of a cell without a teleport.
             EXPECT_EQ(k->tpDown[1][1], 0);
             EXPECT_TRUE(eng::Log::containsSubstring("teleport code \"tp_down_20\""));
         }},
        {"luobo_11", [](GameKernel* k) { expectObstacle(k, 1, 1, 1); }},
        {"sugar_bg", [](GameKernel* k) { EXPECT_TRUE(k->sugarBg[1][1]); }},
        // Decided by value: "03" is below 10, so kind 1.
        {"paopao_03", [](GameKernel* k) { EXPECT_EQ(k->paoPaos[1][1]->kind, 1); EXPECT_EQ(k->paoPaos[1][1]->level, 3); }},
        {"paopao_23", [](GameKernel* k) {
             EXPECT_EQ(k->paoPaos[1][1]->kind, 2);
             EXPECT_EQ(k->paoPaos[1][1]->level, 3);
             // By the orders in this table, 8 puts the bubble above its piece at 5 and below a
             // cage at 10.
             EXPECT_EQ(k->paoPaos[1][1]->getLocalZOrder(), 8);
             EXPECT_NE(k->boxes[1][1], nullptr) << "a bubble holds a piece";
         }},
        {"ranse_11", [](GameKernel* k) { EXPECT_EQ(k->ranSe[1][1], 11); }},
        {"ranse_15", [](GameKernel* k) {
             EXPECT_EQ(k->ranSe[1][1], 0);
             EXPECT_TRUE(eng::Log::containsSubstring("dye code \"ranse_15\""));
         }},
        {"sugar_box", [](GameKernel* k) { EXPECT_EQ(k->boxes[1][1]->type, 9); EXPECT_EQ(k->boxes[1][1]->kind, 1); }},
        {"popcorn_13", [](GameKernel* k) { expectObstacle(k, 2, 1, 3); }},
        {"sugar_bottle", [](GameKernel* k) { expectObstacle(k, 6, 1, 1); }},
        {"bottle_12", [](GameKernel* k) { expectObstacle(k, 3, 2, 1); }},
        {"gift_box_1_3", [](GameKernel* k) { expectObstacle(k, 4, 1, 3); }},
        {"pp_bg", [](GameKernel* k) {
             // The default here is -1 and not 0, so a test for the background must compare with 1
             // instead of checking for non-zero.
             EXPECT_EQ(k->ppBg[1][1], 1);
             EXPECT_EQ(k->ppBg[0][0], -1);
             EXPECT_NE(k->clipNode->getChildByName("pp_bg_1_1"), nullptr);
         }},
        {"only_105", [](GameKernel* k) { EXPECT_EQ(k->dropCode[1][1], 105); }},
        {"nut_0", [](GameKernel* k) {
             auto* egg = dynamic_cast<NutBox*>(k->boxes[1][1]);
             ASSERT_NE(egg, nullptr);
             EXPECT_EQ(egg->level, 0);
             EXPECT_STREQ(picture(egg->sprite), "box/dan4.png");
             EXPECT_EQ(egg->sprite->getChildrenCount(), 1u) << "the blinking hatch mark";
         }},
        {"milk_", [](GameKernel* k) { expectObstacle(k, 1, 2, 1); }},
        {"jelly_1", [](GameKernel* k) { EXPECT_EQ(k->boxes[1][1]->kind, 2); EXPECT_EQ(k->boxes[1][1]->type, 10); }},
        {"double_bg", [](GameKernel* k) {
             EXPECT_EQ(k->doubleBg[1][1], 1);
             ASSERT_NE(k->doubleBgSprites[1][1], nullptr);
             EXPECT_STREQ(picture(k->doubleBgSprites[1][1]), "box/double_zhuan.png");
         }},
        {"car_", [](GameKernel* k) { expectObstacle(k, 7, 1, 0); }},
        {"grass_bg", [](GameKernel* k) {
             EXPECT_TRUE(k->grassBg[1][1]);
             EXPECT_STREQ(picture(k->grassSprites[1][1]), "box/grass_bg.png");
         }},
        {"grass_box_2", [](GameKernel* k) { expectObstacle(k, 8, 1, 2); }},
        {"unknown_code", [](GameKernel* k) { EXPECT_NE(k->boxes[1][1], nullptr); }},
    };
    return cases;
}

TEST_F(PopulationTest, EveryCellCodeStoresAndCreatesWhatItNames) {
    for (const CodeCase& tc : codeCases()) {
        SCOPED_TRACE(tc.name);
        // Without this, a message logged for an earlier code could satisfy the check of a later
        // one. It has to come before the load, which is when the messages are written.
        eng::Log::clear();
        GameKernel* k = loadText(levelText(3, 3, {{tc.name, 1, 1}}));
        ASSERT_NE(k, nullptr);
        // A failed ASSERT inside a check returns from that lambda only, so the loop goes on with
        // the remaining codes.
        tc.check(k);
    }
}

TEST_F(PopulationTest, FourBigObstacleCellsShareOneNodeAtTheBlockCentre) {
    GameKernel* k = loadText(
        levelText(4, 4, {{"bigobj_12", 1, 1}, {"bigobj_12", 2, 1}, {"bigobj_12", 1, 2}, {"bigobj_12", 2, 2}}));
    ASSERT_NE(k, nullptr);
    auto* big = dynamic_cast<BigObstacle*>(k->obstacles[1][1]);
    ASSERT_NE(big, nullptr);
    // The four cells hold the same pointer, so a walk over the table meets this obstacle four
    // times; it must not be removed or counted once per cell.
    for (auto [c, r] : {std::pair{2, 1}, {1, 2}, {2, 2}}) EXPECT_EQ(k->obstacles[c][r], big);
    EXPECT_EQ(big->level, 1);
    EXPECT_EQ(big->subType, 1);
    EXPECT_EQ(big->kind, 5);
    EXPECT_EQ(big->getName(), "big_obs_12");
    // With cells 78 apart, the centre of the block lies 39 to the right of cell (1, 1) and 39
    // above it.
    EXPECT_EQ(big->getPosition(), (k->getPoint(1, 1) + k->getPoint(2, 2)) * 0.5f);
    // The reset only empties the table cells. The node keeps its parent, so taking it off the
    // screen is a separate step.
    k->resetBigObs(1);
    EXPECT_EQ(k->obstacles[2][2], nullptr);
    EXPECT_EQ(big->getParent(), k->clipNode) << "the node itself stays";
}

TEST_F(PopulationTest, LinkedObstaclesGetTheirLinks) {
    GameKernel* k = loadText(levelText(
        3, 3, {{"obstacle_61", 0, 0}, {"obstacle_61", 1, 0}, {"obstacle_61", 0, 1}, {"obstacle_61", 1, 1}}));
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->obstacleUiNodes[0][0][0], nullptr);
    // Slot 0 holds the link to the obstacle above, 43 over the cell's centre. Cell (1, 1) has no
    // obstacle above it, so its slot 0 stays null.
    EXPECT_EQ(k->obstacleUiNodes[0][0][0]->getPosition(), k->getPoint(0, 0) + eng::Vec2(0, 43));
    EXPECT_NE(k->obstacleUiNodes[0][0][1], nullptr);
    EXPECT_NE(k->obstacleUiNodes[0][0][2], nullptr);
    EXPECT_EQ(k->obstacleUiNodes[1][1][0], nullptr);
    eng::Node* before = k->obstacleUiNodes[0][0][2];
    // A second call must find the slots taken and keep the same nodes; new ones would leave the
    // old links on the screen without a pointer to them.
    k->obstacleUi();
    EXPECT_EQ(k->obstacleUiNodes[0][0][2], before) << "idempotent";
}

TEST_F(PopulationTest, TheFinalFillLeavesNoMatch) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        eng::Random::seed(seed);
        // The fixed pieces set a trap: a 1 drawn for (2, 0) would join the 1s at columns 0, 1 and
        // 3. Twenty seeds give the fill many chances to run into this or another match.
        GameKernel* k = loadText(levelText(9, 11, {{"1", 0, 0}, {"1", 1, 0}, {"1", 3, 0}}));
        ASSERT_NE(k, nullptr);
        EXPECT_FALSE(k->matchAll(false)) << "seed " << seed;
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 11; ++r) EXPECT_NE(k->boxes[c][r], nullptr);
    }
}

TEST_F(PopulationTest, ARerollDrawsAgainUntilThePieceFits) {
    // Cells (0,0) and (1,0) are type 1; the third cell of the row draws 1 first, then 2.
    // Weights 10 each for 1..5: a draw t gives type 1 + t / 10.
    eng::Random::script({0, 5, 15});
    GameKernel* k = loadText(levelText(3, 1, {{"1", 0, 0}, {"1", 1, 0}}));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->boxes[2][0]->type, 2);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
}

TEST_F(PopulationTest, AfterFiftyMatchingDrawsTheFirstSpawnedColourThatFitsIsTaken) {
    // Colours 2 to 5 spawn; (0,0) and (1,0) are colour 2 and every draw for (2,0) gives 2 again.
    eng::Random::script(std::vector<int>(board::kMaxFillDraws, 0));
    GameKernel* k = loadText(levelText(3, 1, {{"2", 0, 0}, {"2", 1, 0}},
                                       R"(<property name="move" value="20"/><property name="show" value="0:10:10:10:10"/>)"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u) << "exactly the bounded number of draws";
    ASSERT_NE(k->boxes[2][0], nullptr);
    EXPECT_EQ(k->boxes[2][0]->type, 3) << "colour 1 does not spawn and 2 would match";
    // The picture is checked as well as the type, because the fallback has to change both;
    // otherwise the piece would show one colour and match as another.
    EXPECT_EQ(k->boxes[2][0]->imageName, "box/box3.png");
    EXPECT_FALSE(k->matchAll(false));
    EXPECT_FALSE(eng::Log::containsSubstring("no colour fits"));
}

TEST_F(PopulationTest, WithTooFewColoursTheRerollIsBounded) {
    // Two colours on a board of 3 x 3 with a cross of 1 and 2 pieces: some cells fit neither.
    GameKernel* k = loadText(levelText(3, 3, {{"1", 0, 1}, {"1", 1, 1}, {"1", 2, 0}, {"2", 2, 2}, {"2", 1, 0},
                                              {"2", 1, 2}, {"1", 0, 2}, {"2", 0, 0}},
                                       R"(<property name="show" value="10:0:0:0:0:0:0:0:0:0"/>)"));
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->boxes[2][1], nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("no colour fits cell (2, 1)"));
}

TEST_F(PopulationTest, ZeroWeightsDrawColoursOneToFiveEvenly) {
    // The weights are static and belong to no single kernel, so they can be zeroed before one
    // exists. The level text gives no weights of its own here, so the zeros are still in force
    // when the fill starts.
    for (int& w : GameKernel::ProbType) w = 0;
    eng::Random::script({0, 1, 2, 3, 4, 5});
    GameKernel* k = loadText(levelText(3, 2, {}, R"(<property name="move" value="5"/>)"));
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("every spawn weight is 0"));
    // A draw t gives colour 1 + t mod 5, so the last draw, 5, wraps round to colour 1. The array
    // is written by row and then column because the fill runs along row 0 first and then row 1.
    const int expected[2][3] = {{1, 2, 3}, {4, 5, 1}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(k->boxes[c][r]->type, expected[r][c]) << c << "," << r;
}

TEST_F(PopulationTest, ObjectsOutsideTheBoardAreIgnored) {
    // The four objects lie one cell beyond the left, right, top and bottom edges.
    std::string text = levelText(3, 3, {{"floor_11", -1, 0}, {"floor_11", 3, 0}, {"floor_11", 0, 3}, {"floor_11", 0, -1}});
    GameKernel* k = loadText(text);
    ASSERT_NE(k, nullptr);
    // The whole table is searched, not just the 3 x 3 board, since an object at column 3 or row 3
    // could land in the unused part of the table without any crash.
    for (int c = 0; c < GameKernel::COLS; ++c)
        for (int r = 0; r < GameKernel::ROWS; ++r) EXPECT_EQ(k->floors[c][r], nullptr);
    // The log shows map coordinates, in which column c starts at (c + 1) * 78 and row r at r * 78:
    // the object at (-1, 0) is reported as x=0 y=0 and the one at (0, -1) as x=78 y=-78.
    EXPECT_TRUE(eng::Log::contains("GameKernel: object \"floor_11\" at x=0 y=0 lies outside the 3 x 3 board; ignored"));
    EXPECT_TRUE(eng::Log::contains("GameKernel: object \"floor_11\" at x=78 y=-78 lies outside the 3 x 3 board; ignored"));
}

TEST_F(PopulationTest, CoordinatesNoIntCanHoldLieOutsideTheBoard) {
    // As the file writes them; y is measured down from the top, so a huge negative y is far up.
    const std::pair<const char*, const char*> places[] = {
        {"1e300", "78"}, {"78", "-1e300"}, {"3e9", "78"}, {"78", "-3e9"}, {"nan", "78"}, {"78", "inf"}, {"-inf", "78"}};
    std::string objects;
    for (const auto& [x, y] : places) {
        objects += std::string("<object name=\"floor_11\" x=\"") + x + "\" y=\"" + y + "\"/>";
    }
    std::string text = levelText(3, 3, {});
    // The objects are inserted as raw text because levelText takes whole cell numbers and could
    // not express these values.
    text.insert(text.find("</objectgroup>"), objects);
    eng::Log::clear();
    GameKernel* k = loadText(text);
    ASSERT_NE(k, nullptr);
    for (int c = 0; c < GameKernel::COLS; ++c)
        for (int r = 0; r < GameKernel::ROWS; ++r) EXPECT_EQ(k->floors[c][r], nullptr);
    const std::vector<std::string> lines = eng::Log::lines();
    // One line is expected for each of the seven objects, so an object dropped silently fails the
    // test just as one that was placed would.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("lies outside the 3 x 3 board") != l.npos; }),
              static_cast<long>(std::size(places)));
}

TEST_F(PopulationTest, TablesBeyondTheBoardKeepTheirDefaults) {
    GameKernel* k = loadText(levelText(5, 7, {}));
    ASSERT_NE(k, nullptr);
    for (int c = 0; c < GameKernel::COLS; ++c) {
        for (int r = 0; r < GameKernel::ROWS; ++r) {
            // Cells beyond the 5 x 7 board must look like cells without a piece. Their match
            // status is 1, the same value that code 0 gives to an empty cell on the board.
            if (c < 5 && r < 7) continue;
            EXPECT_EQ(k->boxes[c][r], nullptr);
            EXPECT_EQ(k->matchStatus[c][r], 1);
            EXPECT_EQ(k->ppBg[c][r], -1);
        }
    }
}

}  // namespace
