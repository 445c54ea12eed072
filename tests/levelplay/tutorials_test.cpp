#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScene.h"
#include "app/MyLabel.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/settings_store.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay_test.h"

namespace {

// The presentation of an unlocked tool, from the end of the intro to the hand-over.
constexpr double kUnlockSeconds = 3.3;
// Long enough for a panel to fade in and its text to be typed.
constexpr double kTypedSeconds = 3.0;

bool levelDone(int level) { return eng::SettingsStore::instance().getBool(settings::gradeKeyForLevel(level), false); }

// Every typed text under `root`.
std::vector<std::string> typedTexts(eng::Node* root) {
    std::vector<std::string> out;
    root->visitInDrawOrder([&](eng::Node* n) {
        if (auto* label = dynamic_cast<MyLabel*>(n); label && label->getTextLabel())
            out.push_back(label->getTextLabel()->getString());
    });
    return out;
}

bool shows(eng::Node* root, const std::string& text) {
    const std::vector<std::string> texts = typedTexts(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class TutorialsTest : public leveltest::LevelPlayTest {
protected:
    void narrowScreen() {
        director().setDesignResolutionFixedHeight({720, 1280});
        director().setFrameSize({640, 1280});
    }
    // A 5 by 5 level of the given number whose tutorial steps light the given cells: each mark is
    // "grade_K_V" on a cell.
    GameKernel* tutorialLevel(int number, const std::vector<boardtest::Cell>& marks) {
        std::vector<boardtest::Cell> cells = boardtest::pieceCells({"12345", "23451", "34512", "45123", "51234"});
        cells.insert(cells.end(), marks.begin(), marks.end());
        return loadText(boardtest::levelText(5, 5, cells, leveltest::properties("13:30")), number);
    }
    eng::Vec2 screenOf(GameKernel* k, int c, int r) { return k->boardNode->convertToWorldSpace(k->getPoint(c, r)); }
};

// Step 1 lights (1,1) and (2,1) as targets and (3,1) as lit only; step 2 targets (2,2).
const std::vector<boardtest::Cell> kMarks{
    {"grade_1_2", 1, 1}, {"grade_1_2", 2, 1}, {"grade_1_1", 3, 1}, {"grade_2_2", 2, 2}};

TEST_F(TutorialsTest, APictureStepShowsOnceAndLetsThroughOnlyItsTargetCells) {
    for (int level : {1, 2, 3, 4, 7, 16}) {
        SCOPED_TRACE(level);
        GameKernel* k = tutorialLevel(level, kMarks);
        ASSERT_NE(k, nullptr);
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_TRUE(k->isGrade);
        EXPECT_EQ(k->tutorialStep, 1);
        EXPECT_TRUE(levelDone(level)) << "stored as soon as it shows";
        eng::Node* clip = k->boardNode->getChildByName("grade_clip");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getLocalZOrder(), 110);
        EXPECT_EQ(k->boardNode->getLocalZOrder(), 201);
        eng::Node* hand = k->boardNode->getChildByName("grade_hand");
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->getPosition(), k->getPoint(2, 1) + eng::Vec2(10, -30)) << "over the last target cell";
        k->touchStart = {};
        const eng::Vec2 dark = screenOf(k, 0, 4);
        touchBegin(dark.x, dark.y);
        touchEnd(dark.x, dark.y);
        EXPECT_EQ(k->touchStart, eng::Vec2()) << "a dark cell is swallowed";
        const eng::Vec2 lit = screenOf(k, 3, 1);
        touchBegin(lit.x, lit.y);
        touchEnd(lit.x, lit.y);
        EXPECT_EQ(k->touchStart, eng::Vec2()) << "a lit cell that is no target is swallowed";
        const eng::Vec2 target = screenOf(k, 1, 1);
        touchBegin(target.x, target.y);
        touchEnd(target.x, target.y);
        EXPECT_EQ(k->touchStart, k->getPoint(1, 1)) << "a target cell reaches the board";
        GameKernel* again = tutorialLevel(level, kMarks);
        ASSERT_NE(again, nullptr);
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_FALSE(again->isGrade) << "shown once";
        EXPECT_EQ(again->boardNode->getChildByName("grade_clip"), nullptr);
    }
}

TEST_F(TutorialsTest, TextStepsOfLevels31To51ShowOnEveryPlay) {
    struct Case {
        int level;
        const char* first;
        const char* second;  // after the next settled turn, "" for none
    };
    for (Case c : {Case{31, "Match to spread the honey everywhere.", "Try it again."},
                   Case{41, "Match next to the Chocolate to smash it.", ""},
                   Case{51, "Knock  down the Jar to spread the Honey.", ""}}) {
        for (int play = 0; play < 2; ++play) {
            SCOPED_TRACE(c.level);
            GameKernel* k = tutorialLevel(c.level, kMarks);
            ASSERT_NE(k, nullptr);
            stepSeconds(leveltest::kIntroSeconds + kTypedSeconds);
            EXPECT_TRUE(shows(k, c.first));
            EXPECT_EQ(k->boardNode->getChildByName("grade_clip")->getLocalZOrder(), 220);
            k->boardNode->removeChildByName("grade_clip");
            k->showGrade();
            stepFrames(120);
            EXPECT_EQ(shows(k, c.second), *c.second != 0);
            EXPECT_EQ(k->tutorialStep, *c.second ? 2 : 1);
        }
    }
}

TEST_F(TutorialsTest, AStepWithoutTargetCellsIsLeftOut) {
    GameKernel* k = tutorialLevel(1, {});
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    EXPECT_FALSE(k->isGrade);
    EXPECT_TRUE(k->canTouch);
    EXPECT_TRUE(eng::Log::contains("GameKernel: level 1 has no target cell for tutorial step 1, the step is left out"));
}

TEST_F(TutorialsTest, RankAndArenaShowNoTutorial) {
    settings::set(settings::kIsRankModel, true);
    GameKernel* k = tutorialLevel(8, kMarks);
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds + kUnlockSeconds);
    EXPECT_FALSE(k->isGrade);
    EXPECT_FALSE(settings::get(settings::kGradeTool[0]));
    EXPECT_EQ(k->toolCounts[0], -1);
    settings::set(settings::kIsRankModel, false);
}

// The spoon's introduction on a first play: the unlock, the tool step over the button, the press
// that brings step 2 over the board, and the use on the step's target cell; on the design width
// and on a narrower screen, where the board is scaled and the button moves.
TEST_F(TutorialsTest, TheSpoonIntroductionLeadsToItsUseOnEveryScreenWidth) {
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "design width");
        settings::set(settings::kGradeTool[0], false);
        eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(8), false);
        PropSystem::getInstance()->tool1 = -1;
        if (narrow) narrowScreen();
        GameKernel* k = tutorialLevel(8, kMarks);
        ASSERT_NE(k, nullptr);
        stepSeconds(leveltest::kIntroSeconds + kUnlockSeconds + kTypedSeconds);
        EXPECT_TRUE(k->canTouch);
        EXPECT_EQ(k->tutorialStep, 1);
        ASSERT_NE(k->getChildByName("grade_clip"), nullptr);
        EXPECT_NE(k->getChildByName("grade_cicle"), nullptr);
        EXPECT_TRUE(shows(k, "We've got a spoon! Let's tap it!"));
        tap(10, 640);
        EXPECT_EQ(k->selectedTool, -1) << "the dark is swallowed";
        tapNode(k->toolButtons[0]);
        EXPECT_EQ(k->getChildByName("grade_clip"), nullptr);
        EXPECT_EQ(k->getChildByName("grade_cicle"), nullptr);
        EXPECT_EQ(k->selectedTool, 0) << "the press reached the button through the hole";
        EXPECT_EQ(k->tutorialStep, 2);
        EXPECT_TRUE(levelDone(8));
        EXPECT_FALSE(k->toolIntroPending);
        ASSERT_NE(k->boardNode->getChildByName("grade_clip"), nullptr);
        stepSeconds(kTypedSeconds);
        EXPECT_TRUE(shows(k, "We can tap any candy on the board to remove it."));
        const eng::Vec2 target = screenOf(k, 2, 2);
        tap(target.x, target.y);
        EXPECT_EQ(k->toolCounts[0], 2) << "the spoon was used on the target cell";
        EXPECT_FALSE(k->isGrade);
        EXPECT_EQ(k->boardNode->getChildByName("grade_clip"), nullptr);
        EXPECT_EQ(k->boardNode->getLocalZOrder(), 0);
        stepSeconds(6);
    }
}

TEST_F(TutorialsTest, TheToolUnlockGivesThreeOfTheToolOnce) {
    struct Case {
        int level, tool, before, after;
    };
    for (Case c : {Case{8, 0, -1, 3}, Case{13, 1, -1, 3}, Case{25, 2, 2, 5}}) {
        SCOPED_TRACE(c.level);
        PropSystem* wallet = PropSystem::getInstance();
        int* live[3] = {&wallet->tool1, &wallet->tool2, &wallet->tool3};
        *live[c.tool] = c.before;
        GameKernel* k = tutorialLevel(c.level, kMarks);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->toolCounts[c.tool], -1);
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_EQ(*live[c.tool], c.after) << "granted and saved before the flight";
        const int32_t saved[3] = {wallet->savedTool1, wallet->savedTool2, wallet->savedTool3};
        EXPECT_EQ(saved[c.tool], c.after);
        EXPECT_TRUE(settings::get(settings::kGradeTool[c.tool]));
        EXPECT_FALSE(k->canTouch);
        EXPECT_FALSE(k->pauseButton->isTouchEnabled());
        stepSeconds(kUnlockSeconds);
        EXPECT_TRUE(k->canTouch);
        EXPECT_TRUE(eng::Log::contains("grade line 153 ------------------------------------"));
        EXPECT_TRUE(k->toolCountBgs[c.tool]->isVisible());
        EXPECT_EQ(k->toolCountBgs[c.tool]->getPicturePath(), "game/tool_yuan.png");
        EXPECT_FALSE(k->toolCountBgs[c.tool]->getChildByName("suo_level")->isVisible());
        EXPECT_EQ(k->toolCountLabels[c.tool]->getString(), std::to_string(c.after));
        EXPECT_TRUE(k->toolButtons[c.tool]->isTouchEnabled());
        GameKernel* again = tutorialLevel(c.level, kMarks);
        ASSERT_NE(again, nullptr);
        stepSeconds(leveltest::kIntroSeconds + kUnlockSeconds);
        EXPECT_EQ(*live[c.tool], c.after) << "once";
        EXPECT_FALSE(again->isGrade) << "the presented tool's tutorial is stored done without showing";
        EXPECT_TRUE(levelDone(c.level));
    }
}

}  // namespace
