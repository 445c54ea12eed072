/*
 * Builds the arena screen from its layout and, after a milestone win, runs the prize as a chain of
 * timed callbacks. initData picks the milestone, initUi fills the panel and decides whether the
 * chain starts; then getReward, flyBall, revealPrize and armSkip follow one another by actions. A
 * tap on the overlay continues with skip and afterSkip. The chain holds the guard except while it
 * waits for that tap, and the taps on play, back and overlay test LevelScene::rewarding before
 * acting. The wallet changes in revealPrize alone, so the steps after it are display only.
 */
#include "arena/Carnival.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SpinAnimation.h"
#include "app/StartScene.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/settings_store.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/PlayLayer.h"

// The layer that was initialised last; init sets it and the destructor clears it. It does not own
// the layer.
Carnival* Carnival::myCarnival = nullptr;
int Carnival::g_curLevel = 0;
bool Carnival::m_playNext = false;

namespace {

// Only the initialiser matters: it registers the reset hook once, during static initialisation,
// before any arena screen exists.
[[maybe_unused]] const bool g_resetRegistered = [] {
    eng::Director::instance().addResetHook(&Carnival::resetSharedState);
    return true;
}();

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
constexpr float kJarMixSeconds = 0.1f;
constexpr float kPrizeDelaySeconds = 1.0f;
constexpr const char* kFont = "fonts/GROBOLD.ttf";
constexpr eng::Color4B kOutline{165, 42, 42, 255};
constexpr float kPromptFontSize = 48;
constexpr int kPromptOutline = 4;
constexpr float kItemFontSize = 32;
constexpr int kItemOutline = 3;
// The overlay dims the panel while the prize items and the prompt stay bright above it. The ball
// is added without a z order of its own, so it lies under the overlay.
constexpr int kZOverlay = 19;
constexpr int kZItem = 21;
constexpr int kZPrompt = 22;
constexpr float kPromptPulseSeconds = 0.5f;
constexpr float kPromptFadeSeconds = 0.4f;
constexpr uint8_t kPromptDimOpacity = 150;
constexpr float kBallDelaySeconds = 2.0f;
constexpr eng::Vec2 kBallStart{530, 624};
constexpr float kBallOutSeconds = 0.5f;
constexpr float kBallTurnDegrees = 720.0f;
constexpr float kBallWaitSeconds = 0.5f;
constexpr float kBallJumpSeconds = 1.0f;
constexpr float kBallJumpHeight = 50.0f;
constexpr float kBallLandAbove = 100.0f;
constexpr float kBallLandScale = 1.5f;
constexpr float kBallBurstSeconds = 0.3f;
constexpr float kBallBurstScale = 2.0f;
constexpr uint8_t kBallBurstOpacity = 122;
constexpr float kDimSeconds = 0.3f;
constexpr uint8_t kDimOpacity = 150;
constexpr float kItemSpacing = 200.0f;
constexpr float kItemStartScale = 0.4f;
constexpr float kItemPeakSeconds = 0.2f;
constexpr float kItemPeakScale = 1.2f;
constexpr float kItemSettleSeconds = 0.2f;
constexpr float kItemHoldSeconds = 0.9f;
constexpr float kGlowStartScale = 0.2f;
constexpr float kGlowGrowSeconds = 0.3f;
constexpr float kGlowHoldSeconds = 0.8f;
constexpr float kGlowFadeSeconds = 0.3f;
constexpr float kSkipFadeSeconds = 0.2f;
constexpr float kBounceStepSeconds = 0.1f;
constexpr int kBounceWobbles = 5;
constexpr const char* kPrizeSound = "music/get_prop.mp3";
constexpr const char* kGlowArmature = "jiangpingzhanshi02";
constexpr const char* kButtonBurst = "level_btn";
constexpr const char* kButtonBurstFiles = "ani/level_btn/level_btn";
constexpr const char* kSparkle = "lizi/xingxing02.plist";
constexpr const char* kItemName = "reward_";

// Tolerates a null node, so callers only have to test the result.
eng::ui::Text* childText(eng::Node* node) { return node ? node->getChildByName<eng::ui::Text>("Text_1") : nullptr; }

// Adds one kind of the prize to the wallet; the caller saves once for the whole prize.
void grant(int kind, int count) {
    PropSystem* wallet = PropSystem::getInstance();
    // The case numbers are row positions in kRewardKindTable, which are also the positions in a
    // RewardRecord. Reordering that table without these cases would grant something other than the
    // picture shown.
    switch (kind) {
        case 0: wallet->coin = MyUtils::saturatingAdd(wallet->coin, count); break;
        case 1: LifeSystem::getInstance()->setTwoHour(count); break;
        case 2: wallet->addTool1(count); break;
        case 3: wallet->addTool2(count); break;
        case 4: wallet->addTool3(count); break;
        case 5: wallet->addOutTool1(count); break;
        case 6: wallet->addOutTool2(count); break;
        default: wallet->addOutTool3(count); break;
    }
}

// The scene change is handed to leaveUi as an action instead of being made here, so the caller's
// code still finishes on the present scene.
void toHub() {
    JumpScene::leaveUi(
        eng::CallFunc::create([] { eng::Director::instance().replaceScene(LevelScene::createScene()); }));
}

}  // namespace

eng::Scene* Carnival::createScene() {
    // The scene is returned even when the layer cannot be created; it is then empty, not null.
    eng::Scene* scene = eng::Scene::create();
    if (Carnival* layer = create()) scene->addChild(layer);
    return scene;
}

Carnival* Carnival::create() { return eng::make<Carnival>(); }

bool Carnival::init() {
    if (!eng::Layer::init()) return false;
    milestoneLevels = carnival::kMilestoneLevels;
    // Entering the arena drops the pointers to the other screens, so code that looks for a live
    // one does not find a screen that has been left.
    GameScene::myGameScene = nullptr;
    StartScene::mystartScene = nullptr;
    LevelScene::myLevelScene = nullptr;
    myCarnival = this;
    GameScene::g_sceneType = 1;
    JumpScene::enterUi(this);
    AudioUtils::playGameMusic();
    // The order matters: initUi reads the maxLevel and stageIndex that initData sets.
    initData();
    initUi();
    return true;
}

Carnival::~Carnival() {
    // A newer arena layer may have taken the pointer before this one is destroyed, so it is
    // cleared only when it still points here.
    if (myCarnival == this) myCarnival = nullptr;
}

void Carnival::resetSharedState() {
    myCarnival = nullptr;
    g_curLevel = 0;
    m_playNext = false;
}

int Carnival::stageIndexFor(int max, bool freshWin, int pendingIndex) {
    for (int i = 0; i < carnival::kMilestones; ++i) {
        const int milestone = carnival::kMilestoneLevels[static_cast<std::size_t>(i)];
        // max is the next level to play, so a milestone just won reads one above it. With max 4, a
        // fresh win gives index 0 (milestone 3), to show the prize just earned; without one, 4
        // exceeds 3 and index 1 (milestone 7) is returned. A pending index counts for its own
        // milestone only, while freshWin counts for whichever one matches.
        if (max <= milestone || ((freshWin || pendingIndex == i) && max == milestone + 1)) return i;
    }
    return 0;
}

bool Carnival::freshWinOf(int index) const {
    // The stored mark is the index + 1, so its 0 for "none" matches no index.
    return m_playNext || settings::get(carnival::kPrizePending) == index + 1;
}

void Carnival::initData() {
    maxLevel = DataManager::getInstance()->getMaxLv(carnival::kArenaTrack);
    // The - 1 turns the stored mark back into an index; with nothing pending it becomes -1, which
    // equals no milestone's index.
    stageIndex = stageIndexFor(maxLevel, m_playNext, settings::get(carnival::kPrizePending) - 1);
}

void Carnival::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    panel = root ? root->getChildByName("bg") : nullptr;
    // Everything after this point, fitToWindow and the prize steps included, uses panel without a
    // test of its own. The early return is what keeps them from being reached without one.
    if (!panel) {
        eng::log("Carnival: %s has no panel bg; the arena screen is empty", kLayout);
        return;
    }
    backButton = panel->getChildByName<eng::ui::Button>("Button_1");
    playButton = panel->getChildByName<eng::ui::Button>("Button_2");
    jarBase = panel->getChildByName("dizuo");
    bar = panel->getChildByName<eng::ui::LoadingBar>("LoadingBar_1");
    coinIcon = panel->getChildByName("coin");
    itemIcon = panel->getChildByName("daoju");
    if (playButton) levelLabel = playButton->getChildByName<eng::ui::TextBMFont>("BitmapFontLabel_1");

    levelpopup::onTap(backButton, [this] { tapBack(); });
    levelpopup::onTap(playButton, [this] { tapPlay(); });
    setLevelLabel(maxLevel);

    if (eng::Node* glass = jarBase ? jarBase->getChildByName("boliqiu") : nullptr) {
        // The layout's picture only marks the place: it is hidden and the skeleton is put at its
        // position. Without skeleton data jar stays null, and the later steps test for that.
        glass->setVisible(false);
        if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kJarSkeleton)) {
            jar = eng::SkeletonAnimation::createWithData(data);
            jar->setName(kJarName);
            jarBase->addChild(jar);
            jar->setAnchorPoint({0.5f, 0.5f});
            jar->setPosition(glass->getPosition());
            jar->setAnimation(0, "animation", true);
            jar->setMix("animation", "animation2", kJarMixSeconds);
            jar->setMix("animation1", "animation2", kJarMixSeconds);
        }
    }

    const int target = milestoneLevels[static_cast<std::size_t>(stageIndex)];
    showProgress(target);
    showPrize(carnival::milestonePrize(stageIndex), false);

    // Both tests are needed, because m_playNext is set by ordinary wins too. After winning level
    // 5, max is 6 and the target 7, so 5 == 7 fails and no prize runs; after winning level 7, max
    // is 8 and 7 == 7 starts it.
    if (freshWinOf(stageIndex) && maxLevel - 1 == target) {
        m_playNext = false;
        // Raised before the delay, so play and back are already held off while the jar has yet to
        // move. armSkip releases it.
        guard::raise(this);
        // Shows the level just won for the length of the prize; the bounce in afterSkip changes it
        // to the next one.
        setLevelLabel(maxLevel - 1);
        runAction(eng::Sequence::create(eng::DelayTime::create(kPrizeDelaySeconds),
                                        eng::CallFunc::create([this] { getReward(); })));
    }
    fitToWindow();
}

void Carnival::setLevelLabel(int level) {
    if (!levelLabel) return;
    char text[32];
    std::snprintf(text, sizeof text, "l     %d", level);
    levelLabel->setString(text);
}

void Carnival::showProgress(int target) {
    if (!bar) return;
    // maxLevel - 1 is the number of levels won. With maxLevel 5 and target 7 the bar stands at
    // about 57 percent and the text reads "4/7". The casts come before the division, as an integer
    // division would give 0 until the target is reached.
    bar->setPercent(static_cast<float>(maxLevel - 1) / static_cast<float>(target) * 100.0f);
    if (eng::ui::Text* text = childText(bar)) text->setString(std::to_string(maxLevel - 1) + "/" + std::to_string(target));
}

void Carnival::showPrize(const carnival::RewardRecord& record, bool sparkle) {
    for (int i = 0; i < carnival::kRewardKinds; ++i) {
        const int count = record[static_cast<std::size_t>(i)];
        if (count < 1) continue;
        // Coins have an icon of their own and all other kinds share the second one, so if a record
        // holds several of those, the last one walked is shown.
        eng::Node* icon = i == carnival::kCoinKind ? coinIcon : itemIcon;
        if (!icon) continue;
        levelpopup::setPicture(icon, carnival::kRewardKindTable[static_cast<std::size_t>(i)].picture);
        if (eng::ui::Text* text = childText(icon)) text->setString("x" + std::to_string(count));
        if (!sparkle) continue;
        if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kSparkle)) {
            const eng::Size size = icon->getContentSize();
            burst->setPosition(size.width / 2, size.height / 2);
            burst->setAutoRemoveOnFinish(true);
            icon->addChild(burst);
        }
    }
}

void Carnival::fitToWindow() {
    const float w = eng::Director::instance().getVisibleSize().width;
    eng::Node* background = panel->getChildByName("background");
    if (w < kDesignWidth) {
        // The background is enlarged by the inverse of the root's shrink, so the two cancel out
        // and it still fills the window.
        if (background) background->setScale(kDesignWidth / w);
        if (root) root->setScale(w / kDesignWidth);
        // Shrinking the root leaves a gap above and below the design height; d is half of that gap
        // in unshrunk panel units. For w = 600 the scale is 0.833, the lost height 213.3, in panel
        // units 256, and d is 128. The title and back button go up by it, the lower pieces down.
        const float d = (1 - w / kDesignWidth) * kDesignHeight * kDesignWidth / w * 0.5f;
        for (const char* name : {"biaoti", "Button_1"})
            if (eng::Node* n = panel->getChildByName(name)) n->setPositionY(n->getPositionY() + d);
        for (const char* name : {"diban", "Button_2"})
            if (eng::Node* n = panel->getChildByName(name)) n->setPositionY(n->getPositionY() - d);
    } else if (background) {
        background->setScale(w / kDesignWidth);
    }
}

void Carnival::tapPlay() {
    if (LevelScene::rewarding) return;
    // Publishes the level for the screens that play it. The win flag is dropped at the same time,
    // so one left from an earlier win cannot count for this attempt.
    g_curLevel = maxLevel;
    m_playNext = false;
    if (PlayLayer* start = PlayLayer::create()) addChild(start, hub::kPopupZOrder, hub::kLevelStartTag);
}

void Carnival::tapBack() {
    if (LevelScene::rewarding) return;
    // Keeps a second tap from starting another departure while the first is under way.
    if (backButton) backButton->setTouchEnabled(false);
    close();
}

void Carnival::close() { toHub(); }

void Carnival::getReward() {
    if (!panel) {
        guard::release(this);
        return;
    }
    // Stays off through the whole prize, also while the guard is down for the skip tap; afterSkip
    // turns it on again.
    if (playButton) playButton->setTouchEnabled(false);
    if (jar) jar->setAnimation(0, "animation2", true);

    const eng::Size window = eng::Director::instance().getVisibleSize();
    const eng::Size bg = panel->getContentSize();
    prompt = eng::Label::createWithTTF(kPromptText, kFont, kPromptFontSize);
    if (prompt) {
        prompt->enableOutline(kOutline, kPromptOutline);
        prompt->setName(kPromptName);
        prompt->setPosition(bg.width * 0.5f, window.height / 5);
        // The pulse runs from now on but stays unseen until armSkip shows the prompt, when a tap
        // begins to count.
        prompt->setVisible(false);
        prompt->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(kPromptPulseSeconds, 1.1f), eng::FadeIn::create(kPromptFadeSeconds)),
            eng::Spawn::create(eng::ScaleTo::create(kPromptPulseSeconds, 1.0f),
                               eng::FadeTo::create(kPromptFadeSeconds, kPromptDimOpacity)))));
        panel->addChild(prompt, kZPrompt);
    }

    overlay = levelpopup::dimLayout(255);
    overlay->setName(kOverlayName);
    // Twice the window in each direction, centred on the panel, so it still covers the edges when
    // the root is scaled down. It starts fully transparent and is dimmed in revealPrize.
    overlay->setContentSize({window.width * 2, window.height * 2});
    overlay->setAnchorPoint({0.5f, 0.5f});
    overlay->setPosition(bg.width / 2, bg.height / 2);
    overlay->setOpacity(0);
    overlay->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack(sender, type);
        // The listener is attached from the start, but skip ignores taps until armSkip has
        // released the guard.
        if (type == eng::TouchEventType::Ended) skip();
    });
    panel->addChild(overlay, kZOverlay);

    runAction(eng::Sequence::create(eng::DelayTime::create(kBallDelaySeconds),
                                    eng::CallFunc::create([this] { flyBall(); })));
}

void Carnival::flyBall() {
    if (jar) jar->setAnimation(0, "animation", true);
    const std::string picture = "hard/qiu" + std::to_string(std::rand() % 3 + 1) + ".png";
    ball = eng::Sprite::create(picture);
    // The bare node is needed because the rest of the chain hangs on the ball's actions: without a
    // node to run them, revealPrize would not be called and the prize not granted.
    if (!ball) ball = eng::Node::create();
    ball->setName(kBallName);
    ball->setPosition(kBallStart);
    ball->setScale(0);
    panel->addChild(ball);
    const eng::Node* outlet = panel->getChildByName("chukou");
    const eng::Vec2 out = outlet ? outlet->getPosition() : kBallStart;
    const eng::Size bg = panel->getContentSize();
    // The steps last 0.5 + 0.5 + 1.0 + 0.3 = 2.3 seconds. The jump ends 100 above the panel's
    // centre, and revealPrize reads that position from the ball to place the items.
    ball->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateBy::create(kBallOutSeconds, kBallTurnDegrees),
                           eng::ScaleTo::create(kBallOutSeconds, 1.0f), eng::MoveTo::create(kBallOutSeconds, out)),
        eng::DelayTime::create(kBallWaitSeconds),
        eng::Spawn::create(eng::JumpTo::create(kBallJumpSeconds, {bg.width * 0.5f, bg.height * 0.5f + kBallLandAbove},
                                               kBallJumpHeight, 1),
                           eng::ScaleTo::create(kBallJumpSeconds, kBallLandScale)),
        eng::Spawn::create(eng::ScaleTo::create(kBallBurstSeconds, kBallBurstScale),
                           eng::FadeTo::create(kBallBurstSeconds, kBallBurstOpacity)),
        eng::CallFunc::create([this] { revealPrize(); })));
}

void Carnival::revealPrize() {
    if (overlay) overlay->runAction(eng::FadeTo::create(kDimSeconds, kDimOpacity));
    ball->runAction(eng::FadeOut::create(kDimSeconds));
    const eng::Vec2 landed = ball->getPosition();
    const carnival::RewardRecord record = carnival::milestonePrize(stageIndex);
    // Counts the kinds to be shown before any item is made, since the loop below must know which
    // one is last. Coins and one tool give last = 1 and prizeItems = 2; an empty record leaves -1
    // and 0.
    int last = -1;
    for (int i = 0; i < carnival::kRewardKinds; ++i)
        if (record[static_cast<std::size_t>(i)] > 0) ++last;
    prizeItems = last + 1;
    int n = 0;
    for (int i = 0; i < carnival::kRewardKinds; ++i) {
        const int count = record[static_cast<std::size_t>(i)];
        if (count <= 0) continue;
        grant(i, count);
        AudioUtils::playSound(kPrizeSound);
        eng::Node* item = eng::Sprite::create(carnival::kRewardKindTable[static_cast<std::size_t>(i)].picture);
        if (!item) item = eng::Node::create();
        const eng::Size size = item->getContentSize();
        if (eng::Label* amount = eng::Label::createWithTTF("x" + std::to_string(count), kFont, kItemFontSize)) {
            amount->enableOutline(kOutline, kItemOutline);
            amount->setPosition(size.width * 0.5f, 0);
            item->addChild(amount);
        }
        if (eng::Armature* glow = eng::Armature::create(kGlowArmature)) {
            glow->playByIndex(0, true);
            glow->setAnchorPoint({0.5f, 0.5f});
            glow->setPosition(size.width / 2, size.height / 2);
            glow->setScale(kGlowStartScale);
            glow->setOpacity(255);
            glow->runAction(eng::Sequence::create(eng::ScaleTo::create(kGlowGrowSeconds, 1.0f),
                                                  eng::DelayTime::create(kGlowHoldSeconds),
                                                  eng::FadeOut::create(kGlowFadeSeconds)));
            item->addChild(glow, -1);
        }
        // Two items land 100 to the left and 100 to the right of the ball's position.
        item->setPosition(landed.x - kItemSpacing / 2 + kItemSpacing * static_cast<float>(n), landed.y);
        item->setScale(kItemStartScale);
        item->setCascadeOpacityEnabled(true);
        // The names reward_0, reward_1 and so on are how skip finds the items again, so they must
        // be numbered without gaps up to prizeItems.
        panel->addChild(item, kZItem, kItemName + std::to_string(n));
        // The items all run the same 1.3 second sequence, so only the last one arms the skip;
        // otherwise armSkip would run once for each item.
        const bool arms = n == last;
        item->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kItemPeakSeconds, kItemPeakScale), eng::ScaleTo::create(kItemSettleSeconds, 1.0f),
            eng::DelayTime::create(kItemHoldSeconds), eng::CallFunc::create([this, arms] {
                if (arms) armSkip();
            })));
        ++n;
    }
    // One save for all the kinds, and before the mark is cleared: in the other order, a run ended
    // between the two would lose the prize.
    if (last >= 0) PropSystem::getInstance()->SaveData();
    // The prize is in the save file: from here on it is no longer pending.
    settings::set(carnival::kPrizePending, 0);
    // Written out at once, because a mark that outlived the saved prize would start the sequence
    // again when the arena is next opened.
    eng::SettingsStore::instance().flush();
    if (last < 0) armSkip();
}

void Carnival::armSkip() {
    // The ball has faded out by now, but its node is still in the panel. Clearing the pointer
    // keeps a later call from touching the removed node.
    if (ball) {
        ball->removeFromParent();
        ball = nullptr;
    }
    guard::release(this);
    if (prompt) prompt->setVisible(true);
}

void Carnival::skip() {
    // A null overlay means a skip is already running, so a second tap does nothing.
    if (LevelScene::rewarding || !overlay) return;
    // Raised again for the fade and the button's bounce, so play and back wait until the next
    // prize is in place.
    guard::raise(this);
    for (int n = 0; n < prizeItems; ++n)
        if (eng::Node* item = panel->getChildByName(kItemName + std::to_string(n))) item->removeFromParent();
    if (prompt) {
        prompt->removeFromParent();
        prompt = nullptr;
    }
    eng::ui::Layout* fading = overlay;
    // The member is cleared first and the fade goes on through the local pointer. afterSkip runs
    // before RemoveSelf, so the overlay's node still exists during that call.
    overlay = nullptr;
    fading->setTouchEnabled(false);
    fading->runAction(eng::Sequence::create(eng::FadeOut::create(kSkipFadeSeconds),
                                            eng::CallFunc::create([this] { afterSkip(); }), eng::RemoveSelf::create()));
}

void Carnival::afterSkip() {
    // After level 50 is won maxLevel is 51 and stageIndex is 7, the last milestone, so stageIndex
    // + 1 below would run past the end of the tables. Leaving here keeps that index in range.
    if (maxLevel > carnival::kLevels) {
        guard::release(this);
        toHub();
        return;
    }
    // stageIndex itself stays on the milestone just won; only the display moves on to the next
    // one.
    showPrize(carnival::milestonePrize(stageIndex + 1), true);
    showProgress(milestoneLevels[static_cast<std::size_t>(stageIndex + 1)]);
    if (!playButton) {
        guard::release(this);
        return;
    }
    // Squash, then the burst and the new level number at the flattest moment, a stretch, five
    // wobbles and a return to normal size: 1.3 seconds in all.
    std::vector<eng::FiniteTimeAction*> bounce = {
        eng::ScaleTo::create(kBounceStepSeconds, 1.0f, 0.6f), eng::CallFunc::create([this] {
            // The hub registers the burst the first time it shows a new level; the arena may come first.
            eng::ArmatureRegistry& armatures = eng::ArmatureRegistry::instance();
            const std::string files = kButtonBurstFiles;
            if (!armatures.find(kButtonBurst))
                armatures.addFiles(files + "0.png", files + "0.plist", files + ".ExportJson");
            if (eng::Armature* burst = eng::Armature::create(kButtonBurst)) {
                const eng::Size size = playButton->getContentSize();
                burst->setPosition(size.width / 2, size.height / 2);
                burst->playByIndex(0);
                playButton->addChild(burst);
            }
            setLevelLabel(maxLevel);
        }),
        eng::ScaleTo::create(kBounceStepSeconds, 1.0f, 1.1f)};
    for (int i = 0; i < kBounceWobbles; ++i) {
        bounce.push_back(eng::ScaleTo::create(kBounceStepSeconds, 0.99f, 1.01f));
        bounce.push_back(eng::ScaleTo::create(kBounceStepSeconds, 1.01f, 0.99f));
    }
    bounce.push_back(eng::ScaleTo::create(kBounceStepSeconds, 1.0f, 1.0f));
    // Last in the list, so the guard and the play button are given back only when the button is at
    // rest.
    bounce.push_back(eng::CallFunc::create([this] {
        guard::release(this);
        playButton->setTouchEnabled(true);
    }));
    playButton->runAction(eng::Sequence::create(bounce));
}
