/*
 * Checks how a level's targets are laid out on the panel, credited and counted down. A report to
 * setTarget() lowers targetLeft, while targetShown, the number the player sees, follows when the
 * flying picture lands. The two may differ in between, and tests step through the flight time
 * before they look at the panel. Conditions are written as type:count pairs, and targets keep that
 * order as their index.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio_engine.h"
#include "levelplay/LevelDisplay.h"
#include "levelplay_test.h"

namespace {

using leveltest::spritesOf;
using TargetsTest = leveltest::LevelPlayTest;

constexpr int kPanelCentre = 360 + 30;  // T/2 + 30 with the 720-point panel

// Pieces in flight are direct children of the kernel and those lying on the board are not, so this
// list holds the flights alone.
std::vector<BaseBox*> flyingPieces(GameKernel* k) {
    std::vector<BaseBox*> out;
    for (eng::Node* n : k->getChildren())
        if (auto* b = dynamic_cast<BaseBox*>(n)) out.push_back(b);
    return out;
}

TEST_F(TargetsTest, IconsAndFlightsSpreadOneHundredApartForOneToFourTargets) {
    const char* conditions[] = {"13:5", "13:5,14:5", "13:5,14:5,15:5", "13:5,14:5,15:5,31:2"};
    for (int n = 1; n <= 4; ++n) {
        GameKernel* k = level(conditions[n - 1]);
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->targetCount, n);
        for (int i = 0; i < n; ++i) {
            // Centres the row on 390 with 100 between icons. Four targets start at 390 - 150 = 240
            // and end at 540; a single one stands at 390.
            const float x = kPanelCentre - 50.0f * (n - 1) + 100.0f * i;
            ASSERT_NE(k->targetIcons[i], nullptr);
            EXPECT_EQ(k->targetIcons[i]->getPosition(), eng::Vec2(x, 185)) << n << " targets, icon " << i;
            // The icon's position is relative to the panel, the flight's goal is not: it adds the
            // panel's base at 1280 - 260 = 1020, which gives a height of 1205.
            EXPECT_EQ(k->targetIconPos[i], eng::Vec2(x, 1280 - 260 + 185)) << n << " targets, flight " << i;
            EXPECT_EQ(k->targetLabels[i]->getParent(), k->targetIcons[i]);
        }
    }
}

// The counter is a child of the icon and inherits its scale. Doubling it makes up for the halved
// icon: 0.375 * 2 = 0.75.
TEST_F(TargetsTest, ABigObstacleIconIsDrawnAtHalfSizeWithAFullSizeCounter) {
    GameKernel* k = level("83:1");
    ASSERT_NE(k, nullptr);
    EXPECT_FLOAT_EQ(k->targetIcons[0]->getScale(), 0.375f);
    EXPECT_FLOAT_EQ(k->targetLabels[0]->getScale(), 2.0f);
}

// Icon and label stay null for such a target while its count is kept, so code that walks the
// targets has to allow for null entries.
TEST_F(TargetsTest, ATypeOutsideTheIconTableGetsNoIconButIsStillCounted) {
    GameKernel* k = level("13:2,77:3");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->targetIcons[1], nullptr);
    EXPECT_EQ(k->targetLabels[1], nullptr);
    EXPECT_EQ(k->targetLeft[1], 3);
    EXPECT_TRUE(eng::Log::contains("GameKernel: target type 77 has no icon on the panel"));
}

TEST_F(TargetsTest, ReportsCreditTheTargetsTheirCodeNames) {
    struct Case {
        const char* condition;
        int code;
        // The expected return value. It tells that a target handled the report, not that its count
        // fell: type 65 returns true and stays at 2.
        bool matched;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"13:5,23:5", 3, true, {4, 5}},    // a cleared piece of type 3 is colour 3, not a box piece
        {"13:5,23:5", 23, true, {5, 4}},
        {"70:2", 74, true, {1}},           // a maltose piece of colour 4
        {"13:5,13:2", 3, true, {4, 1}},    // every matching target, not only the first
        {"41:2,61:3,62:2", 61, true, {2, 2, 2}},
        {"65:2", 65, true, {2}},           // handled but never credited
        {"13:0", 3, false, {0}},           // a met target takes no credit
        {"88:3", 88, false, {3}},          // honey is counted elsewhere
        {"13:5", 4, false, {5}},
    };
    for (const Case& c : cases) {
        GameKernel* k = level(c.condition);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->setTarget(2, 2, c.code), c.matched) << c.condition << " / " << c.code;
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_EQ(k->targetLeft[i], c.left[i]) << c.condition << " / " << c.code << " target " << i;
    }
}

TEST_F(TargetsTest, NoTargetsMeansNoCredit) {
    GameKernel* k = level("");
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->setTarget(1, 1, 3));
}

// The colour is the code less 70, so 74 flies as a piece of type 4. It starts from the reported
// cell, converted to the kernel's coordinates.
TEST_F(TargetsTest, AMaltosePieceFliesAsAPlainPieceOfItsColour) {
    GameKernel* k = level("70:2");
    ASSERT_NE(k, nullptr);
    k->setTarget(1, 1, 74);
    auto flying = flyingPieces(k);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->type, 4);
    EXPECT_EQ(flying[0]->getPosition(), k->getActualPoint(k->getPoint(1, 1)));
}

// Two reports bring targetLeft from 2 to 0 and switch the bonus on at once, while targetShown
// stays at 2 until the pictures land. Only then does the tick replace the number.
TEST_F(TargetsTest, TheFlightCountsThePanelDownWhenItLandsAndTicksAMetTarget) {
    GameKernel* k = level("13:2");
    ASSERT_NE(k, nullptr);
    k->setTarget(0, 0, 3);
    k->setTarget(4, 4, 3);
    EXPECT_EQ(k->targetLeft[0], 0);
    EXPECT_EQ(k->targetShown[0], 2) << "the panel waits for the pictures";
    EXPECT_TRUE(k->bonusTime);
    stepSeconds(leveltest::kFlightSeconds);
    EXPECT_EQ(k->targetShown[0], 0);
    EXPECT_TRUE(flyingPieces(k).empty());
    EXPECT_FALSE(k->targetLabels[0]->isVisible());
    EXPECT_EQ(spritesOf(k->targetIcons[0], "play/gouqi.png").size(), 1u);
    EXPECT_FLOAT_EQ(k->girl->getMix("exciting", "idle"), 0.1f);
    stepSeconds(2.0);
    EXPECT_EQ(k->girl->getCurrentAnimation(0), "exciting") << "the bonus is on: idle once, then exciting";
    EXPECT_TRUE(k->girl->isCurrentLooping(0));
}

TEST_F(TargetsTest, TwoArrivalsWithinTheGatePlayTheCollectSoundOnce) {
    GameKernel* k = level("13:5");
    ASSERT_NE(k, nullptr);
    // Fixes the scale and, below, the random sequence, so that the run does not vary.
    k->boardScale = 1.0f;
    std::srand(1);
    // Called directly, without a flight, to get two arrivals into the same moment. Both count,
    // taking 5 down to 3, but the sound plays once.
    k->boxCollect(0, 1, 1, 3, nullptr, 0.0f);
    k->boxCollect(0, 1, 1, 3, nullptr, 0.0f);
    int plays = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) plays += call.path == "music/CollectTarget.mp3";
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(k->targetShown[0], 3);
    EXPECT_EQ(k->targetLabels[0]->getString(), "3");
}

// The report is accepted while targetLeft is still 1; the credit follows within 0.15 second. Code
// that reads the count straight after the report therefore still sees an open target.
TEST_F(TargetsTest, AFloorCreditLandsAMomentLaterSoTheReportDoesNotStartTheBonus) {
    GameKernel* k = level("31:1");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->setTarget(2, 2, 31));
    EXPECT_EQ(k->targetLeft[0], 1);
    EXPECT_FALSE(k->bonusTime);
    stepSeconds(0.15);
    EXPECT_EQ(k->targetLeft[0], 0);
    EXPECT_NE(k->getChildByName("fly_ball_2_2"), nullptr);
}

// The caller's picture is removed even though the report returns false, so a met target leaves no
// picture behind. The other target keeps its count.
TEST_F(TargetsTest, ATaskReportForAMetTargetOnlyRemovesItsPicture) {
    GameKernel* k = level("52:0,13:1");
    ASSERT_NE(k, nullptr);
    eng::Sprite* picture = eng::Sprite::create("box/box1.png");
    k->addChild(picture);
    EXPECT_FALSE(k->setTarget(0, 0, 52, picture));
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(k->targetLeft[1], 1);
}

// Double cells: the double credit runs only for a report that credits that colour's target.
TEST_F(TargetsTest, DoubleCellsCountTheirColourTwice) {
    struct Case {
        const char* condition;
        bool marker;       // the cell keeps its turning marker
        int code;
        std::vector<int> left;
        std::size_t flying;
        const char* why;
    };
    // A double credit takes 2 from the count with no lower limit: 13:5 ends at 3 and 13:1 at -1.
    // Each credit sends its own piece, so the number in flight shows how many credits ran.
    const Case cases[] = {
        {"13:5", true, 3, {3}, 2, "two pieces fly"},
        {"13:1", true, 3, {-1}, 2, "the count may end below zero"},
        {"14:5", true, 3, {5}, 0, "a colour no target asks for takes no double"},
        {"13:0,70:2", true, 73, {0, 1}, 1, "a met colour target leaves the maltose credit alone"},
        {"13:5", false, 3, {4}, 1, "without its marker the cell credits once"},
    };
    for (const Case& c : cases) {
        GameKernel* k = level(c.condition, {{"double_bg", 2, 2}});
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->doubleBg[2][2], 1);
        ASSERT_NE(k->doubleBgSprites[2][2], nullptr);
        // Only the marker's pointer is cleared and doubleBg stays 1. The marker is what decides on
        // the double credit.
        if (!c.marker) k->doubleBgSprites[2][2] = nullptr;
        k->setTarget(2, 2, c.code);
        for (std::size_t i = 0; i < c.left.size(); ++i) EXPECT_EQ(k->targetLeft[i], c.left[i]) << c.why;
        EXPECT_EQ(flyingPieces(k).size(), c.flying) << c.why;
        EXPECT_EQ(spritesOf(k, "box/double_x2.png").size(), c.marker && c.flying == 2 ? 1u : 0u) << c.why;
    }
}

// The real count goes to 1 - 2 = -1, but the panel stops at 0. Two pieces arrive for a target that
// is already met, and the second must not add another tick.
TEST_F(TargetsTest, ADoubleCreditOfTheLastPieceStopsThePanelAtZeroWithOneTick) {
    GameKernel* k = level("13:1", {{"double_bg", 2, 2}});
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->setTarget(2, 2, 3));
    stepSeconds(leveltest::kFlightSeconds);
    EXPECT_EQ(k->targetLeft[0], -1);
    EXPECT_EQ(k->targetShown[0], 0);
    EXPECT_EQ(k->targetLabels[0]->getString(), "0");
    EXPECT_EQ(spritesOf(k->targetIcons[0], "play/gouqi.png").size(), 1u);
    EXPECT_FLOAT_EQ(k->doubleBgSprites[2][2]->getRotation(), 180.0f);
}

}  // namespace
