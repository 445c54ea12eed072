/*
 * Runs the tutorials of certain levels and the first gift of each tool. showGrade chooses the next
 * step from tutorialStep, the saved flags and the board's marks; gradeTempSprite, gradeTemp2 or
 * gradeTemp4 then draws it as a dark layer with holes, a panel and a hand. Touches pass at the
 * tappable holes, so a board step is first checked for usable target cells. On a tool's level
 * openTools plays the gift and calls showGrade again when the tool lands. gradeTip is a passing
 * highlight that adds no touch listener.
 */
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/MyLabel.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "board/BaseBox.h"
#include "board/GameKernel.h"
#include "board/effect_nodes.h"
#include "engine/actions.h"
#include "engine/animate.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {
// The board, tool and tip overlays share this name but not their parent: a board step hangs under
// boardNode, the others under the kernel, so a search by name has to start at the right node.
constexpr const char* kClipName = "grade_clip";
constexpr const char* kHandName = "grade_hand";
constexpr const char* kRingName = "grade_cicle";
constexpr const char* kToolPanelName = "grade_bg";
constexpr const char* kCellPicture = "grade/bai.png";
constexpr const char* kPanelPicture = "grade/grade_bg2.png";
constexpr const char* kHolePicture = "grade/fang.png";
constexpr const char* kRingPicture = "grade/circle3.png";
const eng::Color4B kUnlockOutline{165, 42, 42, 255};
constexpr int kUnlockOutlineWidth = 3;

enum class Hand { Tap, SwipeLeft, SwipeDown };

// The place in kToolSteps is also the tool's index in toolButtons, toolCounts and the saved tool
// flags, so the order must not change. The first text belongs to the step on the button, the
// second to the step on the board.
struct ToolStep {
    int level;
    const char* first;
    const char* second;
};
constexpr ToolStep kToolSteps[kToolSlots] = {
    {8, "We've got a spoon! Let's tap it!", "We can tap any candy on the board to remove it."},
    {13, "Another new magic Hammer!", "This removes an entire row and column of candies!"},
    {25, "Windmill! Another new Booster!", "Windmill can shuffle the candies. Try it! "},
};

bool levelDone(int level) { return eng::SettingsStore::instance().getBool(settings::gradeKeyForLevel(level), false); }
void storeLevelDone(int level) { eng::SettingsStore::instance().setBool(settings::gradeKeyForLevel(level), true); }

// A board step that has no target cell could never be passed: a level file without its marks
// plays without the step.
bool hasTargetCell(const GameKernel& k, int step) {
    // Rejects a step outside the marks array before it is indexed. A mark of 1 lights a cell but
    // does not make it a target; 2 and above do.
    if (step < 0 || step >= board::kGradeSteps) return false;
    for (int c = 0; c < k.cols; ++c)
        for (int r = 0; r < k.rows; ++r)
            if (k.gradeMarks[c][r][step] >= 2) return true;
    eng::log("GameKernel: level %d has no target cell for tutorial step %d, the step is left out", k.level, step);
    return false;
}

// A swap step lets through only the swap of its two target cells: without exactly two
// neighbouring targets no swap could pass and the board would stay locked, so it is left out.
bool swapPairMarked(const GameKernel& k, int step) {
    if (!board::isSwapTutorialStep(k.level, step) || !hasTargetCell(k, step)) return false;
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < k.cols; ++c)
        for (int r = 0; r < k.rows; ++r)
            if (k.gradeMarks[c][r][step] >= 2) cells.push_back({c, r});
    // Cells (3,4) and (4,4) give a distance of 1 and pass; the diagonal pair (3,4) and (4,5) gives
    // 2 and fails.
    if (cells.size() == 2 && std::abs(cells[0].first - cells[1].first) + std::abs(cells[0].second - cells[1].second) == 1)
        return true;
    eng::log("GameKernel: level %d tutorial step %d does not mark two neighbouring target cells, the step is left out",
             k.level, step);
    return false;
}

// A swap step shows one swap and lets only it through. The level file fixes the first step's
// pieces, but a second step's cells can be changed by the turn before it (a throw, a blast): a
// second step whose swap no longer makes a match would lock the board, so it is left out.
bool markedSwapMatches(GameKernel& k, int step) {
    BaseBox* pair[2] = {nullptr, nullptr};
    // This counts all the target cells but just the first two are stored: a third raises it to 3
    // without writing past pair, and the test below then sees that this is no swap step.
    int found = 0;
    for (int c = 0; c < k.cols; ++c)
        for (int r = 0; r < k.rows; ++r)
            if (k.gradeMarks[c][r][step] >= 2 && found++ < 2) pair[found - 1] = k.boxes[c][r];
    if (found != 2) return true;  // not a swap step
    BaseBox* a = pair[0];
    BaseBox* b = pair[1];
    bool match = false;
    if (a && b && std::abs(a->col - b->col) + std::abs(a->row - b->row) == 1) {
        // The swap is tried on the real board, so it is undone whatever the match test says. A
        // match at either piece is enough.
        k.changeBoxWithBox(a, b);
        match = k.matchItem(a->col, a->row, false) || k.matchItem(b->col, b->row, false);
        k.changeBoxWithBox(a, b);
    }
    if (!match)
        eng::log("GameKernel: level %d tutorial step %d: its swap makes no match now, the step is left out", k.level,
                 step);
    return match;
}

int toolOfLevel(int level) {
    for (int i = 0; i < kToolSlots; ++i)
        if (kToolSteps[i].level == level) return i;
    return -1;
}

// The hand that shows the move, on `parent` at `at`, repeating forever.
void addHand(eng::Node* parent, const eng::Vec2& at, Hand hand) {
    eng::Sprite* sprite = eng::Sprite::create();
    if (!sprite || !parent) return;
    sprite->setPosition(at);
    parent->addChild(sprite, kZGradeHand, kHandName);
    eng::Animate* frames = eng::Animate::create(kHandFrames, kGradeHandFrameSeconds, true);
    if (!frames) return;
    if (hand == Hand::Tap) {
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(kGradeHandWait), frames)));
        return;
    }
    const eng::Vec2 swipe = hand == Hand::SwipeLeft ? eng::Vec2{-kGradeHandSwipe, 0} : eng::Vec2{0, -kGradeHandSwipe};
    // The swipe ends with a move to the fixed point `at`, not by an opposite offset, so repeated
    // rounds cannot drift away from the cell.
    sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
        frames, eng::MoveBy::create(kGradeHandSwipeSeconds, swipe), eng::MoveTo::create(kGradeHandBackSeconds, at))));
}

// A dark layer of opacity 0 inside an inverted clipping node cut by `stencil`.
eng::ClippingNode* darkClip(eng::Node* stencil, eng::ColorLayer*& dark) {
    // The dark layer is handed back even when no clip can be made, and may itself be null, so
    // callers test the returned clip before they touch it.
    dark = eng::ColorLayer::create({0, 0, 0, 0});
    eng::ClippingNode* clip = stencil && dark ? eng::ClippingNode::create(stencil) : nullptr;
    if (!clip) return nullptr;
    dark->setScale(kMaskLayerScale);
    // Inverted, the stencil's shapes become the holes: the dark layer is drawn around them and
    // what lies below shows inside. The alpha threshold lets a hole follow the picture's outline
    // instead of its rectangle.
    clip->setInverted(true);
    clip->setAlphaThreshold(kStencilAlphaThreshold);
    clip->addChild(dark);
    return clip;
}

// A swallowing listener on `dark` that claims every touch. A cell overlay walks its tappable
// holes in order (rects in `space`'s coordinates): the first that holds the point lets the touch
// through to the board and ends the walk, each hole passed before it swallows again; without a
// tappable hole the swallowing stays as it is. A tool overlay's one hole only ever lets through:
// the touch it passes reaches the tool button, whose press removes the overlay.
enum class Walk { Cells, Tool };
void passThrough(eng::Node* dark, eng::Node* space, std::vector<eng::Rect> holes, Walk walk) {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // The holes are copied into the callback because it outlives the caller's list. With cells A
    // and B, a touch on B sets swallowing at A and clears it at B; a touch outside sets it at
    // both.
    listener->onBegan = [listener, space, holes, walk](const eng::Touch& touch) {
        const eng::Vec2 p = space->convertToNodeSpace(touch.location);
        for (const eng::Rect& hole : holes) {
            if (hole.containsPoint(p)) {
                listener->setSwallowTouches(false);
                break;
            }
            if (walk == Walk::Cells) listener->setSwallowTouches(true);
        }
        return true;
    };
    eng::Director::instance().getEventDispatcher().addListener(listener, dark);
}

// A picture at `at` that starts six times its final scale `sx` by `sy`; a stencil shrinks at once
// over `seconds` (0 leaves the shrinking to the caller).
eng::Sprite* ringPicture(const char* picture, const eng::Vec2& at, float sx, float sy, float seconds) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    sprite->setScale(kGradeStencilStart * sx, kGradeStencilStart * sy);
    if (seconds > 0) sprite->runAction(eng::ScaleTo::create(seconds, sx, sy));
    return sprite;
}

// The panel of a tutorial with its typed text, hidden until the panel has faded in.
MyLabel* addTypedText(eng::Sprite* panel, const std::string& text) {
    MyLabel* label = MyLabel::create(text);
    if (!label) return nullptr;
    const eng::Size size = panel->getContentSize();
    label->setPosition(size.width / 2, size.height / 2 - kGradeTextDrop);
    label->setVisible(false);
    panel->addChild(label, kZGradePanelContent);
    return label;
}

eng::CallFunc* showTyping(MyLabel* label) {
    // The reference keeps the label alive until the action runs. Typing starts at the moment the
    // label becomes visible, so the full text is not seen beforehand.
    eng::RefPtr<MyLabel> keep(label);
    return eng::CallFunc::create([keep] {
        if (!keep) return;
        keep->setVisible(true);
        keep->typeType();
    });
}
}  // namespace

// A call moves the tutorial on by at most one step, so it has to be called again after a step is
// finished. The branches that show a step set isGrade.
void GameKernel::showGrade() {
    if (GameScene::g_sceneType == 1 || settings::get(settings::kIsRankModel)) return;
    const int tool = toolOfLevel(level);
    // On a tool's level the first call gives the tool and returns. The call made when it lands
    // finds the flag set and toolIntroPending true, and shows the button step; the next call shows
    // the board step and stores the level as done.
    if (tool >= 0) {
        if (!settings::get(settings::kGradeTool[tool])) {
            // Stored before the gift plays, so the call made on landing does not give the tool a
            // second time.
            settings::set(settings::kGradeTool[tool], true);
            toolIntroPending = true;
            openTools(tool);
            return;
        }
        // If the tool was given before but no introduction is pending, the tutorial is written off
        // as done instead of starting halfway.
        if (levelDone(level) || !toolIntroPending) {
            storeLevelDone(level);
            return;
        }
        if (tutorialStep == 0) {
            if (level == kTutorialLevel13) SDKUtil::getInstance()->FireTutorialBegan(kTutorialLevel13);
            tutorialStep = 1;
            isGrade = true;
            const eng::Vec2 at = toolButtons[tool] ? toolButtons[tool]->getPosition() : eng::Vec2{};
            gradeTemp4(at, {visibleSize.width / 2, visibleSize.height / 2}, kToolTipScale, kToolTipScale,
                       kToolSteps[tool].first);
        } else if (tutorialStep == 1) {
            tutorialStep = 2;
            // tutorialStep must already be 2 here, because boardMask picks the marks by it.
            // Without a target cell the board step is left out, yet the introduction still ends
            // and is stored.
            if (hasTargetCell(*this, tutorialStep)) {
                isGrade = true;
                gradeTemp2(kToolSteps[tool].second);
            }
            toolIntroPending = false;
            storeLevelDone(level);
            if (level == kTutorialLevel13) SDKUtil::getInstance()->FireTutorialComplete(kTutorialLevel13);
        }
        return;
    }
    switch (level) {
        case 1: case 2: case 3: case 4: case 7: case 16:
            if (levelDone(level) || tutorialStep != 0 || !swapPairMarked(*this, 1)) return;
            tutorialStep = 1;
            isGrade = true;
            gradeTempSprite();
            // Stored as soon as the step is shown, not after the player's swap, so it does not
            // come back.
            storeLevelDone(level);
            return;
        case 31:
            // Level 31 has two steps: tutorialStep 0 tests the marks of step 1, and 1 tests those
            // of step 2. swapPairMarked comes first because markedSwapMatches relies on its range
            // check.
            if (levelDone(level) || tutorialStep > 1 || !swapPairMarked(*this, tutorialStep + 1) ||
                (tutorialStep == 1 && !markedSwapMatches(*this, 2)))
                return;
            tutorialStep += 1;
            isGrade = true;
            gradeTemp2(tutorialStep == 1 ? "Match to spread the honey everywhere." : "Try it again.");
            return;
        case 41: case 51:
            if (levelDone(level) || tutorialStep != 0 || !swapPairMarked(*this, 1)) return;
            tutorialStep = 1;
            isGrade = true;
            gradeTemp2(level == 41 ? "Match next to the Chocolate to smash it." : "Knock  down the Jar to spread the Honey.");
            return;
        default: return;
    }
}

// The dark board of a picture or text step: lit where the step's marks are 1 or more, with the
// hand over the last target cell. Returns the clipping node (null when it could not be made).
static eng::ClippingNode* boardMask(GameKernel& k, int z, Hand hand) {
    if (!k.boardNode || k.tutorialStep < 0 || k.tutorialStep >= board::kGradeSteps) return nullptr;
    k.boardNode->setLocalZOrder(kZGradeBoard);
    eng::Layer* stencil = eng::Layer::create();
    std::vector<eng::Rect> targets;
    eng::Vec2 handAt;
    for (int r = 0; r < k.rows && stencil; ++r) {
        for (int c = 0; c < k.cols; ++c) {
            const int mark = k.gradeMarks[c][r][k.tutorialStep];
            if (mark < 1) continue;
            eng::Sprite* cell = eng::Sprite::create(kCellPicture);
            if (!cell) continue;
            cell->setPosition(k.getPoint(c, r));
            stencil->addChild(cell);
            if (mark >= 2) {
                // The cells are placed in board coordinates, and passThrough is given boardNode as
                // its space, so these boxes can be compared with a touch directly.
                targets.push_back(cell->getBoundingBox());
                // A later target overwrites this, so the hand lands on the last one in row order:
                // for targets (3,4) and (4,4) it is (4,4).
                handAt = k.getPoint(c, r) + kGradeHandOffset;
            }
        }
    }
    eng::ColorLayer* dark = nullptr;
    eng::ClippingNode* clip = darkClip(stencil, dark);
    if (!clip) return nullptr;
    k.boardNode->addChild(clip, z, kClipName);
    dark->runAction(eng::FadeTo::create(kGradeFadeSeconds, kGradeDarkOpacity));
    addHand(k.boardNode, handAt, hand);
    passThrough(dark, k.boardNode, targets, Walk::Cells);
    return clip;
}

static eng::Sprite* gradePanel(eng::Node* parent, const eng::Vec2& at) {
    eng::Sprite* panel = eng::Sprite::create(kPanelPicture);
    if (!panel) return nullptr;
    panel->setPosition(at);
    // The panel starts invisible and its callers fade it in. Cascading makes its children fade
    // with it.
    panel->setOpacity(0);
    panel->setCascadeOpacityEnabled(true);
    parent->addChild(panel, kZGradePanel);
    return panel;
}

void GameKernel::gradeTempSprite() {
    AudioUtils::playSound("music/popup.mp3");
    const bool down = level == 7 || level == 16;
    eng::ClippingNode* clip = boardMask(*this, kZGradePictureClip, down ? Hand::SwipeDown : Hand::SwipeLeft);
    if (!clip) return;
    eng::Sprite* panel = gradePanel(clip, {visibleSize.width / 2 + kGradePanelDx, visibleSize.height - kGradePanelBelowTop});
    if (!panel) return;
    eng::Sprite* picture = eng::Sprite::create("grade/yindao_l" + std::to_string(level) + ".png");
    if (!picture) {
        panel->runAction(eng::FadeIn::create(kGradeFadeSeconds));
        return;
    }
    const eng::Size size = panel->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setScale(0.0f);
    panel->addChild(picture, kZGradePanelContent);
    const float height = picture->getContentSize().height;
    // Shrinks and never enlarges: a picture twice as tall as the limit gets 0.5, a smaller one
    // keeps 1.
    const float scale = height > kGradePictureMaxHeight ? kGradePictureMaxHeight / height : 1.0f;
    eng::RefPtr<eng::Sprite> keep(picture);
    panel->runAction(eng::Sequence::create(eng::FadeIn::create(kGradeFadeSeconds), eng::CallFunc::create([keep, scale] {
                                               keep->runAction(eng::EaseElasticOut::create(
                                                   eng::ScaleTo::create(kGradePictureGrowSeconds, scale),
                                                   kGradePictureElastic));
                                           })));
}

void GameKernel::gradeTemp2(const std::string& text) {
    const bool toolLevel = toolOfLevel(level) >= 0;
    const bool firstHoney = level == 31 && tutorialStep == 1;
    // Tool levels show a tap. Levels 41 and 51 and the first step of 31 swipe down, which leaves
    // the second step of 31 swiping left.
    const Hand hand = toolLevel ? Hand::Tap : (level == 41 || level == 51 || firstHoney) ? Hand::SwipeDown : Hand::SwipeLeft;
    eng::ClippingNode* clip = boardMask(*this, kZGradeTextClip, hand);
    if (!clip) return;
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    // With a height of 1136 the panel is placed at 786 by default, at 350 for the first step of
    // level 31, and at 956 for level 8's board step and levels 41 and 51.
    eng::Vec2 at{W / 2 + kGradePanelDx, H - 350.0f};
    if (firstHoney) at = {W / 2, 350.0f};
    else if ((level == 8 && tutorialStep == 2) || level == 41 || level == 51) at = {W / 2, H - 180.0f};
    eng::Sprite* panel = gradePanel(clip, at);
    if (!panel) return;
    MyLabel* label = addTypedText(panel, text);
    panel->runAction(eng::Sequence::create(eng::FadeIn::create(kGradeFadeSeconds),
                                           label ? static_cast<eng::FiniteTimeAction*>(showTyping(label))
                                                 : eng::DelayTime::create(0)));
}

void GameKernel::gradeTemp4(const eng::Vec2& buttonPos, const eng::Vec2& panelPos, float sx, float sy,
                            const std::string& text) {
    // The hole starts enlarged and is shrunk by an action on the stencil itself. The ring below
    // runs the same shrink time, so it stays on the hole's edge.
    eng::Sprite* hole = ringPicture(kHolePicture, buttonPos, sx, sy, 0);
    eng::ColorLayer* dark = nullptr;
    eng::ClippingNode* clip = darkClip(hole, dark);
    if (!clip) {
        eng::log("GameKernel: the tool tutorial has no overlay");
        return;
    }
    addChild(clip, kZGradeToolClip, kClipName);
    dark->runAction(eng::FadeTo::create(kGradeFadeSeconds, kGradeDarkOpacity));
    if (eng::Sprite* ring = ringPicture(kRingPicture, buttonPos, sx, sy, 0)) {
        ring->setOpacity(0);
        addChild(ring, kZGradeToolClip, kRingName);
        ring->runAction(eng::Spawn::create(eng::FadeTo::create(kGradeFadeSeconds, kGradeRingOpacity),
                                           eng::ScaleTo::create(kGradeShrinkSeconds, sx, sy)));
    }
    if (eng::Sprite* panel = gradePanel(clip, {panelPos.x + kGradePanelDx, panelPos.y})) {
        panel->setName(kToolPanelName);
        panel->setCascadeColorEnabled(true);
        if (visibleSize.width < kDesignWidth) panel->setScale(visibleSize.width / kDesignWidth);
        MyLabel* label = addTypedText(panel, text);
        // Once the hole has shrunk the panel fades in, and the typing starts 0.1 s into the fade.
        eng::RefPtr<eng::Sprite> keepPanel(panel);
        eng::RefPtr<MyLabel> keepLabel(label);
        hole->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kGradeShrinkSeconds, sx, sy), eng::CallFunc::create([keepPanel, keepLabel] {
                keepPanel->runAction(eng::FadeIn::create(kGradeFadeSeconds));
                if (keepLabel)
                    keepLabel->runAction(eng::Sequence::create(eng::DelayTime::create(kGradeTextDelay),
                                                               showTyping(keepLabel.get())));
            })));
    } else {
        hole->runAction(eng::ScaleTo::create(kGradeShrinkSeconds, sx, sy));
    }
    addHand(this, buttonPos + kGradeToolHandOffset, Hand::Tap);
    // The hole is the stencil's final box, in the clipping node's own space (where the stencil
    // lives), so the tap reaches the tool button on every screen width.
    eng::Rect finalHole;
    if (hole) {
        const eng::Size size = hole->getContentSize();
        // Worked out from the final scale, since the stencil is still enlarged at this moment. A
        // button at (100, 80) with a 60 by 60 picture and scale 2 gives a box from (40, 20), 120
        // on each side.
        finalHole = eng::Rect(buttonPos.x - size.width * sx / 2, buttonPos.y - size.height * sy / 2, size.width * sx,
                              size.height * sy);
    }
    passThrough(dark, clip, {finalHole}, Walk::Tool);
}

// Highlights a point for a moment and then clears itself away, with no call needed to end it.
void GameKernel::gradeTip(const eng::Vec2& pos, const eng::Vec2&, float sx, float sy) {
    eng::Sprite* hole = ringPicture(kHolePicture, pos, sx, sy, kGradeTipShrinkSeconds);
    eng::ColorLayer* dark = nullptr;
    eng::ClippingNode* clip = darkClip(hole, dark);
    if (!clip) return;
    addChild(clip, kZGradeTipClip, kClipName);
    dark->runAction(eng::Sequence::create(eng::FadeTo::create(kGradeTipFadeSeconds, kGradeTipOpacity),
                                          eng::DelayTime::create(kGradeTipHoldSeconds),
                                          eng::FadeTo::create(kGradeTipFadeSeconds, 0)));
    eng::RefPtr<eng::ClippingNode> keepClip(clip);
    // The ring's last actions remove the clip and then the ring, so both leave together. The
    // reference keeps the clip valid until then.
    auto removeBoth = eng::CallFunc::create([keepClip] { keepClip->removeFromParent(); });
    eng::Sprite* ring = ringPicture(kRingPicture, pos, sx, sy, 0);
    if (!ring) {
        // With no ring to remove it, the clip waits out the dark layer's two fades and the hold
        // between them, then removes itself.
        clip->runAction(eng::Sequence::create(eng::DelayTime::create(2 * kGradeTipFadeSeconds + kGradeTipHoldSeconds),
                                              eng::RemoveSelf::create()));
        return;
    }
    ring->setOpacity(0);
    addChild(ring, kZGradeTipRing, kRingName);
    ring->runAction(eng::Spawn::create(
        eng::ScaleTo::create(kGradeTipShrinkSeconds, sx, sy),
        eng::Sequence::create(eng::FadeTo::create(kGradeTipFadeSeconds, kGradeTipOpacity),
                              eng::DelayTime::create(kGradeTipHoldSeconds), eng::FadeTo::create(kGradeTipFadeSeconds, 0),
                              removeBoth, eng::RemoveSelf::create())));
}

// Gives kUnlockGift uses of the tool, saves them and plays the gift. An index outside the tool
// slots is ignored, which also lets the last branch below stand for the third tool.
void GameKernel::openTools(int index) {
    if (index < 0 || index >= kToolSlots) return;
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    const eng::Vec2 centre{W / 2, H / 2};
    // Input is shut off while the gift plays, and the arrival action asks for it back through
    // giveStartInputAfter. A path that skipped the arrival would leave the board locked.
    canTouch = false;
    if (pauseButton) pauseButton->setTouchEnabled(false);
    for (int i = 0; i < kToolSlots; ++i)
        if (i != index && toolButtons[i]) toolButtons[i]->setTouchEnabled(false);

    PropSystem* wallet = PropSystem::getInstance();
    if (index == 0) wallet->addTool1(kUnlockGift);
    else if (index == 1) wallet->addTool2(kUnlockGift);
    else wallet->addTool3(kUnlockGift);
    toolCounts[index] = index == 0 ? wallet->tool1 : index == 1 ? wallet->tool2 : wallet->tool3;
    // Saved before the animation starts, so the gift does not depend on the animation finishing.
    wallet->SaveData();
    AudioUtils::playSound("music/daoju_1.mp3");

    if (eng::Node* dim = addTouchSwallower(kUnlockDimOpacity, kZUnlockDim, "tool_unlock_dim")) {
        dim->setScale(kMaskLayerScale);
        dim->runAction(eng::Sequence::create(eng::DelayTime::create(kUnlockDimSeconds), eng::FadeOut::create(kUnlockDimFade),
                                             eng::RemoveSelf::create()));
    }
    if (eng::Armature* show = eng::Armature::create("jiangpingzhanshi02")) {
        show->setPosition(centre);
        show->setScale(kUnlockArmatureScale);
        addChild(show, kZUnlockShow);
        show->playByIndex(0, true);
        show->runAction(eng::Sequence::create(eng::ScaleTo::create(kUnlockGrowSeconds, 1.0f),
                                              eng::DelayTime::create(kUnlockHoldSeconds),
                                              eng::FadeOut::create(kUnlockFadeSeconds), eng::RemoveSelf::create()));
    }
    // Shared by both endings, with and without a tool picture. The button is enabled and shown
    // before showGrade, since the step that follows points at it and waits for a tap on it.
    auto arrival = eng::CallFunc::create([this, index] {
        if (eng::ui::Button* button = toolButtons[index]) {
            const std::string picture = "box/tool_" + std::to_string(index + 1) + ".png";
            button->loadTextures(picture, picture);
            button->setTouchEnabled(true);
            button->setVisible(true);
        }
        if (eng::Sprite* badge = toolCountBgs[index]) {
            badge->setTexture(kToolBadgeCount);
            badge->setVisible(true);
            if (eng::Node* lock = badge->getChildByName(kToolLockName)) lock->setVisible(false);
        }
        if (eng::ui::Text* count = toolCountLabels[index]) {
            count->setString(std::to_string(toolCounts[index]));
            count->setVisible(true);
        }
        showGrade();
        initFreeBoots();
        initBringTools();
        liansheng();
        giveStartInputAfter(startDelay, "grade line 153 ------------------------------------");
    });
    const eng::Vec2 buttonAt = toolButtons[index] ? toolButtons[index]->getPosition() : centre;
    eng::Sprite* tool = eng::Sprite::create("box/tool_" + std::to_string(index + 1) + ".png");
    if (!tool) {
        // Waits as long as the missing picture would have taken to grow, settle, pause and fly, so
        // the rest of the start keeps its timing.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(kUnlockBigSeconds + kUnlockSettleSeconds + kUnlockWaitSeconds + kUnlockFlySeconds),
            arrival));
        return;
    }
    tool->setPosition(centre);
    tool->setCascadeOpacityEnabled(true);
    addChild(tool, kZUnlockShow);
    if (eng::Label* times = eng::Label::createWithTTF("x" + std::to_string(kUnlockGift), kFont, kUnlockCountFontSize)) {
        times->enableOutline(kUnlockOutline, kUnlockOutlineWidth);
        times->setPosition(tool->getContentSize().width / 2, 0);
        tool->addChild(times, kZUnlockCount);
    }
    eng::RefPtr<eng::Sprite> keep(tool);
    // The arrival runs before the fade-out, so the button lights up as the tool reaches it and the
    // flying picture then dissolves over it.
    tool->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kUnlockBigSeconds, kUnlockBigScale), eng::ScaleTo::create(kUnlockSettleSeconds, kUnlockSettleScale),
        eng::DelayTime::create(kUnlockWaitSeconds), eng::CallFunc::create([keep] {
            // The gift count comes off before the flight, so the bare tool flies to the button.
            keep->removeAllChildren();
            AudioUtils::playSound("music/daoju_2.mp3");
        }),
        eng::MoveTo::create(kUnlockFlySeconds, buttonAt), arrival, eng::FadeOut::create(kUnlockGoneSeconds),
        eng::RemoveSelf::create()));
}
