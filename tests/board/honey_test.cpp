/*
 * Spreads honey over small loaded levels and checks where it lands and how it is counted. Match
 * calls with their last argument true set grassBg flags across the matched cells, setGrassBg
 * decides whether a single cell may take honey, and doGrass turns the flags into sprites and
 * refreshes the honey target. The tests therefore call doGrass after the flags change and before
 * they look at sprites or counts.
 */
#include <gtest/gtest.h>

#include "board/Obstacle.h"
#include "engine/clipping_node.h"
#include "board_test.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {

using boardtest::Cell;
using boardtest::condition;
using boardtest::honeyRows;
using boardtest::levelWith;

constexpr int kPlainLevel = 5;


using HoneyTest = boardtest::BoardTest;

TEST_F(HoneyTest, AMatchedRunThatTouchesHoneyCoversEveryCellOfTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<Cell> objects;
        std::vector<std::string> honey;
    };
    // One covered cell is enough: with honey on (2, 0), the run 1 1 1 in row 0 becomes "hhh..". A
    // caged cell is passed over but is no barrier, as honey from (0, 0) still reaches (2, 0); a
    // bubble on (3, 0) ends the run after three cells.
    const Case cases[] = {
        {"run_of_three", {"23423", "11123"}, {{"grass_bg", 2, 0}}, {".....", "hhh.."}},
        {"run_of_five", {"23423", "11111"}, {{"grass_bg", 4, 0}}, {".....", "hhhhh"}},
        {"column_run", {"23413", "31423", "24113"}, {{"grass_bg", 4, 0}}, {"....h", "....h", "....h"}},
        {"caged_cell_stays_bare", {"23423", "11123"}, {{"grass_bg", 0, 0}, {"cage_11", 1, 0}}, {".....", "h.h.."}},
        {"bubble_ends_the_run", {"23423", "11113"}, {{"grass_bg", 0, 0}, {"paopao_1", 3, 0}}, {".....", "hhh.."}},
    };
    for (const Case& c : cases) {
        GameKernel* k = loadText(levelWith(c.pieces, c.objects), kPlainLevel);
        ASSERT_NE(k, nullptr) << c.name;
        // The column run stands in column 4; the other runs start at (0, 0).
        const int origin = std::string(c.name) == "column_run" ? 4 : 0;
        EXPECT_TRUE(k->matchItem(origin, 0, true)) << c.name;
        EXPECT_EQ(honeyRows(k), c.honey) << c.name;
        k->doGrass();
        for (int col = 0; col < k->cols; ++col) {
            for (int row = 0; row < k->rows; ++row) {
                // The flag and the sprite are separate records of one cell and have to agree after
                // doGrass.
                eng::Sprite* cover = k->grassSprites[col][row];
                EXPECT_EQ(cover != nullptr, k->grassBg[col][row]) << c.name << " " << col << "," << row;
                if (cover) {
                    EXPECT_EQ(cover->getParent(), static_cast<eng::Node*>(k->clipNode));
                }
            }
        }
    }
}

TEST_F(HoneyTest, ASquareWithHoneyOnlyOnItsOwnCellSpreadsToTheOtherThree) {
    for (bool cascade : {false, true}) {
        // Each pass loads afresh, because the one before leaves the whole square covered.
        GameKernel* k = loadText(levelWith({"342", "113", "112"}, {{"grass_bg", 0, 0}}), kPlainLevel);
        ASSERT_NE(k, nullptr);
        if (cascade) {
            EXPECT_TRUE(k->matchSquareGrass(0, 0, true));
        } else {
            EXPECT_TRUE(k->matchSquare(0, 0, true));
        }
        EXPECT_EQ(honeyRows(k), (std::vector<std::string>{"...", "hh.", "hh."})) << cascade;
        EXPECT_FALSE(k->matchSquareGrass(2, 2, true)) << "no square holds that cell";
    }
}

TEST_F(HoneyTest, TheHoneyRuleKeepsHoneyOffCoveredCellsAndBoxPieces) {
    // Row 0: an obstacle, a caged piece, a bubble, a box piece, a sugar box, an empty cell.
    GameKernel* k = loadText(levelWith({"123412", "341234"}, {{"obstacle_12", 0, 0}, {"cage_11", 1, 0},
                                                              {"paopao_1", 2, 0}, {"101", 3, 0}, {"sugar_box", 4, 0},
                                                              {"0", 5, 0}}),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    for (int c = 0; c < 6; ++c) k->setGrassBg(c, 0);
    k->setGrassBg(6, 0);   // off the board
    k->setGrassBg(0, -1);
    // Only the sugar box and the empty cell accept honey. The bare cells elsewhere also show that
    // the two calls off the board cover nothing on it.
    EXPECT_EQ(honeyRows(k), (std::vector<std::string>{"......", "....hh"}));
}

TEST_F(HoneyTest, TheHoneyTargetCountsBareNormalCellsAndTicksOnceAtZero) {
    // A hole and a block: the hole never counts, the block's cell counts until honey reaches it.
    GameKernel* k = loadText(levelWith({"123", "312"}, {{"-1", 0, 1}, {"obstacle_11", 2, 0}, {"grass_bg", 1, 0}},
                                       condition(88, 9)),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    eng::Label* label = k->targetLabels[0];
    ASSERT_NE(label, nullptr);
    k->doGrass();
    // Six cells less the hole and the one already covered leave 4, which takes the place of the 9
    // in the condition.
    EXPECT_EQ(k->targetLeft[0], 4);
    EXPECT_EQ(label->getString(), "4");
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) k->setGrassBg(c, r);
    k->doGrass();
    EXPECT_EQ(k->targetLeft[0], 1) << "the block's cell";
    k->obstacles[2][0]->removeFromParent();
    // The cell refuses honey while the block is in `obstacles`, so the entry must be null before
    // setGrassBg is called again.
    k->obstacles[2][0] = nullptr;
    k->setGrassBg(2, 0);
    k->doGrass();
    EXPECT_EQ(k->targetLeft[0], 0);
    EXPECT_EQ(label->getString(), "0");
    EXPECT_FALSE(label->isVisible());
    // Counts check marks among the label's siblings by picture path, so a duplicate would show as
    // 2.
    auto ticks = [label]() {
        int n = 0;
        for (eng::Node* child : label->getParent()->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getPicturePath() == "play/gouqi.png") ++n;
        return n;
    };
    EXPECT_EQ(ticks(), 1);
    k->doGrass();
    EXPECT_EQ(ticks(), 1) << "a met honey target stays at 0 with one check mark";
    EXPECT_EQ(k->targetLeft[0], 0);
}

}  // namespace
