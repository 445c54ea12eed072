/*
 * Draws boards from text and compares the status digit of each cell, top row first, after a match
 * rule has run. matchAll scans the whole board and picks the special's cell from the shape, while
 * matchItem starts from one cell and puts the special there. Both take a flag: with false they
 * only answer whether there is a match, with true they write the statuses.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "board_test.h"

namespace {

using boardtest::bareKernel;
using boardtest::drawBoard;
using boardtest::statusRows;
using MatchRuleTest = boardtest::BoardTest;

// Among the special statuses, 4 belongs to a square, 5 to a row of four, 6 to a column of four, 7
// to a crossing of two runs, and 8 to a run of five or more. An empty cell reads 1 like an idle
// piece.
struct ScanCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<std::string> statuses;  // after matchAll(true); 1 idle, 3 clear, 4..8 specials
    bool anyMatch;                      // matchAll(false)
};

class MatchScanTest : public boardtest::BoardTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(MatchScanTest, MarksTheWholeBoard) {
    const ScanCase& tc = GetParam();
    GameKernel* k = bareKernel(static_cast<int>(tc.board[0].size()), static_cast<int>(tc.board.size()));
    drawBoard(k, tc.board);
    EXPECT_EQ(k->matchAll(false), tc.anyMatch);
    // The marking scan returns false even on a board with matches, so the answer has to come from
    // the call with false.
    EXPECT_FALSE(k->matchAll(true));
    EXPECT_EQ(statusRows(k), tc.statuses);
}

// Columns are counted from the bottom, so the third cell of a column of four is its second text
// line. Runs of four win over squares: a block four wide and two high gives 3533 twice and no 4.
// Where a column of three meets a row of four on its stripe cell, the 5 is kept and no 7 appears.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchScanTest,
    ::testing::Values(
        ScanCase{"row of three", {"111"}, {"333"}, true},
        ScanCase{"row of four makes its stripe on the second cell", {"..1111"}, {"113533"}, true},
        ScanCase{"column of four makes its stripe on the third cell", {"1", "1", "1", "1", "."},
                 {"3", "6", "3", "3", "1"}, true},
        ScanCase{"row of five puts the colour bomb in the middle", {"11111"}, {"33833"}, true},
        ScanCase{"row of six puts it on the third cell", {"111111"}, {"338333"}, true},
        ScanCase{"L makes a bomb on the corner", {"1..", "1..", "111"}, {"311", "311", "733"}, true},
        ScanCase{"T makes a bomb on the crossing", {"111", ".1.", ".1."}, {"373", "131", "131"}, true},
        ScanCase{"square marks its lower-left cell", {"11", "11"}, {"33", "43"}, true},
        ScanCase{"different colours never match", {"121", "212"}, {"111", "111"}, false},
        ScanCase{"colour bombs never run", {"BBB"}, {"111"}, false},
        ScanCase{"four colour bombs make a square", {"BB", "BB"}, {"33", "43"}, true},
        ScanCase{"box pieces never match", {"XXX", "XX."}, {"111", "111"}, false},
        ScanCase{"sugar boxes of one kind run", {"SSS"}, {"333"}, true},
        ScanCase{"sugar and popcorn boxes are different kinds", {"SSPP"}, {"1111"}, false},
        ScanCase{"a falling piece breaks a run", {"1a1"}, {"111"}, false},
        ScanCase{"a falling piece at the end of a run is not part of it", {"a11"}, {"111"}, false},
        ScanCase{"a piece under a bubble never matches", {"1o1", "o11"}, {"111", "111"}, false},
        ScanCase{"a primed bomb clears on its own", {".p."}, {"131"}, true},
        ScanCase{"a crossing on the stripe cell of a row of four keeps the stripe",
                 {".1..", ".1..", "1111"}, {"1311", "1311", "3533"}, true},
        ScanCase{"a three by three block makes three bombs on its diagonal", {"111", "111", "111"},
                 {"337", "373", "733"}, true},
        ScanCase{"a block four wide and two high makes a stripe in each row", {"1111", "1111"}, {"3533", "3533"}, true},
        ScanCase{"a block two wide and four high makes a stripe in each column", {"11", "11", "11", "11"},
                 {"33", "66", "33", "33"}, true}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, and names must differ
        // within a suite, so two descriptions may not become equal after the replacement.
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// `col` and `row` name the cell the match starts from, which is also where a special, if one is
// made, is expected.
struct SwapCase {
    const char* what;
    std::vector<std::string> board;
    int col, row;
    std::vector<std::string> statuses;
};

class MatchSwapTest : public boardtest::BoardTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(MatchSwapTest, PutsTheSpecialOnTheSwappedCell) {
    const SwapCase& tc = GetParam();
    GameKernel* k = bareKernel(static_cast<int>(tc.board[0].size()), static_cast<int>(tc.board.size()));
    drawBoard(k, tc.board);
    EXPECT_TRUE(k->matchItem(tc.col, tc.row, false));
    // The expected rows are built from the board's own size with 1 in each cell, so a single stray
    // mark fails the test.
    EXPECT_EQ(statusRows(k), std::vector<std::string>(tc.board.size(), std::string(tc.board[0].size(), '1')))
        << "a pure test marks nothing";
    EXPECT_TRUE(k->matchItem(tc.col, tc.row, true));
    EXPECT_EQ(statusRows(k), tc.statuses);
}

// The start cell decides the place: a column of four from (0, 0) gets its 6 at the bottom, where
// the scan uses the third cell. In the last case the square gives the 4, yet the third cell of the
// bottom run clears too, hence 433.
INSTANTIATE_TEST_SUITE_P(
    Swaps, MatchSwapTest,
    ::testing::Values(SwapCase{"row and column of three", {"1..", "1..", "111"}, 0, 0, {"311", "311", "733"}},
                      SwapCase{"row of five over a column of three", {"..1..", "..1..", "11111"}, 2, 0,
                               {"11311", "11311", "33833"}},
                      SwapCase{"row of four", {"1111"}, 1, 0, {"3533"}},
                      SwapCase{"column of four", {"1", "1", "1", "1"}, 0, 0, {"3", "3", "3", "6"}},
                      SwapCase{"square", {"11", "11"}, 0, 0, {"33", "43"}},
                      SwapCase{"sugar boxes make plain clears", {"SSSS"}, 0, 0, {"3333"}},
                      SwapCase{"a square beats a row of three", {"11.", "111"}, 0, 0, {"331", "433"}}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(MatchRuleTest, SwapRuleRefusesBubblesAndFallingPieces) {
    GameKernel* k = bareKernel(3, 2);
    // Column 0 holds the two refused pieces, one under a bubble and one falling; the four 1s
    // beside them form a square.
    drawBoard(k, {"o11", "a11"});
    EXPECT_FALSE(k->matchItem(0, 1, true));
    EXPECT_FALSE(k->matchItem(0, 0, true));
    EXPECT_TRUE(k->matchItem(2, 1, false)) << "the square beside them still matches";
}

TEST_F(MatchRuleTest, CheckSameComparesTypeKindAndBubble) {
    GameKernel* k = bareKernel(4, 1);
    drawBoard(k, {"1SoB"});
    // checkSame compares a cell with a type and a kind given as numbers, not with a second cell.
    // The sugar box is type 9 of kind 1, so kind 2 fails.
    EXPECT_TRUE(k->checkSame(0, 0, 1, 0));
    EXPECT_FALSE(k->checkSame(0, 0, 2, 0));
    EXPECT_TRUE(k->checkSame(1, 0, 9, 1));
    EXPECT_FALSE(k->checkSame(1, 0, 9, 2)) << "a popcorn box is another kind";
    EXPECT_FALSE(k->checkSame(2, 0, 1, 0)) << "under a bubble";
    EXPECT_TRUE(k->checkSame(3, 0, -1, 0)) << "signed rule: colour bombs are alike";
    EXPECT_FALSE(k->checkSame(0, 0, 10, 0));
    EXPECT_FALSE(k->checkSame(9, 0, 1, 0)) << "outside the board";
}

}  // namespace
