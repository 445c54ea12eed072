/*
 * Opens a level and decides when the player first gets control. showTarget blocks touches with a
 * dark layer, plays the intro and then runs introStartStep and introTutorialStep in that order.
 * Input can be held back by a timed wait and by a starting turn, each with its own flag, and is
 * given only when neither is in the way.
 */
#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "board/GameKernel.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/ui_layout_panel.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace {
constexpr const char* kIntroSkeleton = "anipig";
constexpr const char* kIntroSound = "music/game_car_in.mp3";
}  // namespace

// True when this level introduces a tool whose grade flag is not set yet. Scene types other than 0
// and rank mode never count.
bool GameKernel::toolIntroLevel() {
    if (GameScene::g_sceneType != 0 || settings::get(settings::kIsRankModel)) return false;
    for (int tool = 0; tool < 3; ++tool)
        if (level == kToolIntroLevels[tool] && !settings::get(settings::kGradeTool[tool])) return true;
    return false;
}

eng::Node* GameKernel::addTouchSwallower(uint8_t opacity, int z, const char* name) {
    eng::ui::Layout* dark = eng::ui::Layout::create();
    if (!dark) return nullptr;
    dark->setContentSize(visibleSize);
    dark->setBackGroundColorType(eng::ui::BackgroundType::Solid);
    dark->setBackGroundColor({0, 0, 0});
    dark->setBackGroundColorOpacity(opacity);
    dark->setTouchEnabled(true);
    addChild(dark, z, name);
    return dark;
}

// Both ways through here end in the same two steps after the same total wait, so a missing
// skeleton costs the picture and not the start of the level.
void GameKernel::showTarget(float) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    addTouchSwallower(kIntroDarkOpacity, kZIntroDark, kIntroDarkName);
    auto start = eng::CallFunc::create([this] { introStartStep(); });
    auto tutorial = eng::CallFunc::create([this] { introTutorialStep(); });
    eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kIntroSkeleton);
    eng::SkeletonAnimation* pig = data ? eng::SkeletonAnimation::createWithData(data) : nullptr;
    if (!pig) {
        eng::log("GameKernel: no \"anipig\" skeleton, the level starts without its intro");
        runAction(eng::Sequence::create(eng::DelayTime::create(kIntroEnterSeconds + kIntroShowSeconds), start, tutorial));
        return;
    }
    pig->setAnchorPoint({0.5f, 0.5f});
    pig->setScale(kIntroSkeletonScale);
    // Half a screen left of the edge keeps the skeleton out of sight until its "in" animation
    // begins and it is moved to the middle.
    pig->setPosition(-W / 2, H / 2 - kIntroBelowCentre);
    addChild(pig, kZIntroSkeleton);
    pig->runAction(eng::Sequence::create(
        eng::DelayTime::create(kIntroEnterSeconds), eng::CallFunc::create([pig, W, H] {
            pig->setAnimation(0, "in", false);
            pig->setPosition(W / 2, H / 2 - kIntroBelowCentre);
            AudioUtils::playSound(kIntroSound);
        }),
        eng::DelayTime::create(kIntroShowSeconds), start, tutorial, eng::RemoveSelf::create()));
}

void GameKernel::introStartStep() {
    // The level-start dye, which the tutorial step runs next, is a turn: it hands over when it ends.
    if (hasRanSe) startTurnRunning = true;
    // On a tool's introduction level the free boosts, the brought tools and the start of input are
    // all left out here.
    if (!toolIntroLevel()) {
        initFreeBoots();
        initBringTools();
        liansheng();
        giveStartInputAfter(startDelay);
    }
    // Until this layer goes it keeps taking the touches, whatever canTouch says.
    removeChildByName(kIntroDarkName);
}

// Gives input at once when there is nothing to wait for or to log, otherwise after the wait. The
// line is held as a bare pointer until then, so its text must live that long; a string literal
// does.
void GameKernel::giveStartInputAfter(float seconds, const char* line) {
    if (seconds <= 0 && !line) {
        if (!startTurnRunning) giveStartInput();
        return;
    }
    startWaitRunning = true;
    scheduleOnce(
        [this, line](float) {
            if (line) eng::log("%s", line);
            startWaitRunning = false;
            // A starting turn may still be running when the wait ends; input is then not given
            // here.
            if (!startTurnRunning) giveStartInput();
        },
        seconds, "intro_input");
}

// When validateBox fails, exchangeBox is run instead and canTouch is left as it was.
void GameKernel::giveStartInput() {
    if (!validateBox()) {
        exchangeBox();
        return;
    }
    canTouch = true;
}

void GameKernel::introTutorialStep() {
    showGrade();
    schedule([this](float dt) { showTip(dt); }, "showTip", kHintSeconds);
    scheduleOnce([this](float dt) { updatedog(dt); }, kIdleSeconds, "updatedog");
    if (hasRanSe) {
        ranSeDone = true;
        doRanSe();
    }
}
