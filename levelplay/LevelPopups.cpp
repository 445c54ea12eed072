/*
 * Supplies the building blocks that popups call to come up from a layout file, answer taps and
 * rewarded videos, and animate prizes. A popup loads its layout first, because the buttons and the
 * timeline it hands to the other helpers come from there. Completion is reported through
 * callbacks, some of which can run before the helper returns. Nodes handed back belong to their
 * parent in the scene tree, so a pointer to one is good only while it stays there. The random
 * draws share the program-wide std::rand sequence.
 */
#include "levelplay/LevelPopups.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/MyLabel.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"

using namespace levelplay;

namespace levelpopup {

namespace {

constexpr const char* kPrizeArmature = "jiangpingzhanshi02";
constexpr const char* kCoinPicture = "level/jinbi.png";
// The order carries the odds: drawBonusCoins reaches index 0 with one draw in 25 and index 1 with
// nine.
constexpr int kBonusCoinTable[] = {10, 15, 20, 30, 50};

void squeeze(eng::Widget* widget, eng::TouchEventType type) { MyUtils::TouchCallBack(widget, type); }

}  // namespace

void onTap(eng::ui::Button* button, std::function<void()> action) { onTap(button, squeeze, std::move(action)); }

// The listener owns both callables, so whatever they capture by pointer has to live as long as the
// button can be touched.
void onTap(eng::ui::Button* button, Feedback feedback, std::function<void()> action) {
    if (!button) return;
    button->addTouchEventListener(
        [feedback = std::move(feedback), action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
            // Feedback gets every touch phase, and gets it before the action, since the action may
            // take down the popup that holds the button. A cancelled touch therefore gives
            // feedback but no action.
            feedback(sender, type);
            if (type == eng::TouchEventType::Ended) action();
        });
}

void disable(std::initializer_list<eng::ui::Button*> buttons) {
    for (eng::ui::Button* button : buttons)
        if (button) button->setTouchEnabled(false);
}

// The position is in the popup's own space, so the layout is centred only if the popup's origin
// sits at the corner of the visible area. Callers test the returned layout before using its root
// or timeline.
eng::ui::LoadedLayout addLayout(eng::Node* popup, const std::string& path) {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(path);
    if (!layout) return layout;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    // With the anchor in the middle, the position below means the centre of the root, and scaling
    // shrinks it evenly around that point.
    layout.root->setAnchorPoint({0.5f, 0.5f});
    layout.root->setPosition(visible.width / 2, visible.height / 2);
    layout.root->setScale(MyUtils::scaleFactor());
    popup->addChild(layout.root);
    return layout;
}

eng::ui::Button* findButton(eng::Node* root, const std::string& name) { return find<eng::ui::Button>(root, name); }

void playFrames(eng::Timeline* timeline, int from, int to) {
    // A timeline exactly `to` frames long is accepted; one of 50 frames asked to play up to 60 is
    // not.
    if (!timeline || timeline->getLength() < to) {
        eng::log("levelpopup: no timeline for frames %d-%d", from, to);
        return;
    }
    timeline->play(from, to);
}

// On the fallback path `done` runs inside this call and may remove the popup, so callers should
// not touch the popup afterwards.
void playClosing(eng::Timeline* timeline, int from, int to, std::function<void()> done) {
    if (!timeline || timeline->getLength() < to) {
        eng::log("levelpopup: no timeline for frames %d-%d, closing at once", from, to);
        done();
        return;
    }
    // The callback is registered before playback starts, so it is in place when frame `to` is
    // reached.
    timeline->setFrameEndCallback(to, kCloseKey, std::move(done));
    timeline->play(from, to);
}

void observeVideo(eng::Object* popup, VideoType type, std::function<void()> grant) {
    eng::NotificationCenter::instance().add(
        popup,
        [type, grant = std::move(grant)](eng::Object*) {
            // Every popup observing this notification hears about each video, so the placement is
            // compared when the notification arrives, not when the observer is added.
            if (SDKUtil::getInstance()->videoType == type) grant();
        },
        SDKUtil::kVideoCallbackNotification);
}

// The leave hook and the caller share one heap flag, so it can still be read after the owner is
// gone. Once false it never turns true again. The owner must not be null.
std::shared_ptr<const bool> onScreen(eng::Node* owner) {
    auto here = std::make_shared<bool>(true);
    owner->addLeaveHook([here] { *here = false; });
    return here;
}

void showLoadingMessage(eng::Node*& holder, eng::Node* parent, float x, const eng::Node* button) {
    if (holder) holder->removeFromParent();
    // `holder` is the caller's own pointer; clearing it before the parent check keeps it from
    // naming a removed node when the function returns early.
    holder = nullptr;
    if (!parent) return;
    eng::ui::Layout* box = eng::ui::Layout::create();
    // With the button at y 400 and an offset of 150 the message sits at y 250; without a button it
    // sits at -150.
    box->setPosition(x, (button ? button->getPositionY() : 0.0f) - kMessageBelow);
    parent->addChild(box, kZMessage);
    if (MyLabel* message = MyLabel::createFail(SDKUtil::kVideoNotReadyText)) box->addChild(message);
    holder = box;
}

float centreX(const eng::Node* node) { return node ? node->getContentSize().width / 2 : 0.0f; }

eng::ui::Layout* dimLayout(uint8_t opacity) {
    eng::ui::Layout* dim = eng::ui::Layout::create();
    dim->setContentSize(eng::Director::instance().getVisibleSize());
    dim->setBackGroundColorType(eng::ui::BackgroundType::Solid);
    dim->setBackGroundColor({0, 0, 0});
    dim->setBackGroundColorOpacity(opacity);
    dim->setTouchEnabled(true);
    return dim;
}

// The show removes itself after growing, holding and fading: with a hold of 1 s that is 0.3 + 1 +
// 0.3 = 1.6 s. Callers should not keep the returned pointer beyond that.
eng::Node* prizeShow(eng::Node* parent, const eng::Vec2& at, int z, float holdSeconds) {
    eng::Armature* glow = eng::Armature::create(kPrizeArmature);
    if (!glow || !parent) return nullptr;
    glow->playByIndex(0, true);
    glow->setPosition(at);
    glow->setScale(kPrizeStartScale);
    parent->addChild(glow, z);
    glow->runAction(eng::Sequence::create(eng::ScaleTo::create(kPrizeGrowSeconds, 1.0f),
                                          eng::DelayTime::create(holdSeconds),
                                          eng::FadeOut::create(kPrizeFadeSeconds), eng::RemoveSelf::create()));
    return glow;
}

eng::Node* prizePicture(eng::Node* parent, const std::string& picture, const std::string& amount,
                        const eng::Vec2& at, int z) {
    eng::Sprite* prize = eng::Sprite::create(picture);
    if (!prize || !parent) return nullptr;
    prize->setPosition(at);
    prize->setScale(kPrizePictureScale);
    // Lets a fade on the picture carry over to the amount label, which would otherwise stay fully
    // visible while the picture vanishes.
    prize->setCascadeOpacityEnabled(true);
    eng::Label* label = eng::Label::createWithBMFont(kPrizeFont, amount, eng::TextHAlignment::CENTER);
    label->setPosition(prize->getContentSize().width / 2, 0);
    prize->addChild(label, kZPrizeLabel);
    parent->addChild(prize, z);
    return prize;
}

// `then` is appended to the picture's own sequence, so its steps start only after the picture has
// settled. A caller that relies on a closing callback in `then` must handle a null result itself,
// as LifeLayer::rewardShow does. The glow is started first and does not depend on the picture.
eng::Node* centredPrize(eng::Node* parent, const std::string& picture, const std::string& amount, int glowZ,
                        float holdSeconds, std::vector<eng::FiniteTimeAction*> then) {
    eng::Size visible = eng::Director::instance().getVisibleSize();
    eng::Vec2 centre{visible.width / 2, visible.height / 2};
    prizeShow(parent, centre, glowZ, holdSeconds);
    eng::Node* prize = prizePicture(parent, picture, amount, centre, kZPrize);
    if (!prize) return nullptr;  // the unused steps are autoreleased
    std::vector<eng::FiniteTimeAction*> steps{eng::ScaleTo::create(kPrizePeakSeconds, kPrizePeakScale),
                                              eng::ScaleTo::create(kPrizePeakSeconds, 1.0f)};
    steps.insert(steps.end(), then.begin(), then.end());
    prize->runAction(eng::Sequence::create(steps));
    return prize;
}

void coinBurst(eng::Node* parent, const eng::Vec2& at, std::function<void()> done) {
    if (!parent) return;
    for (int i = 0; i < kBurstCoins; ++i) {
        eng::Sprite* coin = eng::Sprite::create(kCoinPicture);
        if (!coin) {
            // When the picture cannot be loaded, the last turn of the loop still reports
            // completion, at once and inside this call, so a caller waiting on `done` is not left
            // hanging.
            if (i == kBurstCoins - 1 && done) done();
            continue;
        }
        coin->setPosition(at);
        parent->addChild(coin, kZCoinBurst);
        // Spreads the coins to both sides: a spread of 200 would give offsets from -99 to 100.
        float dx = static_cast<float>(kBurstSpread / 2 - std::rand() % kBurstSpread);
        // The wait and the fade together last as long as the jump, so a coin turns fully
        // transparent just as it lands.
        auto* flight = eng::Spawn::create(
            eng::JumpBy::create(kBurstJumpSeconds, {dx, 0.0f}, kBurstJumpHeight, 1),
            eng::Sequence::create(eng::DelayTime::create(kBurstFadeAfterSeconds),
                                  eng::FadeOut::create(kBurstJumpSeconds - kBurstFadeAfterSeconds)));
        // Only the last coin carries `done`, so it runs once. With 20 coins 0.03 s apart and a 1 s
        // jump, that is 19 * 0.03 + 1 = 1.57 s after the call.
        std::function<void()> landed = i == kBurstCoins - 1 ? done : std::function<void()>();
        coin->runAction(eng::Sequence::create(eng::DelayTime::create(i * kBurstCoinGapSeconds), flight,
                                              eng::CallFunc::create([landed] {
                                                  if (landed) landed();
                                              }),
                                              eng::RemoveSelf::create()));
    }
}

int drawBonusCoins() {
    // The root of a draw from 1 to 25 rounds down to 1 to 5, which gives index 4 to 0. Squares lie
    // further apart as they grow, hence the uneven odds: a draw of 17 has root 4.12, so index 1
    // and 15 coins, while only 25 itself gives index 0.
    int index = 5 - static_cast<int>(std::floor(std::sqrt(static_cast<double>(std::rand() % 25 + 1))));
    return kBonusCoinTable[index];
}

// Same root trick over 1 to 15: a draw of 10 has root 3.16, so tool 1, and draws 1 to 3 give tool
// 3.
int drawBonusTool() { return 4 - static_cast<int>(std::floor(std::sqrt(static_cast<double>(std::rand() % 15 + 1)))); }

// The result is cut at 63 characters. The pattern must hold exactly one int conversion, since
// snprintf cannot check it at run time.
std::string numbered(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string levelTitle(int level) {
    char text[32];
    std::snprintf(text, sizeof text, "Level  %d", level);
    return text;
}

std::string rankTitle(int level) {
    char text[32];
    std::snprintf(text, sizeof text, "Rank  %d", level);
    return text;
}

void renewStageList() {
    std::string list;
    for (int i = 0; i < LevelScene::kChampionStages; ++i) {
        // Block i covers 94 * i + 1 to 94 * (i + 1), so the second stage falls between 95 and 188
        // and no level can be picked twice.
        const int pick = std::rand() % kStageBlock + 1 + kStageBlock * i;
        LevelScene::maxstage[i] = pick;
        list += (i ? "," : "") + std::to_string(pick);
    }
    // Memory and settings receive the same picks in the same order, so change both together.
    settings::set(kStageLevelPlist, list);
}

// Copies the counts as they are now; later changes to the wallet do not reach the array. The
// reference parameter makes the compiler refuse an array of any other size.
void readBoosterCounts(int (&counts)[3]) {
    PropSystem* wallet = PropSystem::getInstance();
    counts[0] = wallet->outTool1;
    counts[1] = wallet->outTool2;
    counts[2] = wallet->outTool3;
}

// `slot` must be a valid index into kBoosterUnlockLevels. Each call adds another label, so call it
// once per locked slot.
void addLockLabel(eng::Node* base, int slot) {
    if (!base) return;
    eng::Label* lock =
        eng::Label::createWithTTF("Lv." + std::to_string(kBoosterUnlockLevels[slot]), kFont, kLockFontSize);
    lock->enableOutline(kLockOutline, kLockOutlineWidth);
    lock->setName(kLockLabelName);
    lock->setPosition(base->getContentSize().width / 2, kLockLabelY);
    base->addChild(lock, 0);
}

void setPicture(eng::Node* node, const char* picture) {
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(node)) image->loadTexture(picture);
    else if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) sprite->setTexture(picture);
    else if (auto* button = dynamic_cast<eng::ui::Button*>(node)) button->loadTextures(picture, picture);
}

void dressFreeBoosters(eng::Node* art) {
    constexpr const char* kFreeBoosterSkeleton = "freebooster";
    if (!art) return;
    eng::Size size = art->getContentSize();
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kFreeBoosterSkeleton)) {
        eng::SkeletonAnimation* dress = eng::SkeletonAnimation::createWithData(data);
        dress->setAnchorPoint({0.5f, 0.5f});
        dress->setPosition(size.width / 2, size.height / 2);
        dress->setAnimation(0, "play", true);
        art->addChild(dress);
    }
    if (eng::Node* board = art->getChildByName("daojulanbanzi")) board->setLocalZOrder(kZVideoDress);
    if (auto* show = art->getChildByName<eng::Sprite>("zhanshi")) {
        show->setLocalZOrder(kZVideoDress);
        // Builds a new action on each call, because the sequence below needs two separate ones.
        auto pop = [] {
            return eng::EaseElasticOut::create(eng::ScaleTo::create(kDressPopSeconds, 1.0f), kDressElasticPeriod);
        };
        auto picture = [show](const char* path) {
            // The path is captured as a bare pointer, which works because the callers below pass
            // string literals that live as long as the program.
            return eng::CallFunc::create([show, path] {
                show->setTexture(path);
                // Shrinking at the moment of the swap gives the next pop something to grow from;
                // without it the new picture would already be at full scale.
                show->setScale(kDressSmallScale);
            });
        };
        show->runAction(eng::RepeatForever::create(eng::Sequence::create(
            pop(), eng::DelayTime::create(kDressWaitSeconds), picture("play/shenshuxiao.png"), pop(),
            eng::DelayTime::create(kDressWaitSeconds), picture("play/zhadan.png"))));
    }
}

}  // namespace levelpopup
