/*
 * Checks the swap search first on hand-made MoveGrid values, which need no kernel, and then on
 * grids copied from one. findSwaps lists the swaps of neighbouring cells that lead to a match,
 * makesMatch judges a single swap, and copyBoard carries the kernel's state into a grid. The last
 * test makes the listed swaps on the kernel's own board and asks its match rule about them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/MoveFinder.h"
#include "board_test.h"

namespace {

using movefinder::CellSwap;
using movefinder::MoveGrid;
using ::testing::IsEmpty;

// Text rows, top row first: '1'-'8' a colour, 'a'-'h' the same colour falling, 'X' a type-10 box
// piece, 'B' a type -1 piece, '.' no piece.
MoveGrid grid(const std::vector<std::string>& picture) {
    // The picture needs at least one line, and the others must be as long as the first, because
    // the width is read from it.
    MoveGrid g;
    g.rows = static_cast<int>(picture.size());
    g.cols = static_cast<int>(picture[0].size());
    for (int line = 0; line < g.rows; ++line) {
        const int r = g.rows - 1 - line;
        for (int c = 0; c < g.cols; ++c) {
            const char ch = picture[line][c];
            movefinder::MoveCell& cell = g.cells[c][r];
            cell.piece = ch != '.';
            if (ch >= '1' && ch <= '8') cell.type = ch - '0';
            if (ch >= 'a' && ch <= 'h') {
                cell.type = ch - 'a' + 1;
                cell.falling = true;
            }
            if (ch == 'X') cell.type = board::kBoxType;
            if (ch == 'B') cell.type = board::kColourBombType;
        }
    }
    return g;
}

TEST(MoveFinder, FindsEachKindOfMatchAndOnlyThose) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        // Compared as a whole list, so a pair must appear just once, with its lower or left cell
        // first.
        std::vector<CellSwap> swaps;
    } cases[] = {
        {"a piece moved up into a row of two", {"313", "141"}, {{1, 0, 1, 1}}},
        {"a piece moved sideways into a column", {"12", "13", "21"}, {{0, 0, 1, 0}}},
        {"a chain of two with a gap is no match", {"1.11", "2323"}, {}},
        {"box pieces never run", {"X2X", "XXX"}, {}},
        {"a falling piece is alike to nothing", {"1a1", "212"}, {}},
        {"a type -1 piece can be picked into a match", {"1B1", "313"}, {{1, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movefinder::findSwaps(grid(c.board)), c.swaps) << c.what;
    }
    // Sliding the 1 right closes a 2 by 2 square and no run.
    const MoveGrid square = grid({"113", "121"});
    EXPECT_TRUE(movefinder::makesMatch(square, {1, 0, 2, 0}));
    // Contains is used because the list holds more: the 1 at (1, 1) moved down also makes 1 1 1 in
    // the bottom row.
    EXPECT_THAT(movefinder::findSwaps(square), ::testing::Contains(CellSwap{1, 0, 2, 0}));
}

TEST(MoveFinder, EverySwapFoundMakesAMatchAndEveryOtherDoesNot) {
    const MoveGrid g = grid({"12312", "21231", "33121", "12213", "21321"});
    const std::vector<CellSwap> found = movefinder::findSwaps(g);
    // An empty list would agree with a makesMatch that is always false, so at least one swap is
    // required.
    EXPECT_FALSE(found.empty());
    for (int c = 0; c < g.cols; ++c) {
        for (int r = 0; r < g.rows; ++r) {
            // Pairing a cell with its right and upper neighbours visits each adjacent pair once,
            // 40 pairs on this 5 by 5 grid.
            for (const CellSwap s : {CellSwap{c, r, c + 1, r}, CellSwap{c, r, c, r + 1}}) {
                if (s.toCol >= g.cols || s.toRow >= g.rows) continue;
                const bool listed = std::count(found.begin(), found.end(), s) +
                                        std::count(found.begin(), found.end(), CellSwap{s.toCol, s.toRow, s.col, s.row}) >
                                    0;
                EXPECT_EQ(listed, movefinder::makesMatch(g, s)) << c << "," << r;
            }
        }
    }
}

TEST(MoveFinder, BubblesCagesAndTutorialMarksKeepCellsOutOfSwaps) {
    const MoveGrid open = grid({"313", "141"});
    // Pointers to members let the same check run for both flags. The two cells of the only swap
    // are blocked in turn, on a fresh copy, so one blocked end must be enough to rule the swap
    // out.
    for (auto block : {&movefinder::MoveCell::bubble, &movefinder::MoveCell::cage}) {
        for (auto [c, r] : {std::pair{1, 0}, std::pair{1, 1}}) {
            MoveGrid g = open;
            g.cells[c][r].*block = true;
            EXPECT_THAT(movefinder::findSwaps(g), IsEmpty()) << c << "," << r;
        }
    }
    MoveGrid tutorial = open;
    tutorial.cells[1][1].allowed = false;
    EXPECT_THAT(movefinder::findSwaps(tutorial), IsEmpty());
}

TEST(MoveFinder, SwapsOutsideTheGridMakeNoMatch) {
    const MoveGrid g = grid({"313", "141"});
    EXPECT_FALSE(movefinder::makesMatch(g, {2, 0, 3, 0}));
    EXPECT_FALSE(movefinder::makesMatch(g, {0, -1, 0, 0}));
    // The same swap written from its upper cell still matches, so direction does not matter.
    EXPECT_TRUE(movefinder::makesMatch(g, {1, 1, 1, 0}));
}

class MoveFinderKernelTest : public boardtest::BoardTest {};

TEST_F(MoveFinderKernelTest, TheCopyReadsPiecesBubblesCagesAndTheTutorialStep) {
    GameKernel* k = boardtest::bareKernel(3, 2);
    boardtest::drawBoard(k, {"3a3", "1o1"});
    MoveGrid g = movefinder::copyBoard(*k);
    EXPECT_EQ(g.cols, 3);
    EXPECT_EQ(g.rows, 2);
    EXPECT_EQ(g.cells[0][1].type, 3);
    EXPECT_TRUE(g.cells[1][1].falling);
    EXPECT_TRUE(g.cells[1][0].bubble);
    EXPECT_FALSE(g.cells[0][0].cage);
    EXPECT_TRUE(g.cells[2][0].allowed);

    // With a tutorial step running, only marked cells may move. The last index of gradeMarks is
    // the step, here 1, so (2, 0) is allowed and the unmarked (0, 0) is not.
    k->isGrade = true;
    k->tutorialStep = 1;
    k->gradeMarks[2][0][1] = 2;
    g = movefinder::copyBoard(*k);
    EXPECT_TRUE(g.cells[2][0].allowed);
    EXPECT_FALSE(g.cells[0][0].allowed);

    // A board wider than kMaxCols is copied as a grid with no columns.
    k->cols = board::kMaxCols + 1;
    EXPECT_EQ(movefinder::copyBoard(*k).cols, 0);
}

TEST_F(MoveFinderKernelTest, PackLevelOneOffersSwapsThatMatchOnTheRealBoard) {
    GameKernel* k = loadPack(1);
    ASSERT_NE(k, nullptr);
    const std::vector<CellSwap> swaps = movefinder::findSwaps(movefinder::copyBoard(*k));
    ASSERT_FALSE(swaps.empty());
    for (const CellSwap& s : swaps) {
        // One matching end is enough, since either of the two moved pieces may complete the run.
        // The same call afterwards finds the pieces in each other's cells and puts them back, so
        // the next swap is judged on the unchanged board.
        k->changeBoxWithBox(k->boxes[s.col][s.row], k->boxes[s.toCol][s.toRow]);
        EXPECT_TRUE(k->matchItem(s.col, s.row, false) || k->matchItem(s.toCol, s.toRow, false))
            << s.col << "," << s.row << " -> " << s.toCol << "," << s.toRow;
        k->changeBoxWithBox(k->boxes[s.col][s.row], k->boxes[s.toCol][s.toRow]);
    }
}

}  // namespace
