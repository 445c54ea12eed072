/*
 * Plays one small level from its level text to an outcome and checks which it is: won, offered
 * more moves, or handed back to the player. Each test picks a target and a move count, lets play()
 * load the board and make the one prepared swap, then steps the clock until the board has settled.
 */
#include <gtest/gtest.h>

#include "levelplay/LoseLayer.h"
#include "levelplay/WinLayer.h"
#include "levelplay_test.h"

namespace {

using boardtest::Cell;

template <class T>
T* childOf(eng::Node* parent) {
    for (eng::Node* n : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
}

// Top row 1 1 2 3 over 2 3 1 4 over 1 2 3 4: raising the middle row's 1 at column 2 makes a
// run of three 1s on the top row.
std::vector<Cell> threeInARowAfterOneSwap() {
    // Row 0 is the bottom of the board, so this array lists the picture above from its lowest row
    // upwards.
    const char* rows[] = {"1234", "2314", "1123"};
    std::vector<Cell> cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) cells.push_back({std::string(1, rows[r][c]), c, r});
    return cells;
}

class LevelRoadTest : public leveltest::LevelPlayTest {
protected:
    GameKernel* play(const std::string& condition, int moves) {
        GameKernel* k = loadText(boardtest::levelText(4, 3, threeInARowAfterOneSwap(), leveltest::properties(condition, moves)));
        if (!k) return nullptr;
        // A drag during the intro would not be taken, so the clock runs past it first.
        stepSeconds(leveltest::kIntroSeconds);
        drag(k->getPoint(2, 1), k->getPoint(2, 2));
        return k;
    }
};

TEST_F(LevelRoadTest, TheSwapThatMeetsTheLastTargetWinsTheLevel) {
    GameKernel* k = play("11:3", 1);
    ASSERT_NE(k, nullptr);
    stepSeconds(0.5);
    EXPECT_EQ(k->moves, 0);
    stepSeconds(10.0);
    EXPECT_LE(k->targetLeft[0], 0);
    EXPECT_TRUE(k->gameOver);
    EXPECT_NE(childOf<WinLayer>(k), nullptr);
    EXPECT_EQ(childOf<LoseLayer>(k), nullptr);
}

TEST_F(LevelRoadTest, TheLastMoveWithATargetOpenLosesTheLevel) {
    GameKernel* k = play("11:30", 1);
    ASSERT_NE(k, nullptr);
    stepSeconds(10.0);
    EXPECT_EQ(k->moves, 0);
    EXPECT_TRUE(eng::Log::contains("----- you are Lose ! -------"));
    EXPECT_NE(k->getChildByName("fuhuo_layer"), nullptr) << "the out-of-moves offer";
    EXPECT_EQ(childOf<LoseLayer>(k), nullptr);
    EXPECT_EQ(childOf<WinLayer>(k), nullptr);
}

TEST_F(LevelRoadTest, InputComesBackAfterAMoveThatDecidesNothing) {
    // With 30 wanted and four of the five moves left after the swap, neither ending is due.
    GameKernel* k = play("11:30", 5);
    ASSERT_NE(k, nullptr);
    stepSeconds(10.0);
    EXPECT_EQ(k->moves, 4);
    EXPECT_TRUE(k->canTouch);
    EXPECT_LT(k->targetLeft[0], 30);
}

}  // namespace
