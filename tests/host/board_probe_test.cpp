/*
 * Checks what the host's board probe reports about a real level: whether a board is there, whether
 * input is free, where the cells lie and how the level ended. Tests load a level through the board
 * fixture, then set GameKernel fields or add popups by hand, so that an answer can be tied to one
 * piece of state. The probe is not told when the scene changes, so its answers have to follow the
 * running scene by themselves.
 */
#include <gtest/gtest.h>

#include "board/board_test.h"
#include "engine/event_dispatcher.h"
#include "host/autoplayer.h"
#include "levelplay/LoseLayer.h"

namespace {

class BoardProbeTest : public boardtest::BoardTest {
protected:
    host::GameBoardProbe probe;
};

TEST_F(BoardProbeTest, SeesNoBoardOutsideALevel) {
    runEmptyScene();
    EXPECT_FALSE(probe.present());
    EXPECT_FALSE(probe.inputReady());
    EXPECT_EQ(probe.ending(), "");
    EXPECT_TRUE(probe.findSwaps().empty());
    EXPECT_EQ(probe.movesLeft(), 0);
}

TEST_F(BoardProbeTest, InputIsThePlayersOnlyWhenTheBoardTakesTouchesAndRests) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(probe.present());
    // Sets a ready state first. Below, one condition at a time is broken and put back, so each
    // false has a single cause.
    k->canTouch = true;
    k->bonusTime = false;
    EXPECT_TRUE(probe.inputReady());

    k->canTouch = false;
    EXPECT_FALSE(probe.inputReady());
    k->canTouch = true;
    k->bonusTime = true;
    EXPECT_FALSE(probe.inputReady());
    k->bonusTime = false;
    k->boxes[0][0]->moving = true;
    EXPECT_FALSE(probe.inputReady());
    k->boxes[0][0]->moving = false;
    // A finger held down also blocks input, until touchEnded releases it.
    director().getEventDispatcher().touchBegan({1, 1});
    EXPECT_FALSE(probe.inputReady());
    director().getEventDispatcher().touchEnded({1, 1});
    EXPECT_TRUE(probe.inputReady());
}

TEST_F(BoardProbeTest, CellPointsAreThePiecesWorldPoints) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    BaseBox* piece = k->boxes[1][1];
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(probe.cellPoint(1, 1), piece->getParent()->convertToWorldSpace(piece->getPosition()));
    // Converted back to board space, the point lies inside the piece's own box. Both boxes and
    // cellPoint take the column first.
    EXPECT_TRUE(piece->getBoxRect().containsPoint(k->boardNode->convertToNodeSpace(probe.cellPoint(1, 1))));
    // A cell without a piece answers with its place on the board.
    ASSERT_EQ(k->boxes[2][3], nullptr);
    EXPECT_EQ(probe.cellPoint(2, 3), k->boardNode->convertToWorldSpace(k->getPoint(2, 3)));
}

TEST_F(BoardProbeTest, AWonLevelOrAResultPopupIsTheEnd) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(probe.ending(), "");
    k->gameOver = true;
    EXPECT_EQ(probe.ending(), "win");
    // A win is known from gameOver alone, before any popup exists.
    EXPECT_EQ(probe.resultPopup(), nullptr);
    k->gameOver = false;
    LoseLayer* lose = LoseLayer::create();
    ASSERT_NE(lose, nullptr);
    // The popup sits beside the board, under the same parent. With gameOver false again, it alone
    // makes this a loss.
    k->getParent()->addChild(lose, 100);
    EXPECT_EQ(probe.ending(), "loss");
    EXPECT_EQ(probe.resultPopup(), lose);
}

TEST_F(BoardProbeTest, FollowsTheRunningBoardAcrossScenesAndRemovals) {
    GameKernel* first = loadPack(1);
    ASSERT_NE(first, nullptr);
    first->moves = 7;
    EXPECT_EQ(probe.movesLeft(), 7);
    GameKernel* second = loadPack(2);  // a new scene; the first board is freed with its scene
    ASSERT_NE(second, nullptr);
    second->moves = 9;
    EXPECT_EQ(probe.movesLeft(), 9);
    EXPECT_TRUE(probe.present());

    second->removeFromParent();  // the fixture still holds it
    // The removed board is still alive, so a probe that merely kept its pointer would go on
    // answering 9 moves.
    EXPECT_FALSE(probe.present());
    EXPECT_EQ(probe.movesLeft(), 0);
    runEmptyScene();
    EXPECT_FALSE(probe.present());
    EXPECT_EQ(probe.ending(), "");
}

TEST_F(BoardProbeTest, APopupOnTheBoardLayerIsTheEndToo) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    LoseLayer* lose = LoseLayer::create();
    ASSERT_NE(lose, nullptr);
    k->addChild(lose, 100);
    EXPECT_EQ(probe.resultPopup(), lose);
    EXPECT_EQ(probe.ending(), "loss");
    lose->removeFromParent();
    // The ending is not remembered: it goes away with the popup.
    EXPECT_EQ(probe.ending(), "");
}

}  // namespace
