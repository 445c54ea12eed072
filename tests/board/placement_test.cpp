/*
 * Checks where the board lands on the screen and how touches reach it. The tests build a small
 * level text, load it into a kernel and read the kernel's fields and nodes directly, without
 * playing a turn. Most touch tests first run the intro out and then set canTouch by hand, so that
 * a pick depends on the touched cell alone. Touch positions on the board come from getPoint, which
 * turns a column and a row into a position whose y grows with the row.
 */
#include <gtest/gtest.h>

#include "board_test.h"
#include "board/Cage.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/tmx_map.h"

namespace {

using boardtest::levelText;
using PlacementTest = boardtest::BoardTest;

// The level-start intro swallows every touch until it ends.
constexpr double kIntroSeconds = 3.1;

TEST_F(PlacementTest, CellPointsOfANineByElevenTileMap) {
    GameKernel* k = loadText(levelText(7, 9, {}));
    ASSERT_NE(k, nullptr);
    // 702 x 858 is 9 x 11 tiles of 78, so the map is two tiles wider and taller than the 7 x 9
    // cells.
    EXPECT_EQ(k->tmxMap->getContentSize(), eng::Size(702, 858));
    EXPECT_EQ(k->getPoint(0, 0), eng::Vec2(126, 278));
    EXPECT_EQ(k->getPoint(6, 8), eng::Vec2(126 + 6 * 78, 278 + 8 * 78));
    EXPECT_EQ(k->boxes[0][0]->getPosition(), eng::Vec2(126, 278));
}

TEST_F(PlacementTest, WideScreensKeepTheBoardUnscaled) {
    GameKernel* k = loadText(levelText(5, 5, {}));
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->boardScale, 1.0f);
    EXPECT_EQ(k->boardPos, eng::Vec2(0, 0));
    EXPECT_EQ(k->boardNode->getParent(), k);
    EXPECT_EQ(k->clipNode->getParent(), k->boardNode);
    EXPECT_EQ(k->clipNode->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(k->clipNode->getAlphaThreshold(), 0.5f);
    ASSERT_NE(k->clipNode->getStencil(), nullptr);
    ASSERT_EQ(k->clipNode->getStencil()->getChildrenCount(), 1u);
    const eng::Node* cover = k->clipNode->getStencil()->getChildren()[0];
    EXPECT_EQ(cover->getPosition(), eng::Vec2(360, 640));
    // Scaled this way, 78 units become 1440, twice the design width of 720.
    EXPECT_FLOAT_EQ(cover->getScaleX(), 720.0f / 78 * 2);
}

TEST_F(PlacementTest, NarrowScreensScaleTheBoardAboutTheDesignArea) {
    // The screen is set up before the load because the scale is checked straight after it. The
    // scale is 640 / 720 = 0.8889, and the offset that holds the centre still is 320 * (1 -
    // 0.8889) = 35.56 across and 640 * (1 - 0.8889) = 71.11 up.
    director().setDesignResolutionFixedHeight({720, 1280});
    director().setFrameSize({640, 1280});
    ASSERT_EQ(director().getVisibleSize(), eng::Size(640, 1280));
    GameKernel* k = loadText(levelText(5, 5, {}));
    ASSERT_NE(k, nullptr);
    EXPECT_NEAR(k->boardScale, 0.8889f, 1e-4);
    EXPECT_NEAR(k->boardNode->getPositionX(), 35.56f, 0.01f);
    EXPECT_NEAR(k->boardNode->getPositionY(), 71.11f, 0.01f);
    EXPECT_EQ(k->boardPos, k->boardNode->getPosition());
    const eng::Vec2 centre(320, 640);
    EXPECT_EQ(k->getActualPoint(centre), centre);
    const eng::Vec2 corner = k->getActualPoint({0, 0});
    EXPECT_NEAR(corner.x, 320 * (1 - k->boardScale), 1e-3);
}

TEST_F(PlacementTest, ChangeBoxWithBoxTwiceRestoresTheBoard) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    BaseBox* a = k->boxes[0][0];
    BaseBox* b = k->boxes[1][0];
    k->changeBoxWithBox(a, b);
    EXPECT_EQ(k->boxes[0][0], b);
    EXPECT_EQ(a->col, 1);
    // The arguments keep their order and the swap is still undone, so the exchange goes by the
    // cells the pieces hold at the time of the call.
    k->changeBoxWithBox(a, b);
    EXPECT_EQ(k->boxes[0][0], a);
    EXPECT_EQ(k->boxes[1][0], b);
    EXPECT_EQ(a->col, 0);
}

TEST_F(PlacementTest, ACancelledTouchEndsThePick) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    stepSeconds(kIntroSeconds);
    k->canTouch = true;
    const eng::Vec2 p = k->getPoint(1, 1);
    touchBegin(p.x, p.y);
    EXPECT_TRUE(k->isPicked);
    EXPECT_EQ(k->pickedCell, eng::Vec2(1, 1));
    // The picked piece is raised from the 5 of a resting piece to 6, so it is drawn over its
    // neighbours.
    EXPECT_EQ(k->boxes[1][1]->getLocalZOrder(), 6);
    touchCancel(p.x, p.y);
    EXPECT_EQ(k->pickedCell, eng::Vec2(-1, -1));
    EXPECT_EQ(k->swapCell, eng::Vec2(-1, -1));
    // This touch starts in the screen corner and picks nothing, so a swap cell after the drag
    // could only come from a pick the cancel left behind.
    touchBegin(10, 10);
    touchMove(p.x + 30, p.y);
    EXPECT_EQ(k->swapCell, eng::Vec2(-1, -1)) << "a later drag finds no stale pick";
    touchEnd(p.x + 30, p.y);
}

TEST_F(PlacementTest, DraggingRecordsTheNeighbourAndTouchEndClearsIt) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    stepSeconds(kIntroSeconds);
    k->canTouch = true;
    const eng::Vec2 p = k->getPoint(1, 1);
    touchBegin(p.x, p.y);
    // The drag is longer across than up, 5 against 3, so the neighbour is the one on the right,
    // column 2 of the same row.
    touchMove(p.x + 5, p.y + 3);
    EXPECT_EQ(k->swapCell, eng::Vec2(2, 1));
    touchEnd(p.x + 5, p.y + 3);
    EXPECT_EQ(k->pickedCell, eng::Vec2(-1, -1));
    EXPECT_EQ(k->swapCell, eng::Vec2(-1, -1));
}

TEST_F(PlacementTest, TouchesAreRefusedWhileInputIsOff) {
    GameKernel* k = loadText(levelText(3, 3, {{"cage_11", 1, 1}}));
    ASSERT_NE(k, nullptr);
    const eng::Vec2 p = k->getPoint(1, 1);
    touchBegin(p.x, p.y);
    touchEnd(p.x, p.y);
    EXPECT_FALSE(k->isPicked);
    k->canTouch = true;
    touchBegin(p.x, p.y);
    touchEnd(p.x, p.y);
    EXPECT_FALSE(k->isPicked) << "a caged piece cannot be picked";
}

TEST_F(PlacementTest, TheCharacterListenerNeedsTheCharacter) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    stepSeconds(kIntroSeconds);
    k->girl->removeFromParent();  // the display's character
    k->girl = nullptr;
    k->addTouchListen();  // no character: nothing registered, nothing breaks

    k->girl = eng::SkeletonAnimation::createWithData(board::services::skeletonData("girl"));
    ASSERT_NE(k->girl, nullptr);
    k->addChild(k->girl, 50);
    k->addTouchListen();
    EXPECT_EQ(director().getEventDispatcher().listenerCount(k->girl), 1u);

    k->canTouch = true;
    // The board stores the start of a touch here, so a value still at zero shows that the touch
    // never reached it.
    k->touchStart = {};
    touchBegin(300, 300);
    touchEnd(300, 300);
    EXPECT_EQ(k->touchStart, eng::Vec2()) << "claimed and swallowed by the character";
    // The listener is not registered again, so the flag has to be read when the touch arrives.
    k->bonusTime = true;
    touchBegin(300, 300);
    touchEnd(300, 300);
    EXPECT_EQ(k->touchStart, eng::Vec2(300, 300)) << "during the bonus the board gets the touch";
}

TEST_F(PlacementTest, ATouchWakesTheSleepingCharacter) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    stepSeconds(kIntroSeconds);
    k->girl = eng::SkeletonAnimation::createWithData(board::services::skeletonData("girl"));
    k->addChild(k->girl);
    k->girl->setAnimation(0, "sleep", true);
    k->dogSleeping = true;
    touchBegin(10, 10);
    touchEnd(10, 10);
    EXPECT_FALSE(k->dogSleeping);
    EXPECT_EQ(k->girl->getQueuedCount(0), 2u);
    EXPECT_FLOAT_EQ(k->girl->getMix("sleep", "wake"), 0.1f);
}

TEST_F(PlacementTest, DestructionLeavesTheVideoNotification) {
    GameKernel* k = loadText(levelText(3, 3, {}));
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(eng::NotificationCenter::instance().isRegistered(k, "VideoCallback"));
    // The fixture's handle is dropped and the scene replaced before the count. From here on k must
    // not be used, which is why the last check asks by name only.
    kernel_.reset();
    runEmptyScene();
    EXPECT_EQ(eng::NotificationCenter::instance().observerCount("VideoCallback"), 0u);
}

}  // namespace
