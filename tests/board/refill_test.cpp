#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "board/SugarBox.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

using roadtest::picture;
using RefillTest = roadtest::RoadTest;

// The planned board right after fillBox: the tables hold the final cells while the pieces fall.
TEST_F(RefillTest, PlannedBoardsThroughHolesSlidesAndTeleports) {
    struct Case {
        const char* level;
        std::vector<int> spawns;
        std::vector<std::string> after;
        std::function<void(GameKernel*)> setup;
    };
    const Case cases[] = {
        // A drop over two gap cells; the new piece above cannot land and does not slide.
        {"gap", {5}, {"153", "2-1", "3-2", "123", "241"}, nullptr},
        // Left column open to the top: no slide there; the right one is blocked by a hole on the
        // piece's row, so it slides right.
        {"slide", {5, 4}, {"54x", "132", "312"}, nullptr},
        // Both sides blocked and free: left first; the next piece takes the right.
        {"slide_both", {5, 5}, {"x5x", "435", "121"}, nullptr},
        // A hole above a teleport exit feeds that column: no slide into it.
        {"exit_under_hole", {}, {"xx", "2.", "3.", "12"}, nullptr},
        // Without the exit the hole blocks the column and the piece slides.
        {"exit_under_hole", {}, {"xx", "..", "32", "12"}, [](GameKernel* k) { k->tpUp[1][2] = 0; }},
        // A cell under a spawn hole fills by itself.
        {"spawn_hole", {5}, {"12", "^3", "54", "21"}, nullptr},
        // The entry's piece jumps to the exit; the next one waits on the entry while the exit is
        // taken and never falls into the empty cell under it.
        {"teleport", {5}, {"5xx", "133", "214", ".42"}, nullptr},
        // The entry's column and its neighbour have no free cell: the piece still jumps.
        {"teleport", {5}, {"5xx", "133", "214", "542"}, [](GameKernel* k) {
             BaseBox* under = BaseBox::create(5, 0, 0);
             k->clipNode->addChild(under);
             k->boxes[0][0] = under;
         }},
    };
    for (const Case& c : cases) {
        GameKernel* k = load(c.level);
        ASSERT_NE(k, nullptr) << c.level;
        if (c.setup) c.setup(k);
        scriptSpawns(c.spawns);
        k->fillBox();
        EXPECT_EQ(picture(k), c.after) << c.level;
        EXPECT_EQ(eng::Random::scriptedLeft(), 0u) << c.level;
        eng::Random::clearScript();
    }
}

TEST_F(RefillTest, FallPathsOfDropsSlidesAndJumps) {
    GameKernel* k = load("gap");
    ASSERT_NE(k, nullptr);
    BaseBox* piece = k->boxes[1][4];
    EXPECT_TRUE(k->fillDown(1, 4));
    EXPECT_EQ(piece->path, (std::vector<eng::Vec2>{{0, -3}}));
    EXPECT_EQ(k->boxes[1][1], piece);
    EXPECT_EQ(piece->row, 1);

    k = load("slide");
    ASSERT_NE(k, nullptr);
    piece = k->boxes[1][2];
    EXPECT_TRUE(k->fillDown(1, 2));
    EXPECT_EQ(piece->path, (std::vector<eng::Vec2>{{1, -1}}));

    k = load("teleport");
    ASSERT_NE(k, nullptr);
    piece = k->boxes[0][1];
    EXPECT_FALSE(k->fillDown(0, 0)) << "nothing on the cell";
    EXPECT_TRUE(k->fill(0, 1));
    EXPECT_EQ(piece->path, (std::vector<eng::Vec2>{{2, 1}}));
    EXPECT_EQ(k->boxes[2][2], piece);
}

TEST_F(RefillTest, PiecesEnteringOneColumnComeInOneWaitStepApart) {
    GameKernel* k = load("drop");
    ASSERT_NE(k, nullptr);
    for (int i = 0; i < 3; ++i) {
        k->boxes[0][0]->removeFromParent();
        k->boxes[0][0] = nullptr;
        k->addNewBox(0, 1);
        BaseBox* entered = k->boxes[0][1];
        ASSERT_NE(entered, nullptr);
        std::vector<eng::Vec2> expected(i, eng::Vec2(0, 0));
        expected.emplace_back(0, -1);
        EXPECT_EQ(entered->path, expected) << i;
        EXPECT_EQ(entered->getPosition(), k->getPoint(0, 2));
        EXPECT_EQ(entered->getOpacity(), 0);
        EXPECT_EQ(entered->getLocalZOrder(), 5);
        ASSERT_TRUE(k->fillDown(0, 1));
    }
    EXPECT_EQ(k->spawnCount[0], 3);
}

TEST_F(RefillTest, DropCodesChooseTheNewPiece) {
    GameKernel* k = load("drop");
    ASSERT_NE(k, nullptr);
    k->fillBox();
    EXPECT_EQ(picture(k), (std::vector<std::string>{"3EX", "121"}));
    EXPECT_EQ(k->boxes[0][1]->level, 0);
    EXPECT_EQ(k->boxes[2][1]->level, 2);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
}

TEST_F(RefillTest, DuringTheBonusOnlyPlainColoursEnter) {
    GameKernel* k = load("drop");
    ASSERT_NE(k, nullptr);
    k->bonusTime = true;
    eng::Random::script({2, 12, 7});  // mod 8, plus 1
    k->fillBox();
    EXPECT_EQ(picture(k), (std::vector<std::string>{"358", "121"}));
}

TEST_F(RefillTest, SugarAndEggRatesArePercentagesOfOneDraw) {
    GameKernel* k = load("rates");
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->sugarRate, 10);
    ASSERT_EQ(k->eggRate, 5);
    // Below 10 sugar, 10..14 an egg, then a colour by the spawn weights (20 of 50: colour 3).
    eng::Random::script({12, 115, 20, 9});
    k->fillBox();
    EXPECT_EQ(picture(k)[0].substr(0, 2), "E3");
    auto* sugar = dynamic_cast<SugarBox*>(k->boxes[2][1]);
    ASSERT_NE(sugar, nullptr);
    EXPECT_EQ(sugar->kind, SugarBox::kSugarBox);
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
}

TEST_F(RefillTest, TheTurnLoopRunsOnceAfterExactlyTheLongestFall) {
    GameKernel* k = load("gap");
    ASSERT_NE(k, nullptr);
    scriptSpawns({5});
    eng::Log::clear();
    k->fillBox();
    const auto lines = eng::Log::lines();
    float longest = -1;
    for (const std::string& line : lines)
        if (line.rfind("max_time: ", 0) == 0) longest = std::strtof(line.c_str() + 10, nullptr);
    ASSERT_GT(longest, 0.0f);
    // Last frame before the wait has passed, then the frame that reaches it.
    const int frames = static_cast<int>(longest * 60);
    stepFrames(frames - 1);
    EXPECT_EQ(eng::Log::count("fill down to natch"), 0u);
    stepFrames(2);
    EXPECT_EQ(eng::Log::count("fill down to natch"), 1u);
    stepSeconds(2);
    EXPECT_EQ(eng::Log::count("fill down to natch"), 1u);
    // The settled board has no move: input comes back once it has been reshuffled.
    EXPECT_TRUE(waitForInput(k));
}

TEST_F(RefillTest, NothingRefillsOrSettlesOnceTheLevelIsOver) {
    GameKernel* k = load("gap");
    ASSERT_NE(k, nullptr);
    k->gameOver = true;
    k->fillBox();
    stepSeconds(2);
    EXPECT_EQ(k->boxes[1][1], nullptr);
    EXPECT_FALSE(eng::Log::containsSubstring("max_time"));
    EXPECT_EQ(eng::Log::count("fill down to natch"), 0u);
}

TEST_F(RefillTest, TeleportsThatFeedEachOtherStopThePlanningWithOneLogLine) {
    GameKernel* k = load("teleport_loop");
    ASSERT_NE(k, nullptr);
    k->fillBox();
    EXPECT_EQ(eng::Log::count("GameKernel: the refill still moves after 500 passes; the level's teleports feed each other"),
              1u);
    ASSERT_TRUE(waitForInput(k));
}

TEST_F(RefillTest, TeleportArrowsMarkEntriesAndExits) {
    const std::string base = "ani/sanjiaojiantou/sanjiaojiantou";
    eng::ArmatureRegistry::instance().addFiles(base + "0.png", base + "0.plist", base + ".ExportJson");
    GameKernel* k = loadFile(fixturePath("levels/road_teleport.tmx"), kPlainLevel);
    ASSERT_NE(k, nullptr);
    int arrows = 0;
    for (const eng::Node* child : k->boardNode->getChildren()) {
        if (!dynamic_cast<const eng::Armature*>(child)) continue;
        ++arrows;
        EXPECT_EQ(child->getLocalZOrder(), 20);
        EXPECT_EQ(child->getOpacity(), 0);
    }
    EXPECT_EQ(arrows, 2);
    const eng::Vec2 entryArrow = k->getPoint(0, 0) + eng::Vec2(0, 20);
    const eng::Vec2 exitArrow = k->getPoint(2, 3) - eng::Vec2(0, 20);
    int placed = 0;
    for (const eng::Node* child : k->boardNode->getChildren())
        if (child->getPosition() == entryArrow || child->getPosition() == exitArrow) ++placed;
    EXPECT_EQ(placed, 2);
    stepSeconds(2.4);
    for (const eng::Node* child : k->boardNode->getChildren()) {
        if (dynamic_cast<const eng::Armature*>(child)) {
            EXPECT_EQ(child->getOpacity(), 255);
        }
    }
}

}  // namespace
