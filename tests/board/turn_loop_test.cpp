#include <gtest/gtest.h>

#include "app/SettingsKeys.h"
#include "jni/stand_ins.h"

#include "road_test.h"

namespace {

using roadtest::picture;
using TurnLoopTest = roadtest::RoadTest;

// road_swap; the swap of (2,1) down clears the bottom row 1 1 1 and three pieces enter on top.
TEST_F(TurnLoopTest, ASwapAndThreeCascadesScoreWithTheirCascadeCount) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    // Three times a top row 5 5 5 that matches again, then one that does not.
    scriptSpawns({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 1, 5});
    dragCells(k, 2, 1, 2, 0);
    ASSERT_TRUE(waitForInput(k));
    EXPECT_EQ(k->score, 60 + 60 + 120 + 180);
    EXPECT_EQ(k->moves, 19);
    EXPECT_EQ(eng::Log::count("fill down to natch"), 4u);
    EXPECT_EQ(k->comboCount, 0) << "the praise at the end of the turn resets it";
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
    stepSeconds(1);
    EXPECT_EQ(picture(k), (std::vector<std::string>{"5154", "1234", "2323"}));
    EXPECT_TRUE(k->sugarBgDone);
    EXPECT_TRUE(k->ppBgDone);
}

TEST_F(TurnLoopTest, InputComesBackOnBeltAndDyeLevels) {
    struct Case {
        bool belt;
        bool dye;
        std::size_t settles;
    };
    for (const Case& c : {Case{true, false, 2}, Case{false, true, 1}, Case{true, true, 2}}) {
        GameKernel* k = load("swap");
        ASSERT_NE(k, nullptr);
        k->hasBelt = c.belt;
        k->hasRanSe = c.dye;
        eng::Log::clear();
        scriptSpawns({5, 1, 5});
        dragCells(k, 2, 1, 2, 0);
        ASSERT_TRUE(waitForInput(k)) << c.belt << c.dye;
        EXPECT_EQ(k->beltStepDue, !c.belt) << "the belt step clears it";
        EXPECT_EQ(k->ranSeDone, c.dye);
        EXPECT_EQ(eng::Log::count("fill down to natch"), c.settles);
        eng::Random::clearScript();
    }
}

TEST_F(TurnLoopTest, TheHandOverStartsTheHintAndIdleTimers) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    k->onBoardSettled();
    EXPECT_TRUE(k->canTouch);
    EXPECT_TRUE(k->isScheduled("showTip"));
    EXPECT_TRUE(k->isScheduled("updatedog"));
}

TEST_F(TurnLoopTest, ASettledBoardWithAMatchStartsACascadeInsteadOfHandingOver) {
    GameKernel* k = load("swap");
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    k->boxes[2][0]->setType(1, true);  // bottom row 1 1 1 3
    k->onBoardSettled();
    EXPECT_FALSE(k->canTouch);
    EXPECT_EQ(k->comboCount, 1);
    EXPECT_EQ(k->score, 60);
    EXPECT_TRUE(eng::Log::containsSubstring("delay_time"));
}

}  // namespace

namespace {

// The first swap, scanning columns then rows, right before up, that makes a match.
bool findSwap(GameKernel* k, int& col, int& row, int& toCol, int& toRow) {
    auto movable = [k](int c, int r) {
        return c < k->cols && r < k->rows && k->boxes[c][r] && !k->cages[c][r] && !k->paoPaos[c][r];
    };
    for (int c = 0; c < k->cols; ++c) {
        for (int r = 0; r < k->rows; ++r) {
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (!movable(c, r) || !movable(c + dc, r + dr)) continue;
                BaseBox* a = k->boxes[c][r];
                BaseBox* b = k->boxes[c + dc][r + dr];
                k->changeBoxWithBox(a, b);
                const bool match = k->matchItem(a->col, a->row, false) || k->matchItem(b->col, b->row, false);
                k->changeBoxWithBox(a, b);
                if (!match) continue;
                col = c;
                row = r;
                toCol = c + dc;
                toRow = r + dr;
                return true;
            }
        }
    }
    return false;
}

TEST_F(TurnLoopTest, PackLevelsGiveInputBackAfterEveryMove) {
    constexpr int kLevels = boardtest::kMaxPackLevel;
    constexpr int kMovesPerLevel = 8;
    // The player never watches a video: an offer button would take its drags.
    test::setHostAnswer("hasVideo", false);
    boardtest::markTutorialsDone();  // any match is played here; the tutorial tests play theirs
    for (int level = 1; level <= kLevels; ++level) {
        eng::Random::seed(static_cast<unsigned>(level));
        if (!boardtest::packHasLevel(level)) continue;
        GameKernel* k = loadPack(level);
        ASSERT_NE(k, nullptr) << level;
        startPlay(k);
        // A dye level dyes once after the intro (input, given here by hand, would come back after
        // the dye's tail and any cascade it starts).
        stepSeconds(5);
        for (int move = 0; move < kMovesPerLevel; ++move) {
            int c, r, tc, tr;
            if (!findSwap(k, c, r, tc, tr)) break;
            const int before = k->moves;
            dragCells(k, c, r, tc, tr);
            const bool back = waitForInput(k, 30);
            if (k->bonusTime || k->gameOver) break;  // the level is won; the bonus hands touches to its skip layer
            ASSERT_TRUE(back) << "level " << level << " move " << move << " moves left " << k->moves
                              << " left " << k->targetLeft[0];
            EXPECT_EQ(k->moves, before - 1) << "level " << level << " move " << move;
        }
    }
}

}  // namespace
