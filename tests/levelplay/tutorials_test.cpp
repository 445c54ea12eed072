/*
 * Loads small tutorial levels into a real game scene, steps the clock and checks what the
 * tutorials show, which touches they let through and what they store. Each test gets a level from
 * tutorialLevel(), steps past the intro, then reads the kernel's step state and looks up the
 * overlay node by its name "grade_clip". The first group goes through the normal level start,
 * while the OverlayResponsesTest group mostly builds single overlays by hand to check their
 * timing. Settings, the wallet, the booster statics and the log outlive a level, so a loop that
 * replays an introduction must reset them before it loads the next level.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScene.h"
#include "app/MyLabel.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/audio_engine.h"
#include "engine/settings_store.h"
#include "engine/texture.h"
#include "hub/LevelScene.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay_test.h"

namespace {

// The presentation of an unlocked tool, from the end of the intro to the hand-over.
constexpr double kUnlockSeconds = 3.3;
// Long enough for a panel to fade in and its text to be typed.
constexpr double kTypedSeconds = 3.0;

// The default of false makes a level whose key was never written count as not done.
bool levelDone(int level) { return eng::SettingsStore::instance().getBool(settings::gradeKeyForLevel(level), false); }

// Every typed text under `root`.
std::vector<std::string> typedTexts(eng::Node* root) {
    std::vector<std::string> out;
    root->visitInDrawOrder([&](eng::Node* n) {
        // The cast gives null for other kinds of node, and a MyLabel that has no text label yet is
        // passed over before its string is read.
        if (auto* label = dynamic_cast<MyLabel*>(n); label && label->getTextLabel())
            out.push_back(label->getTextLabel()->getString());
    });
    return out;
}

// The whole string must be equal, so the double space in "Knock  down" and a trailing space both
// count. An empty text is found only when some label holds an empty string, which lets a case
// without a second text expect false.
bool shows(eng::Node* root, const std::string& text) {
    const std::vector<std::string> texts = typedTexts(root);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class TutorialsTest : public leveltest::LevelPlayTest {
protected:
    // With the height fixed at 1280 and a frame of 640 by 1280, the scale stays at 1 and 640 of
    // the 720 design units are visible across. Call it before the level is loaded, so that the
    // level lays itself out for that width.
    void narrowScreen() {
        director().setDesignResolutionFixedHeight({720, 1280});
        director().setFrameSize({640, 1280});
    }
    // A 5 by 5 level of the given number whose tutorial steps light the given cells: each mark is
    // "grade_K_V" on a cell. Its one move swaps (2, 2) and (3, 2), a level start hands it over as
    // it is.
    GameKernel* tutorialLevel(int number, const std::vector<boardtest::Cell>& marks) {
        // The 5 at (3, 3) is what gives the board its move. Column 3 reads 4, 5, 1, 5, 3; swapping
        // the 5 at (2, 2) with the 1 at (3, 2) turns it into 4, 5, 5, 5, 3, a run of three.
        std::vector<boardtest::Cell> cells = boardtest::pieceCells({"12345", "23451", "34512", "45153", "51234"});
        // Marks are added to cells that already have a piece, so the same coordinates can appear
        // several times in the list, once for the piece and once for each mark.
        cells.insert(cells.end(), marks.begin(), marks.end());
        return loadText(boardtest::levelText(5, 5, cells, leveltest::properties("13:30")), number);
    }
    // getPoint() is in the board's own coordinates. Converting through the board node takes in its
    // scale and position, so a touch lands on the same cell on either screen width.
    eng::Vec2 screenOf(GameKernel* k, int c, int r) { return k->boardNode->convertToWorldSpace(k->getPoint(c, r)); }
};

// Step 1 lights (1,1) and (2,1) as targets and (3,1) as lit only; step 2 targets (2,2) and (3,2).
const std::vector<boardtest::Cell> kMarks{
    {"grade_1_2", 1, 1}, {"grade_1_2", 2, 1}, {"grade_1_1", 3, 1}, {"grade_2_2", 2, 2}, {"grade_2_2", 3, 2}};

// Takes each picture level through two plays: the first shows the step and probes it with three
// touches, the second finds the stored flag and shows nothing.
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
        // (2, 1) is the last cell marked "grade_1_2". The cell (3, 1) comes later in the row but
        // has the value 1, so it is lit without being a target and the hand ignores it.
        EXPECT_EQ(hand->getPosition(), k->getPoint(2, 1) + eng::Vec2(10, -30)) << "over the last target cell";
        // touchStart is the probe: it is cleared here, and a touch that reaches the board sets it
        // to the touched cell's point. The two swallowed touches must leave it at zero, so it
        // needs no clearing between them.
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

// Unlike the picture steps, these come back on the second play. Each case is loaded twice in a row
// without resetting any setting, so a stored done flag that suppressed the text would fail the
// second pass.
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
            // Taking the overlay down by hand and calling showGrade() stands in for a settled
            // turn. Level 31 then moves on to step 2; the other two have no second text and stay
            // at step 1.
            k->boardNode->removeChildByName("grade_clip");
            k->showGrade();
            stepFrames(120);
            // The first character of an empty string is the terminating zero, so this expects a
            // second text exactly when the case names one.
            EXPECT_EQ(shows(k, c.second), *c.second != 0);
            EXPECT_EQ(k->tutorialStep, *c.second ? 2 : 1);
        }
    }
}

// A step with nothing to light would leave no cell to touch. The level must give input back all
// the same and leave only a log line behind.
TEST_F(TutorialsTest, AStepWithoutTargetCellsIsLeftOut) {
    GameKernel* k = tutorialLevel(1, {});
    ASSERT_NE(k, nullptr);
    stepSeconds(leveltest::kIntroSeconds);
    EXPECT_FALSE(k->isGrade);
    EXPECT_TRUE(k->canTouch);
    EXPECT_TRUE(eng::Log::contains("GameKernel: level 1 has no target cell for tutorial step 1, the step is left out"));
}

// The marks cover the ways a pair can fail: a single cell, two cells with a column between them,
// two that touch only diagonally, and three in a row. So a swap step needs exactly two targets
// that share an edge, on picture levels and text levels alike.
TEST_F(TutorialsTest, ASwapStepWithoutTwoNeighbouringTargetsIsLeftOut) {
    struct Case {
        int level;
        std::vector<boardtest::Cell> marks;
    } cases[] = {
        {1, {{"grade_1_2", 1, 1}}},
        {7, {{"grade_1_2", 1, 1}, {"grade_1_2", 3, 1}}},
        {41, {{"grade_1_2", 1, 1}, {"grade_1_2", 2, 2}}},
        {31, {{"grade_1_2", 1, 1}, {"grade_1_2", 2, 1}, {"grade_1_2", 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        eng::Log::clear();
        GameKernel* k = tutorialLevel(c.level, c.marks);
        ASSERT_NE(k, nullptr);
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_FALSE(k->isGrade);
        EXPECT_TRUE(k->canTouch);
        EXPECT_TRUE(eng::Log::contains("GameKernel: level " + std::to_string(c.level) +
                                       " tutorial step 1 does not mark two neighbouring target cells, the step is left out"));
    }
}

// The wait includes the time of an unlock, so a presentation that started by mistake would have
// set the flag and the count by then. The mode is a stored setting: it must be on before the level
// loads and is switched off again at the end.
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
        // The first pass leaves the spoon unlocked, the level done and spoons in the wallet.
        // Without these three resets the narrow pass would start as a later play and never show
        // the introduction.
        settings::set(settings::kGradeTool[0], false);
        eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(8), false);
        PropSystem::getInstance()->tool1 = -1;
        if (narrow) narrowScreen();
        GameKernel* k = tutorialLevel(8, kMarks);
        ASSERT_NE(k, nullptr);
        stepSeconds(leveltest::kIntroSeconds + kUnlockSeconds + kTypedSeconds);
        EXPECT_TRUE(k->canTouch);
        EXPECT_EQ(k->tutorialStep, 1);
        // The tool step's overlay is a child of the level, whereas step 2 puts its own on
        // boardNode. Both are named "grade_clip", so the parent used for a lookup decides which of
        // the two is being checked.
        ASSERT_NE(k->getChildByName("grade_clip"), nullptr);
        EXPECT_NE(k->getChildByName("grade_cicle"), nullptr);
        EXPECT_TRUE(shows(k, "We've got a spoon! Let's tap it!"));
        tap(10, 640);
        EXPECT_EQ(k->selectedTool, -1) << "the dark is swallowed";
        // One press does the whole change of step: it removes the first overlay and its ring,
        // selects the tool, stores the level as done and builds step 2 over the board.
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
        // (2, 2) is one of the step 2 targets in kMarks. Using the spoon there takes the count
        // from the 3 granted by the unlock to 2 and ends the tutorial.
        const eng::Vec2 target = screenOf(k, 2, 2);
        tap(target.x, target.y);
        EXPECT_EQ(k->toolCounts[0], 2) << "the spoon was used on the target cell";
        EXPECT_FALSE(k->isGrade);
        EXPECT_EQ(k->boardNode->getChildByName("grade_clip"), nullptr);
        EXPECT_EQ(k->boardNode->getLocalZOrder(), 0);
        stepSeconds(6);
    }
}

// The grant treats -1 as "none yet" and not as a number to add to: -1 becomes 3, not 2, while a
// wallet that already holds 2 goes to 5.
TEST_F(TutorialsTest, TheToolUnlockGivesThreeOfTheToolOnce) {
    struct Case {
        int level, tool, before, after;
    };
    for (Case c : {Case{8, 0, -1, 3}, Case{13, 1, -1, 3}, Case{25, 2, 2, 5}}) {
        SCOPED_TRACE(c.level);
        PropSystem* wallet = PropSystem::getInstance();
        // Pointers to the wallet's own fields let each case pick its tool by index and read the
        // current value later, after the level has changed it.
        int* live[3] = {&wallet->tool1, &wallet->tool2, &wallet->tool3};
        *live[c.tool] = c.before;
        GameKernel* k = tutorialLevel(c.level, kMarks);
        ASSERT_NE(k, nullptr);
        // The level's count is -1 until the tool is unlocked, whatever the wallet holds; in the
        // third case the wallet already has 2 at this point.
        EXPECT_EQ(k->toolCounts[c.tool], -1);
        stepSeconds(leveltest::kIntroSeconds);
        EXPECT_EQ(*live[c.tool], c.after) << "granted and saved before the flight";
        const int32_t saved[3] = {wallet->savedTool1, wallet->savedTool2, wallet->savedTool3};
        EXPECT_EQ(saved[c.tool], c.after);
        EXPECT_TRUE(settings::get(settings::kGradeTool[c.tool]));
        // The grant is complete by now, but the board and the pause button stay locked until the
        // presentation is over.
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
        // The same level is loaded again with the unlock flag set and given time for a whole
        // presentation. A second grant would show up as 6 in the first two cases and 8 in the
        // third.
        GameKernel* again = tutorialLevel(c.level, kMarks);
        ASSERT_NE(again, nullptr);
        stepSeconds(leveltest::kIntroSeconds + kUnlockSeconds);
        EXPECT_EQ(*live[c.tool], c.after) << "once";
        EXPECT_FALSE(again->isGrade) << "the presented tool's tutorial is stored done without showing";
        EXPECT_TRUE(levelDone(c.level));
    }
}

// The responses inside the overlays, each on the design width and on a narrower screen. Each
// overlay is built straight on a level past the tutorials, so its timing is counted from its
// build.
class OverlayResponsesTest : public TutorialsTest {
protected:
    // Returns null when the level does not load, so callers assert on it before use. The sound
    // calls are cleared last, which makes played() count only what happens after this returns.
    GameKernel* plainLevel(bool narrow, int number = 30) {
        if (narrow) narrowScreen();
        GameKernel* k = tutorialLevel(number, kMarks);
        if (!k) return nullptr;
        stepSeconds(leveltest::kIntroSeconds);
        // The overlays are built directly and not through a level start, so the state of a running
        // step is set by hand. Step 1 makes them use the "grade_1_" marks: targets (1, 1) and (2,
        // 1), with (3, 1) only lit.
        k->tutorialStep = 1;
        k->isGrade = true;
        eng::AudioEngine::clearCalls();
        return k;
    }
    // When several labels are under the node, the last one in draw order is returned; with none
    // the result is null.
    static MyLabel* typedLabel(eng::Node* root) {
        MyLabel* found = nullptr;
        root->visitInDrawOrder([&](eng::Node* n) {
            if (auto* label = dynamic_cast<MyLabel*>(n)) found = label;
        });
        return found;
    }
    // Each matching call adds 1, counted since the last clearCalls().
    static int played(const std::string& path) {
        int n = 0;
        for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) n += call.path == path;
        return n;
    }
    // Steps frame by frame until `ready` holds, at most `seconds`.
    template <class Ready>
    bool stepUntil(Ready ready, double seconds) {
        // A second is 60 frames. The condition is tested before each step and once more after the
        // last, so it can still hold on the final frame, and a time of 0 tests it once.
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (ready()) return true;
            stepFrames(1);
        }
        return ready();
    }
};

// Each case is checked 0.05 s before and 0.05 s after its moment: at 0.15 and 0.25 s for the cell
// overlay, at 0.55 and 0.65 s for the tool overlay. At one character a frame the 42 characters
// take 0.7 s, so the second check finds the text partly shown and kTypedSeconds is ample for the
// rest.
TEST_F(OverlayResponsesTest, TheTextStartsTypingWhenItsPanelIsIn) {
    struct Case {
        const char* name;
        bool toolOverlay;
        double typingAt;  // seconds after the build
    } cases[] = {
        {"cell overlay: at the end of the panel's fade-in", false, 0.2},
        {"tool overlay: 0.1 s into the fade-in that follows the hole's shrink", true, 0.6},
    };
    for (bool narrow : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (narrow ? ", narrow" : ""));
            GameKernel* k = plainLevel(narrow);
            ASSERT_NE(k, nullptr);
            const std::string text = "Windmill can shuffle the candies. Try it! ";
            if (c.toolOverlay)
                k->gradeTemp4(k->toolButtons[2]->getPosition(), {k->visibleSize.width / 2, k->visibleSize.height / 2},
                              1.6f, 1.6f, text);
            else
                k->gradeTemp2(text);
            // The cast gives both branches of the conditional the same pointer type.
            eng::Node* clip = (c.toolOverlay ? static_cast<eng::Node*>(k) : k->boardNode)->getChildByName("grade_clip");
            ASSERT_NE(clip, nullptr);
            MyLabel* label = typedLabel(clip);
            ASSERT_NE(label, nullptr);
            stepSeconds(c.typingAt - 0.05);
            EXPECT_FALSE(label->isVisible());
            EXPECT_EQ(played("music/keyborad.mp3"), 0);
            stepSeconds(0.1);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(played("music/keyborad.mp3"), 1);
            EXPECT_GT(label->getShownCount(), 0u);
            EXPECT_LT(label->getShownCount(), text.size()) << "one character a frame";
            stepSeconds(kTypedSeconds);
            EXPECT_TRUE(shows(k, text));
        }
}

// The order of the touches matters. The dark cell comes right after a touch that went through, and
// a target follows it, so the overlay has to decide afresh for each touch and cannot stay open or
// shut.
TEST_F(OverlayResponsesTest, ACellOverlayLetsThroughOnlyATouchOnATappableHole) {
    struct Touch {
        const char* name;
        int col, row;
        bool reachesBoard;
    };
    const Touch touches[] = {
        {"the second tappable hole, walked past the first", 2, 1, true},
        {"a dark cell after a touch went through", 0, 4, false},
        {"the first tappable hole", 1, 1, true},
        {"a lit cell that is no target", 3, 1, false},
    };
    for (bool picture : {false, true})
        for (bool narrow : {false, true}) {
            SCOPED_TRACE(std::string(picture ? "picture" : "text") + (narrow ? ", narrow" : ""));
            GameKernel* k = plainLevel(narrow);
            ASSERT_NE(k, nullptr);
            if (picture) k->gradeTempSprite();
            else k->gradeTemp2("Try it again.");
            for (const Touch& t : touches) {
                SCOPED_TRACE(t.name);
                // A touch that went through leaves its point behind, so the probe is cleared
                // before each one.
                k->touchStart = {};
                const eng::Vec2 at = screenOf(k, t.col, t.row);
                touchBegin(at.x, at.y);
                touchEnd(at.x, at.y);
                EXPECT_EQ(k->touchStart == k->getPoint(t.col, t.row), t.reachesBoard);
                EXPECT_NE(k->boardNode->getChildByName("grade_clip"), nullptr) << "a touch never removes the overlay";
            }
        }
}

// The expected scales follow min(1, 200 / height): a height of 300 gives 2/3, 200 gives 1, and 150
// stays at 1 because a small picture is not enlarged.
TEST_F(OverlayResponsesTest, ThePicturePopsToItsFittingScale) {
    struct Case {
        int level;
        float height, scale;
    } cases[] = {{30, 300, 2.0f / 3.0f}, {32, 200, 1.0f}, {33, 150, 1.0f}};
    for (bool narrow : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.height) + (narrow ? ", narrow" : ""));
            const std::string path = "grade/yindao_l" + std::to_string(c.level) + ".png";
            // The picture's size must be registered before the overlay is built. Each case has its
            // own level number and with it its own path, so the sizes do not mix.
            eng::TextureCache::instance().registerPicture(path, {240, c.height});
            GameKernel* k = plainLevel(narrow, c.level);
            ASSERT_NE(k, nullptr);
            k->gradeTempSprite();
            eng::Node* clip = k->boardNode->getChildByName("grade_clip");
            ASSERT_NE(clip, nullptr);
            eng::Sprite* shown = nullptr;
            clip->visitInDrawOrder([&](eng::Node* n) {
                if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getPicturePath() == path) shown = s;
            });
            ASSERT_NE(shown, nullptr);
            // At 0.15 s the panel is still fading in and the picture has no size. At 0.75 s it
            // only has to be larger than zero; the final scale is compared at 1.25 s.
            stepSeconds(0.15);
            EXPECT_FLOAT_EQ(shown->getScale(), 0.0f) << "until the panel is in";
            stepSeconds(0.6);
            EXPECT_GT(shown->getScale(), 0.0f);
            stepSeconds(0.5);
            EXPECT_NEAR(shown->getScale(), c.scale, 1e-4);
        }
}

TEST_F(OverlayResponsesTest, TheRingHighlightRemovesItselfAndNeverBlocksTouches) {
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "design width");
        GameKernel* k = plainLevel(narrow);
        ASSERT_NE(k, nullptr);
        // plainLevel() marks a step as running; the ring is tested outside any step, so that is
        // undone. The touch below aims at (2, 2), which is no target of step 1, and must still
        // reach the board.
        k->isGrade = false;
        k->gradeTip(k->toolButtons[0]->getPosition(), {}, 1.6f, 1.6f);
        ASSERT_NE(k->getChildByName("grade_clip"), nullptr);
        ASSERT_NE(k->getChildByName("grade_cicle"), nullptr);
        stepSeconds(0.5);
        k->touchStart = {};
        const eng::Vec2 at = screenOf(k, 2, 2);
        touchBegin(at.x, at.y);
        touchEnd(at.x, at.y);
        EXPECT_EQ(k->touchStart, k->getPoint(2, 2)) << "the flash takes no touch";
        stepSeconds(0.8);
        EXPECT_NE(k->getChildByName("grade_clip"), nullptr) << "still up at 1.3 s";
        stepSeconds(0.15);
        EXPECT_EQ(k->getChildByName("grade_clip"), nullptr);
        EXPECT_EQ(k->getChildByName("grade_cicle"), nullptr);
    }
}

// The flight of an unlocked tool: its label drops at the end of the hold, it lands on the tool's
// button, and only then do the chosen and free boosters show and input come back.
TEST_F(OverlayResponsesTest, TheUnlockedToolLandsBeforeTheStartBoostersShow) {
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "narrow" : "design width");
        if (narrow) narrowScreen();
        settings::set(settings::kGradeTool[0], false);
        eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(8), false);
        PropSystem* wallet = PropSystem::getInstance();
        wallet->tool1 = -1;
        // Two pieces of the second booster with that booster chosen, plus one free booster. After
        // the landing the stock must be 1 and the free count 0; until then neither may change.
        wallet->outTool2 = 2;
        LevelScene::g_bringBoots[1] = true;
        LevelScene::freeBoots = 1;
        GameKernel* k = tutorialLevel(8, kMarks);
        ASSERT_NE(k, nullptr);
        eng::AudioEngine::clearCalls();
        eng::Sprite* flying = nullptr;
        // Time is counted from the frame in which the tool's sprite first appears. From there the
        // checks fall at 2.55 s (hold), 2.65 s (label gone), 3.25 s (landed) and 4.85 s (input
        // back).
        ASSERT_TRUE(stepUntil(
            [&] {
                const std::vector<eng::Sprite*> shown = leveltest::spritesOf(k, "box/tool_1.png");
                flying = shown.empty() ? nullptr : shown.front();
                return flying != nullptr;
            },
            leveltest::kIntroSeconds + 1));
        // The level removes the sprite when it has faded out. This reference keeps the object
        // alive, so that its parent can still be read at the end.
        eng::RefPtr<eng::Sprite> keep(flying);
        stepSeconds(2.55);
        EXPECT_FALSE(flying->getChildren().empty()) << "\"x3\" during the hold";
        EXPECT_EQ(played("music/daoju_2.mp3"), 0);
        stepSeconds(0.1);
        EXPECT_TRUE(flying->getChildren().empty()) << "dropped at the end of the hold";
        EXPECT_EQ(played("music/daoju_2.mp3"), 1);
        EXPECT_TRUE(LevelScene::g_bringBoots[1]) << "held back during the flight";
        EXPECT_EQ(wallet->outTool2, 2);
        EXPECT_EQ(LevelScene::freeBoots, 1);
        stepSeconds(0.6);
        EXPECT_EQ(flying->getPosition(), k->toolButtons[0]->getPosition()) << "on its button";
        EXPECT_TRUE(k->toolButtons[0]->isVisible());
        EXPECT_TRUE(k->toolButtons[0]->isTouchEnabled());
        EXPECT_EQ(k->toolButtons[0]->getNormalPicture(), "box/tool_1.png");
        EXPECT_FALSE(LevelScene::g_bringBoots[1]) << "the chosen booster applies on arrival";
        EXPECT_EQ(wallet->outTool2, 1);
        EXPECT_EQ(LevelScene::freeBoots, 0);
        EXPECT_NE(k->getChildByName("grade_clip"), nullptr) << "the tool's step follows";
        EXPECT_FALSE(k->canTouch) << "input waits out the start boosters";
        EXPECT_FALSE(eng::Log::contains("grade line 153 ------------------------------------"));
        stepSeconds(1.6);
        EXPECT_TRUE(k->canTouch);
        EXPECT_TRUE(eng::Log::contains("grade line 153 ------------------------------------"));
        EXPECT_EQ(flying->getParent(), nullptr) << "faded out and removed";
        // The narrow pass expects the hand-over line to be absent right after the landing, so the
        // line logged by this pass has to go.
        eng::Log::clear();
    }
}

}  // namespace
