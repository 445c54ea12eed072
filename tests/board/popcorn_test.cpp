/*
 * Checks what sprayPopcorn does with fully charged obstacles: which cells they throw onto, what
 * the throw leaves there, and that the charge restarts and a refill follows. Boards are drawn as
 * rows of characters, which objectsOf turns into level objects. The tests then call sprayPopcorn
 * and step the clock to 0.95 s, when the throws have landed but the refill has not begun, or to
 * 1.05 s, when it has. The refill is recognised by its max_time log line.
 */
#include <gtest/gtest.h>

#include "board/Floor.h"
#include "board/Obstacle.h"
#include "board/SugarBox.h"
#include "board_test.h"
#include "engine/sprite.h"

namespace {

using boardtest::Cell;

constexpr int kPlainLevel = 5;

// Rows top first: 'O' the charged obstacle, a digit a piece, 'X' a box piece, 's' a stripe of
// colour 1, 'c' a caged piece of colour 1, 'f' a piece of colour 1 on a floor, 'm' a piece of
// colour 3 under maltose.
std::vector<Cell> objectsOf(const std::vector<std::string>& rows, const std::string& obstacle) {
    std::vector<Cell> out;
    const int h = static_cast<int>(rows.size());
    for (int line = 0; line < h; ++line) {
        for (int c = 0; c < static_cast<int>(rows[line].size()); ++c) {
            const int r = h - 1 - line;
            switch (rows[line][c]) {
                case 'O': out.push_back({obstacle, c, r}); break;
                case 'X': out.push_back({"101", c, r}); break;
                case 's': out.push_back({"11", c, r}); break;
                case 'c': out.push_back({"1", c, r}), out.push_back({"cage_11", c, r}); break;
                case 'f': out.push_back({"1", c, r}), out.push_back({"floor_11", c, r}); break;
                // Only the colour 3 piece is placed here; the test has to call setSugar on it
                // after loading.
                case 'm': out.push_back({"3", c, r}); break;
                default: out.push_back({std::string(1, rows[line][c]), c, r}); break;
            }
        }
    }
    return out;
}

struct SprayCase {
    const char* name;
    const char* obstacle;
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> chosen;  // the only cells it may throw onto
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SprayCase; it makes failures show the case name.
void PrintTo(const SprayCase& c, std::ostream* os) { *os << c.name; }

// Each board has few candidates, so the result does not depend on the random choice. Popcorn and
// the sugar bottle pass over stripes, caged pieces and box pieces. The coloured bottle also passes
// over the 2 at (1, 1), which already has its colour. The jam bottle looks for cells without a
// floor, so even the stripe at (0, 1) and the box piece at (2, 1) count.
const SprayCase kSprayCases[] = {
    {"popcorn", "popcorn_4", {"X1c", "s2X", "OXX"}, {{1, 2}, {1, 1}}},
    {"coloured_bottle", "bottle_2", {"X1c", "s2X", "O3X"}, {{1, 2}, {1, 0}}},
    {"jam_bottle", "bottle_9", {"fff", "sfX", "Off"}, {{0, 1}, {2, 1}}},
    {"sugar_bottle", "sugar_bottle", {"X1c", "s2m", "OXX"}, {{1, 2}, {1, 1}}},
};

class SprayTest : public boardtest::BoardTest, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(SprayTest, AChargedObstacleThrowsOntoItsFewCandidatesAndRestartsItsCharge) {
    const SprayCase& tc = GetParam();
    GameKernel* k = loadText(boardtest::levelText(3, 3, objectsOf(tc.rows, tc.obstacle)), kPlainLevel);
    ASSERT_NE(k, nullptr);
    Obstacle* o = k->obstacles[0][0];
    ASSERT_NE(o, nullptr);
    // Level 4 is a full charge; it is set by hand so that the four kinds start alike, whatever
    // level their code gives.
    o->level = 4;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (k->boxes[c][r] && tc.rows[2 - r][c] == 'm') k->boxes[c][r]->setSugar();
    std::vector<BaseBox*> before;
    for (const auto& [c, r] : tc.chosen) before.push_back(k->boxes[c][r]);
    // The pointers are kept because a replaced piece could have the same colour as the old one;
    // only a changed pointer shows the replacement.
    BaseBox* all[3][3];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) all[c][r] = k->boxes[c][r];
    k->canTouch = true;

    EXPECT_TRUE(k->sprayPopcorn());
    EXPECT_FALSE(k->canTouch);
    EXPECT_EQ(o->level, 1);
    // The step stops just short of the second after which the refill starts, since the refill
    // would move pieces and spoil the checks by cell.
    stepSeconds(0.95);
    for (std::size_t i = 0; i < tc.chosen.size(); ++i) {
        const auto [c, r] = tc.chosen[i];
        const BaseBox* now = k->boxes[c][r];
        ASSERT_NE(now, nullptr) << c << "," << r;
        const std::string name = tc.name;
        if (name == "popcorn") {
            EXPECT_EQ(now->type, 9);
            EXPECT_EQ(now->kind, SugarBox::kPopcornBox);
        } else if (name == "coloured_bottle") {
            EXPECT_EQ(now->type, 2);
        } else if (name == "jam_bottle") {
            // Jam and sugar leave the piece itself in place and add a floor or a coat, whereas
            // popcorn and the coloured bottle change what the piece is.
            EXPECT_EQ(now, before[i]);
            EXPECT_NE(k->floors[c][r], nullptr);
        } else {
            EXPECT_EQ(now, before[i]);
            EXPECT_TRUE(now->sugarCoat);
        }
        EXPECT_EQ(now->getLocalZOrder(), 5) << "landed";
        EXPECT_FALSE(now->moving);
    }
    // Nothing else was chosen.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            bool chosen = false;
            for (const auto& cell : tc.chosen) chosen = chosen || cell == std::make_pair(c, r);
            if (chosen || !k->boxes[c][r]) continue;
            const char ch = tc.rows[2 - r][c];
            EXPECT_EQ(k->boxes[c][r], all[c][r]) << c << "," << r << ": not replaced";
            EXPECT_EQ(k->boxes[c][r]->sugarCoat, ch == 'm') << c << "," << r;
            EXPECT_EQ(k->boxes[c][r]->getLocalZOrder(), 5) << c << "," << r;
        }
    }
    EXPECT_FALSE(eng::Log::containsSubstring("max_time"));
    stepSeconds(0.1);
    EXPECT_TRUE(eng::Log::containsSubstring("max_time")) << "the refill follows a second after the spray";
}

INSTANTIATE_TEST_SUITE_P(Cases, SprayTest, ::testing::ValuesIn(kSprayCases),
                         [](const auto& info) { return std::string(info.param.name); });

using PopcornTest = boardtest::BoardTest;

TEST_F(PopcornTest, TwoChargedPopcornsNeverChooseTheSameCell) {
    // The candidates are the pieces 1, 2, 3 and 4. One popcorn throws onto three of them and the
    // other is left with one, so a cell chosen twice would leave a candidate unchanged.
    GameKernel* k = loadText(boardtest::levelText(3, 3, objectsOf({"XXX", "123", "OO4"}, "popcorn_4")),
                             kPlainLevel);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->sprayPopcorn());
    EXPECT_EQ(k->obstacles[0][0]->level, 1);
    EXPECT_EQ(k->obstacles[1][0]->level, 1);
    stepSeconds(0.95);
    for (const auto& [c, r] : {std::pair{0, 1}, {1, 1}, {2, 1}, {2, 0}}) {
        ASSERT_NE(k->boxes[c][r], nullptr);
        EXPECT_EQ(k->boxes[c][r]->kind, SugarBox::kPopcornBox) << c << "," << r << ": three and one throws";
    }
}

TEST_F(PopcornTest, WithoutCandidatesTheChargeStillRestartsAndTheRefillFollows) {
    // Apart from the bottle the board holds only box pieces, which the sugar bottle cannot coat.
    GameKernel* k = loadText(boardtest::levelText(3, 2, objectsOf({"XXX", "OXX"}, "sugar_bottle")), kPlainLevel);
    ASSERT_NE(k, nullptr);
    k->obstacles[0][0]->level = 4;
    EXPECT_TRUE(k->sprayPopcorn());
    EXPECT_EQ(k->obstacles[0][0]->level, 1);
    stepSeconds(1.05);
    EXPECT_TRUE(eng::Log::containsSubstring("max_time"));
    EXPECT_FALSE(k->sprayPopcorn()) << "nothing is charged any more";
}

TEST_F(PopcornTest, TwoChargedJamOrSugarBottlesNeverChooseTheSameCell) {
    const struct {
        const char* bottle;
        const char* bottom;  // the cell right of the bottles is no candidate
        const char* picture;
    } cases[] = {{"bottle_9", "OOf", "box/ball.png"}, {"sugar_bottle", "OOm", "box/fangtang1.png"}};
    for (const auto& tc : cases) {
        GameKernel* k = loadText(boardtest::levelText(3, 2, objectsOf({"123", tc.bottom}, tc.bottle)), kPlainLevel);
        ASSERT_NE(k, nullptr) << tc.bottle;
        k->obstacles[0][0]->level = 4;
        k->obstacles[1][0]->level = 4;
        // This takes (2, 0) out of the sugar bottle's choice; for the jam bottle the floor on that
        // cell does so already.
        k->boxes[2][0]->setSugar();
        EXPECT_TRUE(k->sprayPopcorn());
        // The pictures in flight are direct children of the kernel, so they are counted before the
        // clock moves and they land.
        int thrown = 0;
        for (eng::Node* child : k->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getPicturePath() == tc.picture) ++thrown;
        EXPECT_EQ(thrown, 3) << tc.bottle << ": the first takes the three cells, the second finds none";
        stepSeconds(0.95);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(k->boxes[c][1]->getLocalZOrder(), 5) << tc.bottle << " " << c;
            // One condition serves both bottles: jam leaves a floor, sugar a coat.
            EXPECT_TRUE(k->floors[c][1] != nullptr || k->boxes[c][1]->sugarCoat) << tc.bottle << " " << c;
        }
    }
}

}  // namespace
