/*
 * Runs the dye and the sugar coating by hand on a 3 by 3 board whose corner cell (0, 0) carries
 * the effect under test. dyeLevel loads the board and lets the level-start pass finish; a test
 * then puts the piece it needs on the corner, clears the recorded sounds and calls doRanSe or
 * doSugarBg. The change to the piece and the sound are checked at once. The dye's tail comes about
 * half a second later: it clears runs, reshuffles a board without a move and gives input back.
 */
#include <gtest/gtest.h>

#include "board/SugarBox.h"
#include "engine/clipping_node.h"
#include "road_test.h"

namespace {

class DyeTest : public roadtest::RoadTest {
protected:
    // A 3 by 3 board without a match whose cell (0, 0) carries `cellCode`.
    GameKernel* dyeLevel(const std::string& cellCode) {
        GameKernel* k = loadText(boardtest::levelWith({"123", "312", "231"}, {{cellCode, 0, 0}, {"2", 0, 0}},
                                                      boardtest::condition(15, 99)),
                                 kPlainLevel);
        // A level that failed to load is not started and comes back as null, so callers assert on
        // the result before using it.
        if (k) startPlay(k);
        stepSeconds(1.0);  // the level-start dye and its tail
        return k;
    }
    // Puts a piece on a cell that must already hold one, since the old piece is taken off its
    // parent first. The board slot and the node tree are changed together; a piece in boxes alone
    // would not be drawn. A null piece ends the helper before anything is touched.
    static void place(GameKernel* k, int c, int r, BaseBox* piece) {
        ASSERT_NE(piece, nullptr);
        k->boxes[c][r]->removeFromParent();
        k->boxes[c][r] = piece;
        piece->setPosition(k->getPoint(c, r));
        k->clipNode->addChild(piece, 5);
    }
};

struct DyeCase {
    const char* what;
    int code;
    int type;      // the piece put on the dye cell: a colour, 9 a sugar box, 10 a box piece
    int special;
    int wantType;
    int wantSpecial;
    bool handled;  // the effect and the sound play
};

// The rows cover both ways a dye can do nothing: silently, as for a piece that already has the
// colour, or with effect and sound, as for code 10 on a stripe.
TEST_F(DyeTest, EachDyeCodeActsOnThePiecesItsTableNames) {
    const DyeCase cases[] = {
        {"a colour dyes a plain piece", 3, 1, 0, 3, 0, true},
        {"a piece of the dye's colour is left alone", 1, 1, 0, 1, 0, false},
        {"a stripe takes the colour and keeps its stripe", 4, 1, 1, 4, 1, true},
        {"a colour bomb is never dyed", 3, 1, 4, -1, 4, false},
        {"a box piece is never dyed", 3, 10, 0, 10, 0, false},
        {"a sugar box is never dyed", 10, 9, 0, 9, 0, false},
        {"code 10 makes a one-layer box piece", 10, 2, 0, 10, 0, true},
        {"code 10 leaves a stripe, with its effect", 10, 2, 2, 2, 2, true},
        {"code 11 gives a horizontal stripe", 11, 2, 0, 2, 1, true},
        {"code 13 gives a bomb", 13, 2, 0, 2, 3, true},
        {"code 13 skips a bomb", 13, 2, 3, 2, 3, false},
    };
    for (const DyeCase& c : cases) {
        GameKernel* k = dyeLevel("ranse_" + std::to_string(c.code));
        ASSERT_NE(k, nullptr) << c.what;
        ASSERT_TRUE(k->hasRanSe);
        if (c.type == 9) {
            place(k, 0, 0, SugarBox::create(SugarBox::kSugarBox, 0, 0));
        } else if (c.type == 10) {
            place(k, 0, 0, BaseBox::create(10, 0, 0));
        } else {
            k->boxes[0][0]->setType(c.type, true);
        }
        // Comes after setType because the special decides the final state: the colour-bomb row is
        // set up as type 1 and is expected to read -1. For code 13 it also takes away a bomb made
        // at the level start, which would otherwise be skipped.
        k->boxes[0][0]->setSpecial(c.special);  // the level-start dye has already acted on it
        boardtest::soundsPlayed("music/shuichao.mp3");
        // Forgets the sound of the level-start dye, so the count below belongs to the one call
        // under test.
        eng::AudioEngine::clearCalls();
        k->doRanSe();
        const BaseBox* piece = k->boxes[0][0];
        EXPECT_EQ(piece->type, c.wantType) << c.what;
        EXPECT_EQ(piece->special, c.wantSpecial) << c.what;
        // Limits the layer check to a box piece the dye has just made; the row that places one
        // uses code 3.
        if (c.code == 10 && c.wantType == 10) {
            EXPECT_EQ(piece->level, 1) << c.what;
        }
        EXPECT_EQ(boardtest::soundsPlayed("music/shuichao.mp3"), c.handled ? 1 : 0) << c.what;
        // Input closes even in the rows where nothing was dyed, so the tail has to run and reopen
        // it there too.
        EXPECT_FALSE(k->canTouch) << c.what;
        EXPECT_TRUE(waitForInput(k, 20.0)) << c.what << ": the dye's tail hands the board back";
    }
}

TEST_F(DyeTest, ADyeThatMakesARunPlaysTheClearSoundAtOnceAndClearsItHalfASecondLater) {
    GameKernel* k = dyeLevel("ranse_1");
    ASSERT_NE(k, nullptr);
    // Two 1s above the dye cell: dyeing its 2 into a 1 makes a column of three.
    k->boxes[0][1]->setType(1, true);
    // Column 0 now reads 2, 1, 1 from the bottom. The corner is set back to 2 because the
    // level-start dye has already turned it into a 1.
    k->boxes[0][2]->setType(1, true);
    k->boxes[0][0]->setType(2, true);
    ASSERT_FALSE(k->matchAll(false));
    eng::AudioEngine::clearCalls();
    k->comboCount = 0;
    k->doRanSe();
    EXPECT_TRUE(k->matchAll(false));
    EXPECT_EQ(boardtest::soundsPlayed("music/shuichao.mp3"), 1) << "the dye";
    EXPECT_EQ(boardtest::soundsPlayed("music/game_fall_candy1.mp3"), 1) << "the clear, of no cascade";
    const int before = k->score;
    // The readings at 0.4 s and 0.6 s enclose the tail at 0.5 s: the run is found and heard at
    // once, but its points come with the tail.
    stepSeconds(0.4);
    EXPECT_EQ(k->score, before) << "not cleared before the tail";
    stepSeconds(0.2);
    EXPECT_GT(k->score, before) << "the tail has cleared the run";
    EXPECT_EQ(k->comboCount, 0) << "the dye's clear raises no cascade";
    EXPECT_TRUE(waitForInput(k, 20.0));
}

TEST_F(DyeTest, TheSugarBackgroundCoatsOnlyPlainUncoatedPieces) {
    const struct {
        const char* what;
        int special;
        bool coated;
        bool coats;
        int type = 2;  // 9 a sugar box, 10 a box piece
    } cases[] = {
        {"a plain piece is coated", 0, false, true},
        {"a stripe is not", 1, false, false},
        {"a coated piece is not coated again", 0, true, false},
        {"a sugar box is not", 0, false, false, 9},
        {"a box piece is not", 0, false, false, 10},
    };
    for (const auto& c : cases) {
        GameKernel* k = dyeLevel("sugar_bg");
        ASSERT_NE(k, nullptr);
        if (c.type == 9) place(k, 0, 0, SugarBox::create(SugarBox::kSugarBox, 0, 0));
        if (c.type == 10) place(k, 0, 0, BaseBox::create(10, 0, 0));
        BaseBox* piece = k->boxes[0][0];
        // The level-start pass may already have coated this piece, so the coat is set outright for
        // each row and cleared once more after setSpecial.
        piece->sugarCoat = c.coated;
        if (c.special) piece->setSpecial(c.special);
        if (!c.coated) piece->sugarCoat = false;
        eng::AudioEngine::clearCalls();
        k->doSugarBg();
        // A piece that had a coat still has it afterwards, so for that row it is the missing sound
        // that shows it was not coated again.
        EXPECT_EQ(piece->sugarCoat, c.coats || c.coated) << c.what;
        EXPECT_EQ(boardtest::soundsPlayed("music/niba.mp3"), c.coats ? 1 : 0) << c.what;
    }
}

TEST_F(DyeTest, TheDyesTailReshufflesABoardWithoutAMoveBeforeHandingItBack) {
    GameKernel* k = dyeLevel("ranse_1");
    ASSERT_NE(k, nullptr);
    const char* noMove[] = {"121", "343", "121"};
    // The strings run top first while row 0 is the bottom, hence 2 - line. The dye cell already
    // holds a 1, so dyeing it with 1 changes nothing and the board stays without a move.
    for (int line = 0; line < 3; ++line)
        for (int c = 0; c < 3; ++c) k->boxes[c][2 - line]->setType(noMove[line][c] - '0', true);
    ASSERT_FALSE(k->validateBox());
    k->doRanSe();
    // Just past the tail at 0.5 s: the reshuffle has been counted, but input stays closed until it
    // has played out.
    stepSeconds(0.55);
    EXPECT_EQ(k->shuffleCount, 1);
    EXPECT_FALSE(k->canTouch);
    ASSERT_TRUE(waitForInput(k, 20.0));
    EXPECT_TRUE(k->validateBox());
}

}  // namespace
