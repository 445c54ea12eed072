/*
 * Runs the kernel's move search and the host's over the same small boards, then follows a found
 * move into the on-screen hint. validateBox and checkCanMatch read the kernel directly, while
 * findSwaps works on a copy taken by copyBoard, so cages, bubbles and specials must be in place
 * before the copy is made. The later tests play the hint with showTip, and let the timer start it
 * on a loaded level.
 */
#include <gtest/gtest.h>

#include "board/Cage.h"
#include "board/MoveFinder.h"
#include "board/PaoPao.h"
#include "road_test.h"

namespace {

using boardtest::bareKernel;
using boardtest::drawBoard;

class HintsTest : public boardtest::BoardTest {};

// The 1 at (2, 0) moved up makes a run of three early in the search order; the 2 at (2, 2) moved
// up makes a run of four on the top row later.
const std::vector<std::string> kTwoRuns{"22326", "45254", "71517", "34163"};

// One row of the search table. `move` is the answer expected from both searches, and `setup` runs
// after the pieces are drawn; a null setup leaves the board as drawn.
struct SearchCase {
    const char* what;
    std::vector<std::string> board;
    bool move;
    std::function<void(GameKernel*)> setup;
};

void cage(GameKernel* k, int c, int r) {
    k->cages[c][r] = Cage::create(1, 1);
    k->addChild(k->cages[c][r]);
}

void bubble(GameKernel* k, int c, int r) {
    k->paoPaos[c][r] = PaoPao::create(1, 1);
    k->addChild(k->paoPaos[c][r]);
}

// The game's search and the host's player agree on every settled board; falling pieces are
// alike to nothing in both.
TEST_F(HintsTest, TheGamesSearchAndTheHostsPlayerFindAMoveOnTheSameBoards) {
    // With 313 over 141 the one match comes from swapping (1, 0) and (1, 1): the 1 drops and the
    // bottom row reads 1 1 1. Each cage or bubble case on this board blocks a single cell of that
    // match, which turns the answer to false.
    const SearchCase cases[] = {
        {"a run of three", {"313", "141"}, true, nullptr},
        {"a square", {"113", "121"}, true, nullptr},
        {"no move", {"1234", "3412", "1234", "3412"}, false, nullptr},
        {"the only mover is caged", {"313", "141"}, false, [](GameKernel* k) { cage(k, 1, 0); }},
        {"the only partner is caged", {"313", "141"}, false, [](GameKernel* k) { cage(k, 1, 1); }},
        {"a bubble keeps a piece from moving", {"313", "141"}, false, [](GameKernel* k) { bubble(k, 1, 0); }},
        {"a bubble keeps a piece from matching", {"313", "141"}, false, [](GameKernel* k) { bubble(k, 0, 0); }},
        {"holes break the run", {"3.3", "141"}, false, nullptr},
        {"a falling piece takes part in no run", {"3c3", "141"}, false, nullptr},
        {"box pieces never run", {"X2X", "XXX"}, false, nullptr},
        {"a colour bomb beside a plain piece", {"12", "B3"}, true, nullptr},
        {"a colour bomb beside box pieces only", {"XX", "BX"}, false, nullptr},
        {"two specials side by side", {"1234", "3412"}, true,
         [](GameKernel* k) {
             k->boxes[0][0]->setSpecial(1);
             k->boxes[1][0]->setSpecial(3);
         }},
        {"tutorial marks outside a tutorial step", {"313", "141"}, true, [](GameKernel* k) { k->gradeMarks[0][0][0] = 2; }},
    };
    for (const SearchCase& c : cases) {
        GameKernel* k = bareKernel(static_cast<int>(c.board[0].size()), static_cast<int>(c.board.size()));
        drawBoard(k, c.board);
        if (c.setup) c.setup(k);
        EXPECT_EQ(k->validateBox(), c.move) << c.what;
        EXPECT_EQ(!movefinder::findSwaps(movefinder::copyBoard(*k)).empty(), c.move) << c.what;
    }
}

TEST_F(HintsTest, StrengthTwoIsPreferredAndAStripeInTheRunMakesAPlainRunStrong) {
    GameKernel* k = bareKernel(5, 4);
    drawBoard(k, kTwoRuns);
    EXPECT_TRUE(k->checkCanMatch(1));
    EXPECT_TRUE(k->checkCanMatch(2));
    GameKernel* plain = bareKernel(3, 2);
    drawBoard(plain, {"313", "141"});
    EXPECT_FALSE(plain->checkCanMatch(2));
    // The special sits on (0, 0), one of the three 1s that the swap in column 1 lines up, so the
    // run now contains it.
    plain->boxes[0][0]->setSpecial(1);
    EXPECT_TRUE(plain->checkCanMatch(2)) << "a run of three holding a stripe rates 2";
}

TEST_F(HintsTest, TheHintLeansTheStrongestPairAndPulsesTheRestOfTheMatch) {
    GameKernel* k = bareKernel(5, 4);
    keep(k);
    drawBoard(k, kTwoRuns);
    // The lean is later measured against getPoint, so each piece must first stand exactly there.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) k->boxes[c][r]->setPosition(k->getPoint(c, r));
    // showTip starts no action while canTouch is false, so it has to be raised before the call.
    k->canTouch = true;
    k->showTip(0);
    // The 3 at (2, 3) goes down to make 2 2 2 2 on the top row: the 2 at (2, 2) leans up.
    BaseBox* mover = k->boxes[2][2];
    BaseBox* partner = k->boxes[2][3];
    EXPECT_GT(mover->getNumberOfRunningActions(), 0u);
    EXPECT_GT(partner->getNumberOfRunningActions(), 0u);
    stepSeconds(0.2);
    const float lean = mover->getPositionY() - k->getPoint(2, 2).y;
    EXPECT_GT(lean, 1.0f);
    EXPECT_LE(lean, board::kCellPoints / 5 + 0.1f) << "a fifth of a cell at most";
    // (0, 3) is a 2 already on the top row, so it belongs to the match without moving; the 3 at
    // (0, 0) does not and keeps its scale.
    EXPECT_GT(k->boxes[0][3]->getScale(), 1.05f) << "the rest of the run pulses";
    EXPECT_FLOAT_EQ(k->boxes[0][0]->getScale(), 1.0f);
    stepSeconds(1.5);
    EXPECT_NEAR(mover->getPositionY(), k->getPoint(2, 2).y, 0.5f) << "the lean ends where it began";
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(k->tipMarks[c][r], 0);
}

TEST_F(HintsTest, WithInputDisabledTheHintShowsNothing) {
    GameKernel* k = bareKernel(3, 2);
    drawBoard(k, {"313", "141"});
    // The board does hold a move, so a piece at rest can only be the result of this flag.
    k->canTouch = false;
    k->showTip(0);
    EXPECT_EQ(k->boxes[1][0]->getNumberOfRunningActions(), 0u);
}

class HintTimerTest : public roadtest::RoadTest {};

TEST_F(HintTimerTest, AHintShowsFourSecondsAfterTheTurnAndATouchStopsIt) {
    GameKernel* k = loadText(boardtest::levelWith({"1234", "3412", "1244", "3412"}, {}, boardtest::condition(11, 99)));
    ASSERT_NE(k, nullptr);
    startPlay(k);
    k->handBoardBack();
    // 3.9 s and then 0.2 s more put the two checks on either side of the four second mark counted
    // from handBoardBack.
    stepSeconds(3.9);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_EQ(k->boxes[c][r]->getNumberOfRunningActions(), 0u) << c << r;
    stepSeconds(0.2);
    // The first move in the search order: the 4 at (1, 0) goes up to make 4 4 4 on the second row.
    EXPECT_GT(k->boxes[1][0]->getNumberOfRunningActions(), 0u);
    EXPECT_GT(k->boxes[1][1]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(k->boxes[0][0]->getNumberOfRunningActions(), 0u);
    // The timer is still scheduled after the hint has shown, so its absence after the drag is the
    // drag's doing.
    EXPECT_TRUE(k->isScheduled(board::kHintTimerKey));
    // The drag that starts the swap stops the hint timer.
    dragCells(k, 1, 0, 1, 1);
    EXPECT_FALSE(k->isScheduled(board::kHintTimerKey));
    // The timer starts again only with the hand-over, so the swap has to be played out before that
    // can be checked.
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_EQ(k->moves, 19);
    EXPECT_TRUE(k->isScheduled(board::kHintTimerKey)) << "the turn's hand-over starts it again";
}

}  // namespace
