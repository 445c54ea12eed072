/*
 * Checks that a task piece is collected once no floor covers its cells, and that its target is
 * then credited. The fixture lays one piece across the bottom row of a three by three board; the
 * tests strip floors by hand and call doOrange themselves instead of playing matches. That call
 * takes the piece off boardNode and starts a flying picture directly under the kernel, so time
 * must be stepped before the target is read.
 */
#include <gtest/gtest.h>

#include "board/Floor.h"
#include "engine/sprite.h"
#include "road_test.h"

namespace {

using boardtest::Cell;

class TaskTest : public roadtest::RoadTest {
protected:
    // A task piece of `type` over the three cells of the bottom row, each under a floor.
    GameKernel* taskLevel(int type, int target) {
        std::vector<Cell> objects;
        for (int c = 0; c < 3; ++c) {
            // The three objects share the final id 1 and so form one piece, whose node orange_1
            // sits at the middle column.
            objects.push_back({"task_" + std::to_string(type) + "_1", c, 0});
            objects.push_back({"floor_11", c, 0});
        }
        // Each number occurs once in every row and column, so the board starts without a match
        // that could disturb the floors.
        GameKernel* k = loadText(boardtest::levelWith({"123", "312", "231"}, objects, boardtest::condition(target, 1)),
                                 kPlainLevel);
        if (k) startPlay(k);
        return k;
    }
    // Needs a floor in the cell, so a cell can be taken just once. The pointer is cleared as well
    // as the node, or the table would still show a cover.
    static void takeFloor(GameKernel* k, int c, int r) {
        k->floors[c][r]->removeFromParent();
        k->floors[c][r] = nullptr;
    }
    // Searches only direct children of the kernel, so the piece under boardNode is not mistaken
    // for the flying picture. Null when there is none.
    static eng::Sprite* flying(GameKernel* k) {
        for (eng::Node* child : k->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getPicturePath().rfind("box/task_", 0) == 0) return s;
        return nullptr;
    }
};

TEST_F(TaskTest, ATaskPieceIsCollectedInThePassThatTakesItsLastFloor) {
    GameKernel* k = taskLevel(23, 52);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->orangeCount, 1);
    eng::Node* piece = k->boardNode->getChildByName("orange_1");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPosition(), k->getPoint(1, 0)) << "at the middle of its cells";
    EXPECT_EQ(piece->getOpacity(), 255) << "faded in after the intro";
    takeFloor(k, 0, 0);
    takeFloor(k, 2, 0);
    k->doOrange();
    EXPECT_NE(k->boardNode->getChildByName("orange_1"), nullptr) << "one floor still covers it";
    boardtest::soundsPlayed("music/task_1.mp3");
    takeFloor(k, 1, 0);
    k->boardScale = 0.8f;  // the board of a narrow screen: the flight starts at the piece's screen point
    k->doOrange();
    EXPECT_EQ(k->boardNode->getChildByName("orange_1"), nullptr);
    EXPECT_EQ(boardtest::soundsPlayed("music/task_1.mp3"), 1);
    eng::Sprite* picture = flying(k);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), k->getActualPoint(k->getPoint(1, 0)));
    k->doOrange();
    EXPECT_EQ(boardtest::soundsPlayed("music/task_1.mp3"), 1) << "collected once";
    stepSeconds(3.0);
    EXPECT_EQ(k->targetLeft[0], 0);
}

TEST_F(TaskTest, TurningPiecesShowTheirOtherPictureWhileTurningAndEndStraightOnTheirLast) {
    const struct {
        int type;
        int target;
        const char* turning;
        const char* last;
    } cases[] = {
        {23, 52, "box/task_24.png", "box/task_22.png"},
        {31, 53, "box/task_32.png", "box/task_34.png"},
        {12, 51, "box/task_12.png", "box/task_12.png"},
    };
    for (const auto& c : cases) {
        GameKernel* k = taskLevel(c.type, c.target);
        ASSERT_NE(k, nullptr);
        for (int col = 0; col < 3; ++col) takeFloor(k, col, 0);
        k->doOrange();
        eng::Sprite* picture = flying(k);
        ASSERT_NE(picture, nullptr) << c.type;
        // The flight may remove the sprite while time is stepped; this reference keeps it valid
        // for the checks.
        eng::RefPtr<eng::Sprite> keep(picture);
        EXPECT_EQ(picture->getPicturePath(), c.turning) << c.type;
        stepSeconds(0.15);
        EXPECT_EQ(picture->getPicturePath(), c.turning) << c.type << " while turning";
        // Equal pictures mark a piece that does not turn, such as type 12. The std::string makes
        // this compare text, not pointers.
        const bool turns = std::string(c.turning) != c.last;
        EXPECT_EQ(picture->getRotation() > 10.0f, turns) << c.type;
        // 0.15 s falls inside the turn; 0.35 s in all is past its end.
        stepSeconds(0.2);
        EXPECT_EQ(picture->getPicturePath(), c.last) << c.type << " at the end of the turn";
        EXPECT_LT(picture->getRotation(), 10.0f) << c.type << " set straight (the flight only tilts it)";
    }
}

TEST_F(TaskTest, ATaskPieceWithoutItsPictureIsStillCollected) {
    boardtest::losePicture(writableDir() / "pack", "box/task_23.png");
    GameKernel* k = taskLevel(23, 52);
    ASSERT_NE(k, nullptr);
    for (int col = 0; col < 3; ++col) takeFloor(k, col, 0);
    k->doOrange();
    stepSeconds(3.0);
    EXPECT_EQ(k->targetLeft[0], 0);
}

}  // namespace
