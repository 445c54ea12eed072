/*
 * Fires stripes, bombs, colour bombs and comets on small boards written as text, and checks the
 * marks, scores, sounds, shakes, honey and effect nodes they leave. A test either marks a cell
 * with 3 in matchStatus and runs a pass through doSpecial or doClear, or calls one blast method
 * directly. Blasts write to matchStatus and obstacleHit, where 3 means struck and 1 idle; a 0 in
 * matchStatus is a special that waits for a later pass. Arrays are indexed column first with row 0
 * at the bottom, while the texts have the top row first. Where chance matters the draws are
 * scripted, and timed effects are sampled just before and after they are due.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ParticalPool.h"
#include "board/Cage.h"
#include "board/Obstacle.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "blast_test.h"

namespace {

using boardtest::hitRows;
using boardtest::statusRows;
using blasttest::BlastTest;

// In the piece texts the first digit is the colour and the second the special: 11 is a horizontal
// stripe of colour 1, 12 a vertical one and 13 a bomb. In the first case the stripe at column 2
// marks columns 0 to 3; the jelly at 4 ends the beam, so the 5 behind it stays idle too.
TEST_F(BlastTest, EachSpecialMarksItsCellsByTheBlastRule) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int col, row;
        // Two separate results: status holds the cells to be cleared, hits the cells whose cover
        // or obstacle takes the blow. A bubble, obstacle or box piece gets a hit and no clear
        // mark.
        std::vector<std::string> status, hits;
    } cases[] = {
        {"a jelly two cells right stops the beam and is not marked", {"2 3 11 4 jelly_1 5"}, 2, 0, {"333311"}, {"111111"}},
        {"a bubble takes the hit, the piece under it stays", {"2 1+paopao_1 11 4"}, 2, 0, {"3133"}, {"1311"}},
        {"an obstacle takes a hit", {"2 obstacle_11 11 4"}, 2, 0, {"3133"}, {"1311"}},
        {"a box piece takes a hit", {"2 101 11 4"}, 2, 0, {"3133"}, {"1311"}},
        {"an empty cell is marked only over a floor", {". 0+floor_11 11 ."}, 2, 0, {"1331"}, {"1111"}},
        {"a caged piece is marked like any other", {"2 1+cage_11 11 4"}, 2, 0, {"3333"}, {"1111"}},
        {"a vertical stripe stops at a jelly below", {"2", "12", "jelly_1", "3"}, 0, 2, {"3", "3", "1", "1"}, {"1", "1", "1", "1"}},
        {"a bomb in a corner marks its 2 by 2 corner", {"1 2 3", "4 5 6", "13 2 3"}, 0, 0, {"111", "331", "331"}, {"111", "111", "111"}},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(c.board);
        ASSERT_NE(k, nullptr) << c.what;
        const float wait = k->matchSpecial(c.col, c.row, k->boxes[c.col][c.row]->type, 1);
        EXPECT_EQ(statusRows(k), c.status) << c.what;
        EXPECT_EQ(hitRows(k), c.hits) << c.what;
        // Firing is worth a flat 200, however many cells the blast marks. The points for the cells
        // come later, when they are cleared.
        EXPECT_EQ(k->score, 200) << c.what;
        // The returned wait is 0.3 s for a bomb and 0.2 s for a stripe. A bomb is known by its
        // special or, once it has fired, by its primed flag.
        EXPECT_FLOAT_EQ(wait, k->boxes[c.col][c.row]->special == 3 || k->boxes[c.col][c.row]->primed ? 0.3f : 0.2f)
            << c.what;
    }
}

TEST_F(BlastTest, TwoStripesFiredAtOnceSoundAndShakeOnce) {
    GameKernel* k = board({"11 2 3", "1 2 3", "12 5 6"});
    ASSERT_NE(k, nullptr);
    // The horizontal stripe at the top and the vertical one at the bottom share column 0, and both
    // are marked before the pass, so a single doSpecial fires the two.
    k->matchStatus[0][2] = 3;
    k->matchStatus[0][0] = 3;
    const eng::Vec2 start = k->clipNode->getPosition();
    EXPECT_GT(k->doSpecial(1), 0.19f);
    EXPECT_EQ(played("music/hengshu.mp3"), 1);
    // One running action means that the second stripe did not stack its shake on the first. Two
    // together would add up their offsets.
    EXPECT_EQ(k->clipNode->getNumberOfRunningActions(), 1u);
    stepSeconds(0.31);
    EXPECT_FALSE(k->shaking);
    EXPECT_NEAR(k->clipNode->getPosition().x, start.x, 0.01f);
}

TEST_F(BlastTest, TwoBombsFiredAtOnceSoundOnceAndTheGateReopens) {
    GameKernel* k = board({"13 2 3 4 23", "1 2 3 4 5"});
    ASSERT_NE(k, nullptr);
    // The bombs stand at columns 0 and 4, so their blasts do not overlap and the score is 2 * 200.
    k->matchStatus[0][1] = 3;
    k->matchStatus[4][1] = 3;
    EXPECT_FLOAT_EQ(k->doSpecial(1), 0.3f);
    EXPECT_EQ(played("music/bomb.mp3"), 1);
    EXPECT_EQ(k->score, 400);
    // The sound is held back for a short time after it plays. After 0.16 s the same bomb is fired
    // again and must be heard.
    stepSeconds(0.16);
    k->matchSpecial(0, 1, 1, 1);
    EXPECT_EQ(played("music/bomb.mp3"), 2);
}

TEST_F(BlastTest, ABeamsClipGoesWithItsSkeletonAfterOneSecond) {
    GameKernel* k = board({"1 11 2 3"});
    ASSERT_NE(k, nullptr);
    const auto before = effectNodes(k).first;
    k->matchSpecial(1, 0, 1, 1);
    int clips = 0;
    for (eng::Node* child : k->boardNode->getChildren())
        clips += child != k->clipNode && dynamic_cast<eng::ClippingNode*>(child) != nullptr;
    EXPECT_EQ(clips, 1);
    stepSeconds(1.05);
    EXPECT_EQ(effectNodes(k).first, before);
}

TEST_F(BlastTest, StripeBeamsSpreadHoneyFromTheNearestHoneyCellToTheJellies) {
    // Honey two cells right of the stripe spreads from there to the edge, not onto the cells
    // between; honey on the stripe's own cell spreads both ways up to the jellies.
    GameKernel* k = board({"1 2 11 3 4+grass_bg 5 1", "jelly_1 2 12+grass_bg 3 jelly_1 5 1"});
    ASSERT_NE(k, nullptr);
    // matchRow is called directly, so a row beam runs in the bottom line too, although the piece
    // there is a vertical stripe.
    k->matchRow(2, 1, 1, false);
    k->matchRow(2, 0, 1, false);
    std::string top, bottom;
    for (int c = 0; c < k->cols; ++c) {
        top += k->grassBg[c][1] ? 'h' : '.';
        bottom += k->grassBg[c][0] ? 'h' : '.';
    }
    EXPECT_EQ(top, "....hhh");
    EXPECT_EQ(bottom, ".hhh...");
}

TEST_F(BlastTest, HoneyBeyondTheJellyOfABeamDoesNotSpread) {
    // The honey lies past the jelly that ends the beam on its side, so that side's range is empty.
    struct Case {
        const char* what;
        std::vector<std::string> board;
        // A plain function pointer is enough because the lambdas capture nothing. It lets one case
        // go through a whole clear while the others call a single beam.
        void (*fire)(GameKernel*);
    } cases[] = {
        {"a stripe fired by a clear, honey right of the jelly", {"2 3 4 5 6 1", "1 11 2 jelly_1 3+grass_bg 4"},
         [](GameKernel* k) {
             // The mark makes the pass fire the stripe at column 1. The jelly at 3 ends its reach
             // at column 2, while the honey lies at 4, so a spread from honey to the end of the
             // reach would start past its end.
             k->matchStatus[1][0] = 3;
             k->doClear(true);
         }},
        {"rightward", {"jelly_1 2 11 3 jelly_1 5+grass_bg 1"}, [](GameKernel* k) { k->matchRow(2, 0, 1, false); }},
        {"leftward", {"1 2+grass_bg jelly_1 3 11 5 1"}, [](GameKernel* k) { k->matchRow(4, 0, 1, false); }},
        {"upward", {"1+grass_bg", "2", "jelly_1", "3", "4"}, [](GameKernel* k) { k->matchCol(0, 0, 1, false); }},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(c.board);
        ASSERT_NE(k, nullptr) << c.what;
        const std::vector<std::string> before = boardtest::honeyRows(k);
        c.fire(k);
        EXPECT_EQ(boardtest::honeyRows(k), before) << c.what;
    }
}

TEST_F(BlastTest, AnOpenHoneyJarHitPoursAndMarksItsRowAndColumn) {
    GameKernel* k = board({"1 2 3", "4 grass_box_1 5", "2 3 1"});
    ASSERT_NE(k, nullptr);
    // The hit on the jar is set by hand, as a neighbouring clear or a blast would leave it, and
    // the pass then opens it.
    k->obstacleHit[1][1] = 3;
    EXPECT_FLOAT_EQ(k->doSpecial(1), 0.5f);
    EXPECT_TRUE(k->obstacles[1][1]->pouring);
    // The pour has begun, but the honey appears only after about 0.1 s, so the cell is checked on
    // both sides of that moment.
    EXPECT_FALSE(k->grassBg[1][1]);
    stepSeconds(0.11);
    EXPECT_TRUE(k->grassBg[1][1]);
    // The marks form a plus without its centre: the jar's own cell is not cleared, and the corners
    // are out of reach.
    EXPECT_EQ(statusRows(k), (std::vector<std::string>{"131", "313", "131"}));
}

TEST_F(BlastTest, ABombBlastsTwiceAndIsRemovedAfterTheSecond) {
    GameKernel* k = board({"1 2 3", "4 13 5", "2 3 1"});
    ASSERT_NE(k, nullptr);
    BaseBox* bomb = k->boxes[1][1];
    k->canTouch = false;
    k->matchStatus[1][1] = 3;
    k->doClear(true);
    // The first blast leaves the same bomb object in its cell. Its mark goes from 3 to 0 so that
    // the clear does not take it away together with its neighbours.
    EXPECT_EQ(k->boxes[1][1], bomb);
    EXPECT_TRUE(bomb->primed);
    EXPECT_EQ(k->matchStatus[1][1], 0);
    EXPECT_EQ(played("music/bomb.mp3"), 1);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (c != 1 || r != 1) {
                EXPECT_EQ(k->boxes[c][r], nullptr) << c << "," << r;
            }
    const int afterFirst = k->score;
    // The 20 points count for all nine cells of the blast, the bomb's own included although it
    // stays: 200 + 180 = 380.
    EXPECT_EQ(afterFirst, 200 + 9 * 20);
    // The settle after the refill finds the primed bomb on its own.
    ASSERT_TRUE(waitForInput(k));
    // The old pointer is only compared here and not followed, since the bomb may have been freed
    // by now.
    EXPECT_NE(k->boxes[1][1], bomb);
    EXPECT_GE(k->score, afterFirst + 200 + 20);
}

TEST_F(BlastTest, AColourBombTakesEveryIdlePieceOfTheDrawnColour) {
    GameKernel* k = board({"1 2 1 2", "3 10 4 1", "2 1 3 4"});
    ASSERT_NE(k, nullptr);
    const auto nodes = effectNodes(k);
    k->canTouch = false;
    eng::Random::script({1});  // idle pieces in scan order: 2 1 3 4 3 4 1 1 2 1 2
    k->matchStatus[1][1] = 3;
    k->doClear(true);
    // At this point only the colour bomb itself has been paid for, 200 for firing and 20 for its
    // cell. Its targets score when the second pass clears them.
    EXPECT_EQ(k->score, 200 + 20);
    EXPECT_TRUE(k->colorBombing);
    EXPECT_TRUE(eng::Log::containsSubstring("existSet 11"));
    // Four pieces of colour 1: the last flight leaves 0.34 s after the pass and lands 0.6 s later.
    stepSeconds(0.96);
    for (auto [c, r] : {std::pair{0, 2}, {2, 2}, {3, 1}, {1, 0}}) EXPECT_EQ(k->matchStatus[c][r], 3) << c << "," << r;
    EXPECT_EQ(k->matchStatus[0][0], 1);
    // The clock is now at 1.26 s. With four targets the wait is 4 * 0.06 + 1.2 = 1.44 s, so the
    // score must not have moved yet; the next step reaches 1.46 s and the four pieces are paid.
    stepSeconds(0.3);
    EXPECT_FALSE(k->colorBombing);
    EXPECT_EQ(k->score, 220) << "the pass runs again 1.2 s after the last flight";
    stepSeconds(0.2);
    EXPECT_EQ(k->score, 220 + 4 * 20);
    ASSERT_TRUE(waitForInput(k));
    stepSeconds(1.05);  // the last pass's clear effects
    EXPECT_EQ(effectNodes(k), nodes);
}

TEST_F(BlastTest, AColourBombWithoutAColourStaysPulsingAndTheTurnEnds) {
    // The spawn weights are zero for the first nine types, so a refill cannot bring back a colour
    // for the bomb to pick.
    GameKernel* k = board({"103 103 103", "103 10 103", "103 12 103"}, "0:0:0:0:0:0:0:0:0:310");
    ASSERT_NE(k, nullptr);
    BaseBox* bomb = k->boxes[1][1];
    k->canTouch = false;
    // Marks the vertical stripe under the colour bomb. Its beam runs up the column and sets the
    // bomb off.
    k->matchStatus[1][0] = 3;
    k->doClear(true);
    EXPECT_EQ(k->boxes[1][1], bomb);
    EXPECT_EQ(bomb->special, 4);
    EXPECT_TRUE(bomb->primed);
    EXPECT_EQ(k->matchStatus[1][1], 0) << "it waits, and the chain's next pass leaves it";
    // No swap is left: five reshuffles, with nothing to recolour, come before input.
    ASSERT_TRUE(waitForInput(k, 20.0));
    const int settled = k->score;
    int fired = 0;
    // A colour bomb has type -1, so a log line with that type stands for one firing.
    for (const std::string& line : eng::Log::lines()) fired += line.find("type -1") != std::string::npos;
    EXPECT_EQ(fired, 1) << "scored 200 once, not at every pass or settle";
    EXPECT_EQ(k->boxes[bomb->col][bomb->row], bomb) << "it fell into the stripe's cell and stays";
    EXPECT_EQ(bomb->special, 4);
    // A primed bomb with no colour to take must not count as a match. If it did, the board would
    // go on settling and input would not come back.
    EXPECT_FALSE(k->matchAll(false));
    stepSeconds(2.0);
    EXPECT_EQ(k->score, settled);
    // A piece of a colour back on the board lets it fire at the next settle.
    k->boxes[0][2]->removeFromParent();
    k->boxes[0][2] = BaseBox::create(2, 0, 2);
    k->clipNode->addChild(k->boxes[0][2], 5);
    EXPECT_TRUE(k->matchAll(false));
}

TEST_F(BlastTest, AColourBombFiredWithoutSettleWaits) {
    GameKernel* k = board({"1 2 3", "3 10 1", "2 1 3"});
    ASSERT_NE(k, nullptr);
    k->matchStatus[1][1] = 3;
    // With the settle argument at 0 the colour bomb is not fired, and the negative result tells
    // the caller that there is nothing to wait for.
    EXPECT_LT(k->doSpecial(0), 0);
    EXPECT_EQ(k->boxes[1][1]->special, 4);
    EXPECT_FALSE(k->boxes[1][1]->primed);
    EXPECT_EQ(k->score, 0);
}

TEST_F(BlastTest, TheColourOfAFiredColourBombFollowsTheShareOfIdlePieces) {
    GameKernel* k = board({"1 1 1", "2 2 101", "1 3 1"});
    ASSERT_NE(k, nullptr);
    k->matchStatus[0][2] = 3;
    // Idle pieces of types 1..9 in scan order: 1 3 1 2 2 1 1 (the marked one left out).
    const int expected[] = {1, 3, 1, 2, 2, 1, 1};
    // The draw is an index into the list of idle pieces, not into the list of colours. Colour 1
    // holds four of the seven places and so comes up four times in seven.
    for (int i = 0; i < 7; ++i) {
        eng::Random::script({i});
        EXPECT_EQ(k->getBoxType(), expected[i]) << i;
    }
    // Marks the remaining pieces of a colour as well. With no idle piece left there is nothing to
    // draw from, and -1 reports that.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (k->boxes[c][r] && k->boxes[c][r]->type < 10) k->matchStatus[c][r] = 3;
    EXPECT_EQ(k->getBoxType(), -1);
}

TEST_F(BlastTest, ShakesDropAShakeAskedForWhileOneRuns) {
    struct Case {
        int kind, direction;
        eng::Vec2 after01;
    } cases[] = {{1, 1, {-10, 0}}, {1, 2, {0, -10}}, {2, 1, {-25, -25}}};
    for (const Case& c : cases) {
        GameKernel* k = board({"1 2 3"});
        ASSERT_NE(k, nullptr);
        const eng::Vec2 start = k->clipNode->getPosition();
        k->MapShock(c.kind, c.direction);
        EXPECT_TRUE(k->shaking);
        stepSeconds(0.1);
        EXPECT_NEAR(k->clipNode->getPosition().x - start.x, c.after01.x, 0.5f) << c.kind << c.direction;
        EXPECT_NEAR(k->clipNode->getPosition().y - start.y, c.after01.y, 0.5f) << c.kind << c.direction;
        stepSeconds(0.1);
        // The second request comes at 0.2 s, in the middle of a 0.3 s shake. The unchanged number
        // of actions shows that it adds nothing, and the end at 0.31 s shows that it does not
        // prolong the first.
        const std::size_t running = k->clipNode->getNumberOfRunningActions();
        k->MapShock(c.kind, c.direction);
        EXPECT_EQ(k->clipNode->getNumberOfRunningActions(), running) << "dropped";
        stepSeconds(0.11);
        EXPECT_FALSE(k->shaking);
        EXPECT_NEAR(k->clipNode->getPosition().x, start.x, 0.01f);
        EXPECT_NEAR(k->clipNode->getPosition().y, start.y, 0.01f);
        // The scale is checked too, so that a shake leaves neither an offset nor a change of size
        // on the clip node.
        EXPECT_FLOAT_EQ(k->clipNode->getScaleX(), 1.0f);
        k->MapShock(c.kind, c.direction);
        EXPECT_TRUE(k->shaking) << "one asked for after the end runs";
    }
}

TEST_F(BlastTest, ASquaresCometTurnsAPieceOfItsColourIntoAStripe) {
    GameKernel* k = board({"1 2 3", "3 1 4", "2 4 5"});
    ASSERT_NE(k, nullptr);
    // The first draw sets the direction of the stripe, odd for vertical and even for horizontal.
    // The second picks the target from the list of candidates.
    eng::Random::script({1, 0});  // odd: a vertical stripe; the first candidate
    const auto before = effectNodes(k).first;
    k->buildSquare(0, 0, 1);
    EXPECT_NE(k->boardNode->getChildByName("fly_sp"), nullptr);
    stepSeconds(0.36);
    EXPECT_EQ(k->boxes[1][1]->special, 2) << "the cell (0,2) is a 1 too, but (1,1) comes first";
    EXPECT_EQ(played("music/build.mp3"), 1);
    EXPECT_EQ(effectNodes(k).first, before);
}

TEST_F(BlastTest, ASquaresCometFallsBackToOtherColoursAndNeverToSpecialsCagesOrBubbles) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        int special;  // the special of (1,0) after the comet, -1 when no stripe is made
    } cases[] = {
        {"another colour when none of the square's is left", {"101 101", "101 3"}, 1},
        {"no plain piece of colours 1 to 8: no stripe", {"101 12", "101 3+cage_11"}, -1},
        {"a piece under a bubble is never chosen", {"101 101", "101 3+paopao_1"}, -1},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(c.board);
        ASSERT_NE(k, nullptr) << c.what;
        const auto before = effectNodes(k).first;
        // The even first draw asks for a horizontal stripe, which is the special 1 expected in the
        // first case. The square's colour is 1 and no plain 1 is on these boards, so the search
        // has to go on to other colours.
        eng::Random::script({0, 0});
        k->buildSquare(0, 1, 1);
        // Without a target the comet must not stay in the scene, where nothing would ever land it.
        if (c.special < 0) {
            EXPECT_EQ(k->boardNode->getChildByName("fly_sp"), nullptr) << c.what << ": removed at once";
        }
        stepSeconds(0.4);
        if (c.special >= 0) {
            EXPECT_EQ(k->boxes[1][0]->special, c.special) << c.what;
        }
        EXPECT_EQ(effectNodes(k).first, before) << c.what;
    }
}

TEST_F(BlastTest, ACometLandingOnAColourBombMakesNothing) {
    GameKernel* k = board({"1 2", "3 4"});
    ASSERT_NE(k, nullptr);
    eng::Random::script({0, 0});
    k->buildSquare(0, 0, 1);
    // The target changes while the comet is on its way. Choosing a plain piece at the start is
    // therefore not enough: the landing has to look again, or it would overwrite the colour bomb
    // with a stripe.
    k->boxes[0][1]->setSpecial(4);
    stepSeconds(0.4);
    EXPECT_EQ(k->boxes[0][1]->special, 4);
    EXPECT_EQ(played("music/build.mp3"), 0);
}

TEST_F(BlastTest, ClearEffectsGateTheirSoundsAndRemoveTheirParticles) {
    GameKernel* k = board({"1 2 3 4 5 1"});
    ASSERT_NE(k, nullptr);
    const auto before = effectNodes(k).first;
    // Ten clears of the same kind on one frame make one sound. The obstacle sound below uses a
    // count instead, letting four of six through.
    for (int i = 0; i < 10; ++i) k->boxAction(9, 0, 0);
    EXPECT_EQ(played("music/fruit2.mp3"), 1);
    for (int i = 0; i < 6; ++i) k->obstacleAction(1, i, 0);
    EXPECT_EQ(played("music/obstacle_1.mp3"), 4);
    k->floorAction(1, 1, 0);
    k->floorAction(3, 2, 0);
    k->paopaoAction(1, 3, 0);
    k->boxAction(2, 4, 0);
    EXPECT_EQ(played("music/niba.mp3"), 1);
    EXPECT_EQ(played("music/fruit1.mp3"), 1);
    stepSeconds(3.0);
    EXPECT_EQ(effectNodes(k).first, before) << "every particle and skeleton has gone";
    // Once the pause is over, six more clears again give four sounds, so the total goes from 4 to
    // 8.
    stepSeconds(0.2);
    for (int i = 0; i < 6; ++i) k->obstacleAction(1, i, 0);
    EXPECT_EQ(played("music/obstacle_1.mp3"), 8) << "the count reopens 0.1 s after";
}

TEST_F(BlastTest, APiecesClearShowsItsSkeletonAndTwoPooledBurstsThatGoBack) {
    GameKernel* k = board({"1 2 3"});
    ASSERT_NE(k, nullptr);
    const auto before = effectNodes(k).first;
    ParticalPool* pool = ParticalPool::getInstance();
    const std::size_t free = pool->freeList.size();
    k->boxAction(1, 0, 0);
    EXPECT_EQ(effectNodes(k).first, before + 3) << "the skeleton and two bursts";
    stepSeconds(1.05);
    EXPECT_EQ(effectNodes(k).first, before);
    // The pool is shared and outlives a test, so its size at the start depends on what ran before.
    // With no free burst, two are made and come back, giving 2; with five free, two are borrowed
    // and returned, giving 5 again.
    EXPECT_EQ(pool->freeList.size(), std::max<std::size_t>(free, 2));
}

TEST_F(BlastTest, FiredStripesAndThePairShowsCountForTheStripeTargetAndStripesJoltAlongTheirLine) {
    struct Case {
        const char* what;
        const char* a;
        const char* b;  // null: A fires alone, by a pass
        int counted;
        eng::Vec2 jolt;  // the clip node's offset 0.1 s after a lone stripe fired
    } cases[] = {
        {"a horizontal stripe", "11", nullptr, 1, {-10, 0}},
        {"a vertical stripe", "12", nullptr, 1, {0, -10}},
        {"two stripes swapped", "11", "22", 2, {}},
        {"a bomb and a stripe swapped", "13", "21", 1, {}},
        {"two bombs swapped", "13", "23", 0, {}},
    };
    for (const Case& c : cases) {
        GameKernel* k = board({"2 3 4 5 1", std::string("3 ") + c.a + " " + (c.b ? c.b : "2") + " 2 3", "1 5 2 3 4"},
                              "10:10:10:10:10", "18:50,82:10");
        ASSERT_NE(k, nullptr) << c.what;
        k->canTouch = false;
        const eng::Vec2 start = k->clipNode->getPosition();
        if (c.b) {
            // A swapped pair goes through matchSuper instead of matchSpecial, so the count for the
            // target has to be kept on both paths.
            ASSERT_TRUE(k->matchSuper(k->boxes[1][1], k->boxes[2][1])) << c.what;
        } else {
            k->matchSpecial(1, 1, k->boxes[1][1]->type, 1);
        }
        EXPECT_EQ(k->targetLeft[1], 10 - c.counted) << c.what;
        if (c.b) continue;
        stepSeconds(0.1);
        EXPECT_NEAR(k->clipNode->getPosition().x - start.x, c.jolt.x, 0.5f) << c.what;
        EXPECT_NEAR(k->clipNode->getPosition().y - start.y, c.jolt.y, 0.5f) << c.what;
    }
}

// A bomb carries honey only from its own cell. Honey elsewhere in the blast stays where it is,
// unlike a stripe's beam, which picks up honey lying along its line.
TEST_F(BlastTest, ABombOnHoneySpreadsItOverEveryCellOfItsBlast) {
    struct Case {
        const char* what;
        std::vector<std::string> board;
        std::vector<std::string> honey;  // after the blast, top row first
    } cases[] = {
        {"honey under the bomb", {"1 2 3 1", "4 13+grass_bg 5 2", "2 3 1 4"}, {"hhh.", "hhh.", "hhh."}},
        {"honey on a blasted cell only", {"1 2+grass_bg 3 1", "4 13 5 2", "2 3 1 4"}, {".h..", "....", "...."}},
    };
    for (const Case& c : cases) {
        GameKernel* k = board(c.board);
        ASSERT_NE(k, nullptr) << c.what;
        k->matchSpecial(1, 1, k->boxes[1][1]->type, 1);
        EXPECT_EQ(boardtest::honeyRows(k), c.honey) << c.what;
    }
}

TEST_F(BlastTest, AColourBombTargetsOnlyPiecesNotAlreadyClearing) {
    GameKernel* k = board({"1 2 1 2", "3 10 4 1", "2 1 3 4"});
    ASSERT_NE(k, nullptr);
    k->matchStatus[2][2] = 3;  // clearing in this pass: no flight
    k->matchStatus[3][1] = 0;  // a waiting cell is still a target
    // Four pieces have colour 1, and the one at (2,2) is already being cleared. The remaining
    // three give 3 * 0.06 + 1.2 = 1.38 s.
    EXPECT_FLOAT_EQ(k->matchColor(1, 1, 1, 0), 3 * 0.06f + 1.2f) << "(0,2), (3,1) and (1,0)";
}

TEST_F(BlastTest, AColourBombsLandingHitsTheTargetsNeighbours) {
    GameKernel* k = board({"10 2 3 1", "2 3 4 obstacle_11"});
    ASSERT_NE(k, nullptr);
    k->matchColor(0, 1, 1, 0);
    // The one target (3,1): its flight leaves at 0.06 + 0.1 s and lands 0.6 s later.
    stepSeconds(0.74);
    EXPECT_EQ(hitRows(k), (std::vector<std::string>{"1111", "1111"}));
    stepSeconds(0.04);
    EXPECT_EQ(hitRows(k), (std::vector<std::string>{"1111", "1113"}));
    EXPECT_EQ(k->matchStatus[3][1], 3);
}

}  // namespace
