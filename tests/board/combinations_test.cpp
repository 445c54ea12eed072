/*
 * Sets off pairs of special pieces on small boards written as text and checks scores, times and
 * what is left on the board. A pair is started in one of two ways: dragCells goes through the
 * player's input and costs a move, while a direct matchSuper call makes the moment of the call
 * time zero for the timing checks. Time then moves only as the test steps it, and boxes, cages,
 * matchStatus, score and the log are read between steps. Many tests end in waitForInput, which
 * proves that the chain of effects, clears and refills came to an end. The last two tests ask
 * movefinder which swaps combine instead of playing them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Cage.h"
#include "board/MoveFinder.h"
#include "engine/random.h"
#include "blast_test.h"

namespace {

using blasttest::BlastTest;
using CombinationsTest = BlastTest;

// A 5 by 3 board without a match; A at (1,1) is dragged onto B at (2,1). Colour 2 stands on three
// more cells, colour 1 on two.
std::vector<std::string> pairBoard(const std::string& a, const std::string& b) {
    // Rows are written top first, so the last string is row 0 and the middle one, row 1, carries
    // both pieces. In a two-digit code the first digit is the colour and the second the special:
    // "21" is a stripe of colour 2. "10" is a colour bomb.
    return {"2 3 4 5 1", "3 " + a + " " + b + " 2 3", "1 5 2 3 4"};
}

// A log line counts once however often it holds the text. The count covers the whole log, so the
// looped test that expects 0 and then 1 for both partners relies on the log starting afresh with
// its second board.
int lines(const char* text) {
    int n = 0;
    for (const std::string& line : eng::Log::lines()) n += line.find(text) != std::string::npos;
    return n;
}

// Plays the full path of a swap: drag, move count, swap score, effect, refill, input back. The
// order of the two pieces matters to the score: a colour bomb dragged onto a plain piece adds
// nothing at the swap, the reverse adds 200.
TEST_F(CombinationsTest, EveryPairOfTheTableAndItsSwapEndsWithInputBackAndNoEffectLeft) {
    // A superDelay of -1 is an expected value and is compared like the others; the 0 in the rows
    // without a combination is not looked at. With a plain partner the delay grows with the
    // targets: three pieces of colour 2 on the board and the partner make four, so 4 x 0.06 + 1.2
    // = 1.44 s.
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        bool combination;
        float superDelay;
        int swapScore;
    } cases[] = {
        {"stripe with stripe", "11", "22", true, 0.8f, 400},
        {"bomb with stripe", "13", "21", true, 1.0f, 400},
        {"stripe with bomb", "12", "23", true, 1.0f, 400},
        {"bomb with bomb", "13", "23", true, -1, 400},
        {"colour bomb with stripe", "10", "21", true, -1, 0},
        {"stripe with colour bomb", "21", "10", true, -1, 0},
        {"colour bomb with bomb", "10", "23", true, -1, 0},
        {"bomb with colour bomb", "23", "10", true, -1, 0},
        {"colour bomb with colour bomb", "10", "10", true, -1, 0},
        {"colour bomb onto a plain piece: four of colour 2", "10", "2", true, 4 * 0.06f + 1.2f, 0},
        {"plain piece onto a colour bomb scores", "2", "10", true, 4 * 0.06f + 1.2f, 200},
        {"a stripe with a plain piece is none", "11", "5", false, 0, 0},
        {"a bomb with a plain piece is none", "13", "5", false, 0, 0},
        {"a colour bomb with a box piece is none", "10", "101", false, 0, 0},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(pairBoard(c.a, c.b));
        ASSERT_NE(k, nullptr) << c.what;
        // Taken before the drag, so that comparing with it at the end shows an effect node that
        // was left behind.
        const auto nodes = effectNodes(k);
        // Held, so that a new piece never takes a used one's memory and passes for it.
        eng::RefPtr<BaseBox> a = k->boxes[1][1];
        eng::RefPtr<BaseBox> b = k->boxes[2][1];
        dragCells(k, 1, 1, 2, 1);
        // Steps single frames and stops at the one that counts the move, so score and superDelay
        // are read before the effect's own clears add points. A swap that does not combine keeps
        // 20 moves and runs all 20 frames.
        for (int i = 0; i < 20 && k->moves == 20; ++i) stepFrames(1);
        EXPECT_EQ(k->moves, c.combination ? 19 : 20) << c.what;
        EXPECT_EQ(k->score, c.swapScore) << c.what;
        if (c.combination) {
            EXPECT_NEAR(k->superDelay, c.superDelay, 1e-4) << c.what;
        }
        ASSERT_TRUE(waitForInput(k, 15.0)) << c.what;
        stepSeconds(2.5);  // the longest effect, the two colour bombs' skeleton, lasts 4 s
        EXPECT_EQ(effectNodes(k), nodes) << c.what;
        if (c.combination) {
            // The swap puts b on (1,1) and a on (2,1), so these are the cells where a piece that
            // survived its own combination would still stand. A refused swap must instead bring
            // the same two objects back to where they began.
            EXPECT_NE(k->boxes[1][1], b.get()) << c.what;
            EXPECT_NE(k->boxes[2][1], a.get()) << c.what;
            EXPECT_GT(k->score, c.swapScore) << c.what;
        } else {
            EXPECT_EQ(k->boxes[1][1], a.get()) << c.what;
            EXPECT_EQ(k->boxes[2][1], b.get()) << c.what;
        }
        EXPECT_FALSE(k->colorBombing) << c.what;
        EXPECT_FALSE(k->shaking) << c.what;
    }
}

// A null on either side is refused before anything is changed: the stripe that is there keeps
// special 1, whereas an accepted pair loses its specials within the call.
TEST_F(CombinationsTest, AMissingPieceIsNoCombination) {
    GameKernel* k = board(pairBoard("11", "21"));
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->matchSuper(k->boxes[1][1], nullptr));
    EXPECT_FALSE(k->matchSuper(nullptr, k->boxes[2][1]));
    EXPECT_EQ(k->boxes[1][1]->special, 1);
}

// Brackets the first marks between two readings, 0.02 s before and 0.02 s after the expected time.
// For 0.6 s the cells must be idle at 0.58 s and taken at 0.62 s.
TEST_F(CombinationsTest, StripeAndBombPairsMarkAtTheirTimes) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        float markAt;                       // seconds after the swap when the first marks appear
        std::vector<std::pair<int, int>> marked;  // cells cleared or clearing by then
    } cases[] = {
        {"two stripes: A's row and column, its own cell too, at 0.6 s", "11", "22", 0.6f, {{1, 1}, {0, 1}, {4, 1}, {1, 0}, {1, 2}}},
        {"bomb and stripe: three rows and three columns at 0.6 s", "13", "21", 0.6f, {{0, 0}, {4, 2}, {0, 2}, {4, 0}}},
        {"two bombs: A's cell 0.7 s after the swap", "13", "23", 0.7f, {{1, 1}}},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(pairBoard(c.a, c.b));
        ASSERT_NE(k, nullptr) << c.what;
        k->canTouch = false;
        BaseBox* a = k->boxes[1][1];
        BaseBox* b = k->boxes[2][1];
        // A is the swap's first piece, both on the cells the swap left them on.
        ASSERT_TRUE(k->matchSuper(a, b)) << c.what;
        // Both pieces are disarmed inside the call, well before the first cell is marked at 0.6 or
        // 0.7 s.
        EXPECT_EQ(a->special, 0) << c.what;
        EXPECT_EQ(b->special, 0) << c.what;
        stepSeconds(c.markAt - 0.02);
        // Status 1 is an idle cell and 3 one that is being cleared. The later check also accepts
        // an empty cell, because a marked piece may already be gone by then.
        for (auto [col, row] : c.marked) EXPECT_EQ(k->matchStatus[col][row], 1) << c.what << " early " << col << row;
        stepSeconds(0.04);
        for (auto [col, row] : c.marked)
            EXPECT_TRUE(k->matchStatus[col][row] == 3 || k->boxes[col][row] == nullptr) << c.what << " " << col << row;
    }
}

// Follows one timeline with n = 4 targets: the last conversion at 4 x 0.06 + 0.8 = 1.04 s, the
// sequencer's start at 4 x 0.06 + 1.6 = 1.84 s and its first detonation at 1.90 s.
TEST_F(CombinationsTest, AColourBombWithAStripeConvertsThenDetonatesOneStripeEvery60Ms) {
    GameKernel* k = board(pairBoard("10", "21"));
    ASSERT_NE(k, nullptr);
    // The direct call leaves out the drag, so the test closes input by hand. waitForInput at the
    // end then has to wait until the board opens it again.
    k->canTouch = false;
    BaseBox* bomb = k->boxes[1][1];
    ASSERT_TRUE(k->matchSuper(bomb, k->boxes[2][1]));
    EXPECT_EQ(bomb->getTag(), 10086);
    // The colour bomb's cell is marked within the call, yet the piece stays on the board until the
    // first detonation takes it at 1.90 s.
    EXPECT_EQ(k->matchStatus[1][1], 3);
    // Targets of colour 2, top row first: (0,2), (2,1), (3,1), (2,0); n = 4.
    const std::pair<int, int> targets[] = {{0, 2}, {2, 1}, {3, 1}, {2, 0}};
    // Holds the time reached since matchSuper. stepUntil is given absolute times on this clock, so
    // the windows below can be written straight from the timeline without adding up steps.
    double clock = 0;
    stepUntil(clock, 4 * 0.06 + 0.8 - 0.01);
    EXPECT_EQ(k->boxes[2][0]->special, 0) << "the fourth converts at 0.06 x 4 + 0.8 s";
    stepUntil(clock, 4 * 0.06 + 0.8 + 0.01);
    // The partner at (2,1) is itself one of the targets. Stripes of either direction are accepted,
    // special 1 or 2.
    for (auto [c, r] : targets) {
        EXPECT_TRUE(k->boxes[c][r]->comboMarked) << c << r;
        EXPECT_TRUE(k->boxes[c][r]->special == 1 || k->boxes[c][r]->special == 2) << c << r;
    }
    stepUntil(clock, 4 * 0.06 + 1.6 + 0.06 - 0.01);
    EXPECT_EQ(k->score, 0) << "the sequencer's first detonation comes 0.06 s after its start";
    stepUntil(clock, 4 * 0.06 + 1.6 + 0.06 + 0.01);
    EXPECT_GE(k->score, 200);
    EXPECT_EQ(k->boxes[1][1], nullptr) << "the spent colour bomb goes with the first pass";
    EXPECT_EQ(lines("delay_time"), 0) << "no refill before the last detonation";
    ASSERT_TRUE(waitForInput(k, 15.0));
}

// Two of the four targets, (0,2) and (2,0), sit in cages of level 2. A caged target spends its
// turn on the cage, for 50 points, and stays a plain piece, so two stripes remain to detonate.
TEST_F(CombinationsTest, CagedTargetsOfAColourBombWithAStripeLoseALevelAndOnlyTheLastDetonationRefills) {
    GameKernel* k = board({"2+cage_12 3 4 5 1", "3 10 21 2 3", "1 5 2+cage_12 3 4"});
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    ASSERT_TRUE(k->matchSuper(k->boxes[1][1], k->boxes[2][1]));
    // This is 1.06 s, just past the fourth target's turn at 1.04 s, so all four have been dealt
    // with and nothing has detonated yet.
    stepSeconds(0.06 * 4 + 0.82);
    EXPECT_EQ(k->cages[0][2]->level, 1);
    EXPECT_EQ(k->cages[2][0]->level, 1);
    EXPECT_EQ(k->score, 2 * 50);
    EXPECT_FALSE(k->boxes[0][2]->comboMarked);
    EXPECT_EQ(k->boxes[0][2]->special, 0);
    EXPECT_TRUE(k->boxes[3][1]->comboMarked);
    // The two stripes detonate at 0.06 x 4 + 1.66 and + 1.72 s; only the second one's chain,
    // at most 0.2 s after its beam, settles and waits for the refill.
    double clock = 0.06 * 4 + 0.82;
    // The clock stops at 2.18 s. The first stripe fires at 1.90 s and its chain is over by 2.10 s,
    // so had it settled the board too, the log would hold two lines here instead of one.
    stepUntil(clock, 0.06 * 4 + 1.72 + 0.2 + 0.02);
    EXPECT_EQ(lines("delay_time"), 1);
    EXPECT_EQ(lines("fill down to natch"), 0);
    ASSERT_TRUE(waitForInput(k, 15.0));
}

// Runs the same board with both kinds of partner. Three targets, one of them caged, leave two
// detonations 0.06 s apart, and the refill must follow the second.
TEST_F(CombinationsTest, AColourBombPairHitsCagesConvertsAndDetonatesAtItsTimesAndRefillsAfterTheLast) {
    struct Case {
        const char* what;
        const char* partner;
        double cageHit;         // after the target's stagger
        double sequencerStart;  // after one stagger per target
        double passWait;        // a detonation's pass waits this long for its effect
        bool primed;            // converted bombs blast once
    } cases[] = {
        {"with a stripe", "21", 0.8, 1.6, 0.2, false},
        {"with a bomb", "23", 0.6, 1.4, 0.3, true},
    };
    for (const Case& c : cases) {
        // Targets of colour 2, top row first: (0,2) caged, the partner (2,1), then (4,0); no
        // target lies in another's line or blast.
        GameKernel* k = board({"2+cage_12 3 4 5 1", std::string("3 10 ") + c.partner + " 1 3", "1 5 4 3 2"});
        ASSERT_NE(k, nullptr) << c.what;
        k->canTouch = false;
        ASSERT_TRUE(k->matchSuper(k->boxes[1][1], k->boxes[2][1])) << c.what;
        double clock = 0;
        // The caged piece is first in target order, so its stagger is a single 0.06 s: its cage is
        // hit at 0.86 s with a stripe and at 0.66 s with a bomb.
        stepUntil(clock, 0.06 + c.cageHit - 0.02);
        EXPECT_EQ(k->cages[0][2]->level, 2) << c.what;
        stepUntil(clock, 0.06 + c.cageHit + 0.02);
        EXPECT_EQ(k->cages[0][2]->level, 1) << c.what;
        stepUntil(clock, 3 * 0.06 + 0.8 + 0.01);
        for (auto [col, row] : {std::pair{2, 1}, {4, 0}}) {
            const BaseBox* piece = k->boxes[col][row];
            EXPECT_TRUE(piece->comboMarked) << c.what << " " << col << row;
            // With a bomb as partner the converted pieces must be bombs and primed. With a stripe
            // this asks that they are neither; their direction is left open.
            EXPECT_EQ(piece->special == 3, c.primed) << c.what << " " << col << row;
            EXPECT_EQ(piece->primed, c.primed) << c.what << " " << col << row;
        }
        // With a stripe this gives 0.18 + 1.6 + 0.06 = 1.84 s and a last detonation at 1.90 s;
        // with a bomb 1.64 and 1.70 s. The caged target takes no turn in the sequencer, which is
        // why the last comes a single step after the first.
        const double first = 3 * 0.06 + c.sequencerStart + 0.06;
        const double last = first + 0.06;
        stepUntil(clock, first + 0.01);
        EXPECT_EQ(k->boxes[2][1], nullptr) << c.what << ": gone with the pass that fired it";
        // With a stripe this is 2.07 s. The first detonation's chain ended at 2.04 s, so a refill
        // started by it would already be in the log, while the last one's is due at 2.10 s.
        stepUntil(clock, last + c.passWait - 0.03);
        EXPECT_EQ(lines("delay_time"), 0) << c.what << ": the first detonation's chain does not refill";
        stepUntil(clock, last + c.passWait + 0.02);
        EXPECT_EQ(lines("delay_time"), 1) << c.what << ": the last one's does";
        ASSERT_TRUE(waitForInput(k, 15.0)) << c.what;
    }
}

// Rings spread from the first piece at (0,0), the first at 1.5 s and the next ones 0.1 s apart. A
// cell's ring is the larger of its column and row distance: (2,2) goes with ring 2 and (3,0) with
// ring 3.
TEST_F(CombinationsTest, TwoColourBombsInACornerClearTheBoardInRingsAndRefillAfterTheLast) {
    GameKernel* k = board({"1 2 3 10", "2 3 4 5", "10 10 1 2"});
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    BaseBox* other = k->boxes[3][2];
    ASSERT_TRUE(k->matchSuper(k->boxes[0][0], k->boxes[1][0]));
    EXPECT_EQ(played("music/game_rainbow_double.mp3"), 1);
    stepSeconds(1.5 + 0.02);
    EXPECT_EQ(k->boxes[0][0], nullptr) << "ring 0";
    EXPECT_NE(k->boxes[2][2], nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(k->boxes[1][0], nullptr) << "ring 1: B, a colour bomb no more";
    EXPECT_NE(k->boxes[2][2], nullptr);
    stepSeconds(0.1);
    EXPECT_EQ(k->boxes[2][2], nullptr) << "ring 2";
    EXPECT_EQ(k->boxes[3][2], other) << "another colour bomb is left out of the rings";
    stepSeconds(0.1);
    EXPECT_EQ(k->boxes[3][0], nullptr) << "ring 3, the last";
    // The board has 4 x 3 = 12 cells. The pair itself scores like the rest, and leaving out the
    // colour bomb at (3,2) gives 11 x 20 = 220.
    EXPECT_EQ(k->score, 11 * 20) << "the other colour bomb is neither cleared nor scored";
    EXPECT_EQ(lines("fill down to natch"), 0);
    ASSERT_TRUE(waitForInput(k, 15.0));
}

// The colour bomb at (3,1) is two columns from the first bomb, inside the blast. It must be primed
// by 0.51 s and still be the same piece with special 4 at 1.01 s, when its surroundings are
// cleared.
TEST_F(CombinationsTest, TwoBombsNextToAColourBombPrimeItInsteadOfClearingIt) {
    GameKernel* k = board({"1 2 3 4 1", "3 13 23 10 3", "1 5 2 3 4"});
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    BaseBox* colourBomb = k->boxes[3][1];
    ASSERT_TRUE(k->matchSuper(k->boxes[1][1], k->boxes[2][1]));
    stepSeconds(0.5 + 0.01);
    EXPECT_TRUE(colourBomb->primed);
    stepSeconds(0.5);
    EXPECT_EQ(k->boxes[3][1], colourBomb);
    EXPECT_EQ(colourBomb->special, 4);
    EXPECT_EQ(k->boxes[0][0], nullptr) << "two rings out, 0.5 + 0.2 + 0.3 s";
    EXPECT_EQ(played("music/bigbomb.mp3"), 1);
    ASSERT_TRUE(waitForInput(k, 15.0));
}

// The honey starts under the second piece. It must reach (1,1) inside the call, before time moves,
// and then all 15 cells once the three rows are marked at 0.6 s.
TEST_F(CombinationsTest, HoneyOnEitherSwappedCellReachesTheOtherAndABombWithAStripeSpreadsIt) {
    GameKernel* k = board({"2 3 4 5 1", "3 13 21+grass_bg 2 3", "1 5 2 3 4"});
    ASSERT_NE(k, nullptr);
    k->canTouch = false;
    ASSERT_TRUE(k->matchSuper(k->boxes[1][1], k->boxes[2][1]));
    EXPECT_TRUE(k->grassBg[1][1]);
    stepSeconds(0.61);
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r) EXPECT_TRUE(k->grassBg[c][r]) << c << "," << r;
}

// A combination that waited for the end of a skeleton animation would keep input closed here and
// fail waitForInput. The animations are dropped again before each board, so no round depends on
// the one before.
TEST_F(CombinationsTest, WithoutEffectSkeletonsEveryCombinationStillEnds) {
    for (const char* b : {"22", "21", "23", "10"}) {
        SpinAnimation::destroy();
        // Only "10" begins with a 1, so it meets another colour bomb. The other three partners are
        // dragged onto by the bomb "13".
        GameKernel* k = board(pairBoard(b[0] == '1' ? "10" : "13", b));
        ASSERT_NE(k, nullptr) << b;
        dragCells(k, 1, 1, 2, 1);
        ASSERT_TRUE(waitForInput(k, 15.0)) << b;
        EXPECT_EQ(k->moves, 19) << b;
    }
}

// copyBoard takes the position and findSwaps lists the moves on that copy, so nothing on the board
// is played. The specials stand side by side to cover several kinds of pair on one small board.
TEST_F(CombinationsTest, TheHostsPlayerOffersTheSwapsThatCombine) {
    GameKernel* k = board({"1 2 11 3", "4 13 12 10", "2 6 1 101"});
    ASSERT_NE(k, nullptr);
    const movefinder::MoveGrid g = movefinder::copyBoard(*k);
    const std::vector<movefinder::CellSwap> swaps = movefinder::findSwaps(g);
    // A swap may be listed from either of its two cells, so both directions are looked up.
    auto offered = [&](movefinder::CellSwap s) {
        return std::find(swaps.begin(), swaps.end(), s) != swaps.end() ||
               std::find(swaps.begin(), swaps.end(), movefinder::CellSwap{s.toCol, s.toRow, s.col, s.row}) != swaps.end();
    };
    EXPECT_TRUE(offered({1, 1, 2, 1})) << "a bomb and a stripe";
    EXPECT_TRUE(offered({2, 1, 2, 2})) << "two stripes";
    EXPECT_TRUE(offered({2, 1, 3, 1})) << "a stripe and a colour bomb";
    EXPECT_TRUE(offered({3, 1, 3, 2})) << "a colour bomb and a plain piece";
    EXPECT_FALSE(offered({3, 0, 3, 1})) << "a colour bomb and a box piece";
    EXPECT_FALSE(offered({0, 0, 1, 0})) << "two plain pieces that make no match";
    // Ties the two functions together: whatever findSwaps offers must also pass makesMatch,
    // including swaps that combine without making a run.
    for (const movefinder::CellSwap& s : swaps) EXPECT_TRUE(movefinder::makesMatch(g, s));
}

}  // namespace

namespace {

// Loads the levels themselves and asks movefinder whether the named cells combine. Cells are given
// as column, then row, and a pair may lie sideways or upright: level 16 has (1,5) below (1,6).
TEST_F(CombinationsTest, ThePackLevelsOfSpecialsStartWithEachPairSideBySide) {
    struct Case {
        int level;
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> pairs;
    } cases[] = {
        {16, {{{1, 1}, {2, 1}}, {{4, 3}, {5, 3}}, {{1, 5}, {1, 6}}}},
        {17, {{{1, 1}, {2, 1}}, {{4, 3}, {4, 4}}, {{1, 6}, {2, 6}}}},
        {18, {{{1, 1}, {2, 1}}, {{4, 3}, {5, 3}}, {{1, 6}, {2, 6}}}},
        {19, {{{2, 3}, {3, 3}}, {{5, 6}, {5, 5}}}},
        {20, {{{4, 5}, {5, 5}}, {{3, 8}, {4, 8}}}},
    };
    for (const Case& c : cases) {
        GameKernel* k = loadPack(c.level);
        ASSERT_NE(k, nullptr) << c.level;
        const movefinder::MoveGrid g = movefinder::copyBoard(*k);
        for (const auto& [a, b] : c.pairs) {
            EXPECT_TRUE(movefinder::combines(g.cells[a.first][a.second], g.cells[b.first][b.second]))
                << "level " << c.level << " at " << a.first << "," << a.second;
        }
    }
    // Level 15 shows the four specials one by one, so their kinds are checked and no pair is
    // expected.
    GameKernel* singles = loadPack(15);
    ASSERT_NE(singles, nullptr);
    EXPECT_EQ(singles->boxes[1][1]->special, 1);
    EXPECT_EQ(singles->boxes[5][1]->special, 2);
    EXPECT_EQ(singles->boxes[1][5]->special, 3);
    EXPECT_EQ(singles->boxes[5][5]->special, 4);
}

}  // namespace
