/*
 * Drives the reshuffle of a board that has no move left and checks the banner, the new colours and
 * the moment input returns. A test builds a level from rows of digits, scripts the colour draws,
 * calls exchangeBox and steps frames until canTouch is true again. Scripted values are used up in
 * the order of the draws, so they are set before exchangeBox. The kernel's shuffleCount carries
 * over from one reshuffle to the next: after five in a row without a move a plain piece becomes a
 * colour bomb, and the count is back at zero when the player gets input.
 */
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "road_test.h"

namespace {

using roadtest::picture;

class ReshuffleTest : public roadtest::RoadTest {
protected:
    // A level that cannot be won by the moves played here.
    GameKernel* level(const std::vector<std::string>& pieces, const std::vector<boardtest::Cell>& objects = {}) {
        GameKernel* k = loadText(boardtest::levelWith(pieces, objects, boardtest::condition(11, 99)), kPlainLevel);
        if (k) startPlay(k);
        // startPlay leaves canTouch true, and waitForInput returns at once when it is true.
        // Lowering it here makes a later wait end only when the reshuffle itself gives input back.
        if (k) k->canTouch = false;
        return k;
    }
    // Looks at direct children only and returns the first sprite with that picture, or null. The
    // parent owns the sprite, so the pointer must not be used once the banner may have been
    // removed.
    static eng::Sprite* childPicture(eng::Node* parent, const std::string& path) {
        for (eng::Node* child : parent->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child); s && s->getPicturePath() == path) return s;
        return nullptr;
    }
    // The colours the recolour draws, columns outer and rows inner, for weights 10 on colours 1..5.
    static void scriptColours(const std::vector<std::string>& rowsTopFirst) {
        // A colour n is drawn by the value (n - 1) * 10. The text has its top row first while row
        // 0 is the bottom one, so the row index is turned round: for kOneMove, column 0 gives 3,
        // 1, 3, 1 from the bottom up, scripted as 20, 0, 20, 0.
        std::vector<int> values;
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int c = 0; c < static_cast<int>(rowsTopFirst[0].size()); ++c)
            for (int r = 0; r < rows; ++r) values.push_back((rowsTopFirst[rows - 1 - r][c] - '1') * 10);
        eng::Random::script(values);
    }
};

const std::vector<std::string> kNoMove{"1212", "3434", "1212", "3434"};
// Swapping the last two pieces of the third line turns 1121 into 1112, a match of three.
const std::vector<std::string> kOneMove{"1212", "3434", "1121", "3434"};

TEST_F(ReshuffleTest, ABoardWithoutAMoveIsRecolouredUnderTheBannerAndHandedBackWithAMoveAndNoMatch) {
    GameKernel* k = level(kNoMove);
    ASSERT_NE(k, nullptr);
    ASSERT_FALSE(k->validateBox());
    boardtest::soundsPlayed("music/exchange.mp3");
    scriptColours(kOneMove);
    k->exchangeBox();
    EXPECT_FALSE(k->canTouch);
    EXPECT_EQ(k->shuffleCount, 1);
    eng::Sprite* banner = childPicture(k, "wenzi/No-More-Matches.png");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLocalZOrder(), 200);
    EXPECT_TRUE(banner->isVisible());
    ASSERT_TRUE(waitForInput(k));
    EXPECT_EQ(picture(k), kOneMove);
    EXPECT_FALSE(k->matchAll(false));
    EXPECT_TRUE(k->validateBox());
    EXPECT_EQ(k->shuffleCount, 0);
    EXPECT_EQ(childPicture(k, "wenzi/No-More-Matches.png"), nullptr);
    EXPECT_TRUE(k->isScheduled(board::kHintTimerKey));
    EXPECT_EQ(boardtest::soundsPlayed("music/exchange.mp3"), 1);
    // Sixteen values were scripted for sixteen pieces. None left over means that one reshuffle was
    // enough and that each piece drew once.
    EXPECT_EQ(eng::Random::scriptedLeft(), 0u);
}

TEST_F(ReshuffleTest, TheBannerWaitsTwoTenthsOfASecondBeforeItGrows) {
    GameKernel* k = level(kNoMove);
    ASSERT_NE(k, nullptr);
    k->exchangeBox();
    eng::Sprite* banner = childPicture(k, "wenzi/No-More-Matches.png");
    ASSERT_NE(banner, nullptr);
    // The two samples, at 0.18 s and 0.22 s, lie just either side of the 0.2 s wait.
    stepSeconds(0.18);
    EXPECT_FLOAT_EQ(banner->getScaleX(), 0.0f);
    stepSeconds(0.04);
    EXPECT_GT(banner->getScaleX(), 0.0f);
}

TEST_F(ReshuffleTest, APieceUnderABubbleKeepsItsColour) {
    GameKernel* k = level(kNoMove, {{"paopao_1", 0, 0}});
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->paoPaos[0][0], nullptr);
    eng::Random::script(std::vector<int>(16, 40));  // every recoloured piece becomes a 5
    boardtest::soundsPlayed("music/exchange.mp3");
    eng::AudioEngine::clearCalls();
    k->exchangeBox();
    // Stops at the first frame on which the sound is heard. Fifteen fives are full of matches, so
    // waiting for input would let clears and refills replace the pieces checked below.
    for (int i = 0; i < 120 && boardtest::soundsPlayed("music/exchange.mp3") == 0; ++i) stepFrames(1);
    ASSERT_EQ(boardtest::soundsPlayed("music/exchange.mp3"), 1);
    // The bottom line of kNoMove is 3434: the piece at (0,0) keeps its 3 under the bubble, while
    // its neighbour turns from 4 to 5.
    EXPECT_EQ(k->boxes[0][0]->type, 3);
    EXPECT_EQ(k->boxes[1][0]->type, 5);
    EXPECT_EQ(eng::Random::scriptedLeft(), 1u) << "fifteen draws";
}

TEST_F(ReshuffleTest, TheTurnItHandsBackStartsWithoutCascades) {
    // Handed back with a move, and with the colour bomb after the fifth reshuffle in a row.
    struct Case {
        std::vector<std::string> colours;
        int shufflesBefore;
    } cases[] = {{kOneMove, 0}, {kNoMove, 4}};
    for (const Case& c : cases) {
        GameKernel* k = level(kNoMove);
        ASSERT_NE(k, nullptr);
        k->comboCount = 3;  // the cascades of the move that left no move
        k->shuffleCount = c.shufflesBefore;
        scriptColours(c.colours);
        k->exchangeBox();
        ASSERT_TRUE(waitForInput(k)) << c.shufflesBefore;
        EXPECT_EQ(k->comboCount, 0) << c.shufflesBefore;
    }
}

TEST_F(ReshuffleTest, NewColoursThatMatchAreClearedAsACascade) {
    GameKernel* k = level(kNoMove);
    ASSERT_NE(k, nullptr);
    // The third line starts with three 1s, so the new board already holds a match before the
    // player can touch it.
    scriptColours({"1212", "3434", "1112", "3434"});
    k->exchangeBox();
    eng::Log::clear();
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_GE(eng::Log::count("fill down to natch"), 1u) << "the clear's refill settles the turn";
    EXPECT_EQ(k->shuffleCount, 0);
}

TEST_F(ReshuffleTest, TheWaveStartsAtTheCentreAndReachesTheCornersLast) {
    GameKernel* k = level({"123412341", "341234123", "123412341", "341234123", "123412341", "341234123",
                           "123412341", "341234123", "123412341"});
    ASSERT_NE(k, nullptr);
    k->shuffleByTool = true;  // the windmill's reshuffle: no banner, no lead-in
    k->exchangeBox();
    eng::Sprite* banner = childPicture(k, "wenzi/No-More-Matches.png");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    int frames = 0;
    while (k->boxes[4][4]->getLocalZOrder() != 6 && frames < 10) stepFrames(1), ++frames;
    EXPECT_LT(frames, 4) << "the centre starts at once";
    EXPECT_EQ(k->boxes[0][0]->getLocalZOrder(), 5);
    // The corner is sampled 0.55 s and 0.65 s after the centre was seen to move, either side of
    // its start at 0.6 s.
    stepSeconds(0.55);
    EXPECT_EQ(k->boxes[0][0]->getLocalZOrder(), 5);
    EXPECT_EQ(k->boxes[4][4]->getLocalZOrder(), 5) << "the centre has landed";
    stepSeconds(0.1);
    EXPECT_EQ(k->boxes[0][0]->getLocalZOrder(), 6) << "the corners start 0.6 s after the centre";
    EXPECT_EQ(k->boxes[8][8]->getLocalZOrder(), 6);
}

TEST_F(ReshuffleTest, FiveReshufflesWithoutAMoveEndInAColourBombAndInput) {
    // Box pieces all round; a caged 1, a stripe and a sugar box keep what they are.
    std::vector<boardtest::Cell> objects{{"11", 0, 0}, {"1", 1, 2}, {"cage_11", 1, 2}, {"sugar_box", 2, 2}};
    for (const auto& [c, r] : {std::pair{0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}}) objects.push_back({"101", c, r});
    GameKernel* k = level({"...", "...", ".2."}, objects);
    ASSERT_NE(k, nullptr);
    ASSERT_FALSE(k->validateBox());
    boardtest::soundsPlayed("music/exchange.mp3");
    k->exchangeBox();
    ASSERT_TRUE(waitForInput(k, 30.0));
    EXPECT_EQ(boardtest::soundsPlayed("music/exchange.mp3"), 5) << "the sixth reshuffle is never made";
    EXPECT_EQ(k->shuffleCount, 0);
    EXPECT_EQ(k->boxes[1][0]->special, 4) << "the one plain piece became a colour bomb";
    EXPECT_FALSE(k->isScheduled(board::kHintTimerKey));
    EXPECT_EQ(k->boxes[1][2]->type, 1);
    EXPECT_EQ(k->boxes[0][0]->type, 1);
    EXPECT_EQ(k->boxes[0][0]->special, 1);
    EXPECT_EQ(k->boxes[2][2]->type, 9);
    // Three more seconds show that the board, once handed back, does not start another reshuffle
    // by itself.
    stepSeconds(3.0);
    EXPECT_EQ(boardtest::soundsPlayed("music/exchange.mp3"), 5);
}

TEST_F(ReshuffleTest, TheColourBombAfterFiveReshufflesStandsWhereItMakesAMove) {
    // Box pieces all round; three plain pieces on the top row stand alone, two on the bottom row
    // stand side by side: only those two give the colour bomb a swap.
    const std::vector<std::string> pieces{"1.2.3", ".....", "...45"};
    std::vector<boardtest::Cell> boxes;
    for (int line = 0; line < 3; ++line)
        for (int c = 0; c < 5; ++c)
            if (pieces[line][c] == '.') boxes.push_back({"101", c, 2 - line});
    // Several seeds are needed because a blind choice among the five plain pieces would hit one of
    // the two good ones with a chance of 2 in 5. Six such hits in a row have a chance of about 0.4
    // percent.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        GameKernel* k = level(pieces, boxes);
        ASSERT_NE(k, nullptr);
        ASSERT_FALSE(k->validateBox());
        // Seeded after the level is built, so that draws made while loading cannot shift the ones
        // under test.
        eng::Random::seed(seed);
        k->exchangeBox();
        ASSERT_TRUE(waitForInput(k, 30.0)) << seed;
        EXPECT_EQ(k->shuffleCount, 0) << seed;
        EXPECT_TRUE(k->validateBox()) << seed << ": the colour bomb went to a piece without a swap";
    }
}

TEST_F(ReshuffleTest, ThePraiseShowsFromThreeCascadesAndAlwaysResetsTheCount) {
    GameKernel* k = level(kNoMove);
    ASSERT_NE(k, nullptr);
    const std::pair<int, const char*> cases[] = {
        {2, nullptr}, {3, "wenzi/good.png"}, {4, "wenzi/nice.png"}, {5, "wenzi/Perfect.png"}, {7, "wenzi/Perfect.png"}};
    for (const auto& [combo, praise] : cases) {
        k->comboCount = combo;
        k->doCombo();
        EXPECT_EQ(k->comboCount, 0);
        for (const char* p : {"wenzi/good.png", "wenzi/nice.png", "wenzi/Perfect.png"}) {
            eng::Sprite* shown = childPicture(k, p);
            // A combo of 2 has a null praise, which must be tested before it is made into a
            // string. The comparison also checks that the other two pictures are absent.
            EXPECT_EQ(shown != nullptr, praise && std::string(praise) == p) << combo << " " << p;
            if (shown) {
                EXPECT_EQ(shown->getLocalZOrder(), 999);
            }
        }
        // Lets the praise leave the board, or the next case would find the picture of this one.
        stepSeconds(3.0);
    }
}

}  // namespace
