#include <gtest/gtest.h>

#include <map>

#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "board/Cage.h"
#include "hub/LevelScene.h"
#include "levelplay_test.h"

namespace {

struct Start {
    int freeBoots = 0;
    bool moves = false, lineBomb = false, butterfly = false;
    int streak = 0;
};

class BoostersTest : public leveltest::LevelPlayTest {
protected:
    void TearDown() override {
        LevelScene::freeBoots = 0;
        for (bool& b : LevelScene::g_bringBoots) b = false;
        LevelPlayTest::TearDown();
    }
    // Plays the level start of a board drawn as cell tokens (level 30: no tutorial, no tool).
    GameKernel* start(const std::vector<std::string>& tokens, Start s, int moves = 20) {
        LevelScene::freeBoots = s.freeBoots;
        LevelScene::g_bringBoots[0] = s.moves;
        LevelScene::g_bringBoots[1] = s.lineBomb;
        LevelScene::g_bringBoots[2] = s.butterfly;
        settings::set(settings::kLianshengLevel, s.streak);
        GameKernel* k = loadText(leveltest::tokenLevel(tokens, "13:30", moves), 30);
        if (k) stepSeconds(leveltest::kIntroSeconds + 1.0);
        return k;
    }
    // Specials on the board by kind (2 vertical stripe, 3 bomb, 4 colour bomb).
    static std::map<int, int> specials(GameKernel* k) {
        std::map<int, int> out;
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r)
                if (const BaseBox* b = k->boxes[c][r]; b && b->special != 0) ++out[b->special];
        return out;
    }
};

// One move: (2, 2) and (3, 2) swapped line up three 5s.
const std::vector<std::string> kBoard{"1 2 3 4 5", "2 3 4 5 1", "3 4 5 1 2", "4 5 1 5 3", "5 1 2 3 4"};

TEST_F(BoostersTest, EachSourceMakesItsSpecialsOnDistinctPieces) {
    struct Case {
        const char* name;
        Start start;
        std::map<int, int> made;
    };
    const Case cases[] = {
        {"free_boosts", {1, false, false, false, 0}, {{2, 1}, {3, 1}}},
        {"line_bomb", {0, false, true, false, 0}, {{2, 1}, {3, 1}}},
        {"butterfly", {0, false, false, true, 0}, {{4, 1}}},
        {"streak_1", {0, false, false, false, 1}, {{2, 1}}},
        {"streak_5_as_3", {0, false, false, false, 5}, {{2, 1}, {3, 1}, {4, 1}}},
        {"all_at_once", {1, false, true, false, 3}, {{2, 3}, {3, 3}, {4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameKernel* k = start(kBoard, c.start);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(specials(k), c.made);
        EXPECT_EQ(LevelScene::freeBoots, 0);
        for (bool b : LevelScene::g_bringBoots) EXPECT_FALSE(b);
        stepSeconds(0.6);
        EXPECT_TRUE(k->canTouch);
    }
}

TEST_F(BoostersTest, ChosenBoostersAreSpentAndSaved) {
    PropSystem* wallet = PropSystem::getInstance();
    wallet->outTool1 = wallet->outTool2 = wallet->outTool3 = 2;
    GameKernel* k = start(kBoard, {0, true, true, true, 0});
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(wallet->outTool1, 1);
    EXPECT_EQ(wallet->outTool2, 1);
    EXPECT_EQ(wallet->outTool3, 1);
    EXPECT_EQ(wallet->savedOutTool3, 1);
}

// Only plain unspecial pieces outside cages and bubbles are chosen; one such piece takes the
// first special and the free boosts stay set for want of a second.
TEST_F(BoostersTest, OnlyAllowedPiecesAreChosen) {
    GameKernel* k = start({"1+cage_11 2+paopao_1 31", "2+cage_11 3 4+paopao_1", "3+cage_11 4+cage_11 5+cage_11"}, {1});
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->boxes[1][1], nullptr);
    EXPECT_EQ(k->boxes[1][1]->special, 2);
    EXPECT_EQ(k->boxes[2][2]->special, 1) << "the stripe already there";
    EXPECT_EQ(specials(k), (std::map<int, int>{{1, 1}, {2, 1}}));
    EXPECT_EQ(LevelScene::freeBoots, 1);
}

TEST_F(BoostersTest, ThreeExtraMovesArriveOneByOneAfterTheFlight) {
    GameKernel* k = start(kBoard, {0, true, false, false, 0}, 17);
    ASSERT_NE(k, nullptr);
    // The flight started at once (no pick delayed the start) and lands 1.4 s later.
    EXPECT_EQ(k->moves, 17);
    stepSeconds(0.5);
    EXPECT_EQ(k->moves, 20);
    EXPECT_EQ(k->moveLabel->getString(), "20");
    EXPECT_TRUE(k->canTouch);
}

}  // namespace
