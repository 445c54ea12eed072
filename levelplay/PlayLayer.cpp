/*
 * Shows the level about to be played, with its targets and booster slots, and starts it by the
 * play button or after a video that grants free boosters. init() reads the level number of the
 * current track first, because the title, the booster unlocks and the map file depend on it. A
 * slot tap ends in tapSlot(), which flips the choice in LevelScene::g_bringBoots or opens the
 * shop. When a booster falls due, a short guided tour runs: unlockTool(), gradeTip(), a slot tap,
 * gradeTip2(), then play. The leaving and closing flags exclude each other, so the popup goes
 * either into the level or back to the scene below.
 */
#include "levelplay/PlayLayer.h"

#include <algorithm>
#include <iterator>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/animate.h"
#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/tmx_map.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelDisplay.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PropLayer.h"

using namespace levelplay;

namespace {

constexpr const char* kPanelName = "bg_1";
constexpr const char* kMedalSkeleton = "jiangpai";
constexpr int kOpenFrom = 0, kOpenTo = 55;
constexpr int kCloseFrom = 70, kCloseTo = 90;
constexpr int kPopupZ = 500;
constexpr int kLivesTag = 10002;
constexpr int kArenaTrack = 1;
constexpr int kArenaLevels = 50;
// From this streak on the medal keeps its top animation.
constexpr int kStreakTopMedal = 3;
constexpr float kMedalScale = 0.8f;
constexpr float kMedalRotation = 15.0f;
constexpr float kIconY = 545.0f;
constexpr float kTargetGap = 120.0f;
constexpr int kZTarget = 52;
constexpr float kIconFontSize = 20.0f;
const eng::Color4B kTargetOutline{165, 42, 42, 255};
constexpr int kTargetOutlineWidth = 3;
constexpr float kTargetRoom = 78.0f;  // an icon is shown as if it were this many points at its longer side
constexpr float kTargetCountScale = 1.2f;
constexpr float kTargetPopScale = 1.3f;
constexpr float kTargetRestScale = 1.2f;
constexpr float kTargetFirstDelay = 0.2f, kTargetNextDelay = 0.1f, kTargetStepSeconds = 0.1f;

constexpr const char* kTipNode = "grade_node";
constexpr const char* kTipClip = "grade_clip";
constexpr const char* kTipRing = "grade_cicle";
constexpr const char* kTipHand = "grade_hand";
constexpr int kZBoosterDim = 1200, kZBoosterShow = 1221;
constexpr float kBoosterDimSeconds = 1.6f, kBoosterFadeSeconds = 0.2f, kBoosterHoldSeconds = 1.5f;
const eng::Color4B kUnlockCountOutline{31, 76, 192, 255};
constexpr float kTipWidth = 720.0f;
constexpr int kZTipNode = 110, kZTipDim = 100, kZTipRing = 200, kZTipHand = 100;
constexpr float kTipShrinkSeconds = 0.5f, kTipFadeSeconds = 0.2f;

bool livesCounted() { return LifeSystem::getInstance()->isTimeOne; }
bool arena() { return GameScene::g_sceneType == 1; }
// This setting is separate from the scene type, so both can hold at once. Wherever they compete
// below, the arena wins.
bool champion() { return settings::get(settings::kIsRankModel); }

// The tip's tapping hand, named so that the next slot tap takes it away.
void addTapHand(eng::Node* parent, const eng::Vec2& at, int z) {
    eng::Sprite* hand = eng::Sprite::create(kHandFrames[0]);
    if (!hand) return;
    hand->setName(kTipHand);
    hand->setPosition(at);
    parent->addChild(hand, z);
    // If the frames cannot be made, the hand still stands there as a still picture.
    if (eng::Animate* frames = eng::Animate::create(kHandFrames, kGradeHandFrameSeconds, true))
        hand->runAction(
            eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(kGradeHandWait), frames)));
}

// The popup's hold of the hub's guard goes with the scene it leaves.
void startLevel() {
    JumpScene::leaveUi(eng::CallFunc::create([] { eng::Director::instance().replaceScene(GameScene::createScene()); }));
}

}  // namespace

PlayLayer* PlayLayer::create() { return eng::make<PlayLayer>(); }

// The booster flags are cleared before initTool() draws the slots as not chosen, and initTarget()
// follows initUi() because it hangs its icons on the panel.
bool PlayLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("PlayLayer");  // scripts reach its widgets by the popup's name
    tipHolder = nullptr;
    DataManager* data = DataManager::getInstance();
    levelNumber = data->getMaxLv(arena() ? kArenaTrack : champion() ? kChampionTrack : kRegularTrack);
    std::fill(std::begin(LevelScene::g_bringBoots), std::end(LevelScene::g_bringBoots), false);
    initUi();
    initTarget();
    SDKUtil::getInstance()->addUserEvent("bonus", "play_show");
    levelpopup::observeVideo(this, kFreeBoostersVideo, [this] { videoResult(); });
    return true;
}

PlayLayer::~PlayLayer() { eng::NotificationCenter::instance().removeAll(this); }

// Once off the scene the popup hears no video answer. init() alone registers the observer, so a
// popup taken off and put back would not hear one either.
void PlayLayer::onExit() {
    eng::NotificationCenter::instance().removeAll(this);
    BaseLayer::onExit();
}

std::string PlayLayer::targetPicture(int code) { return targetIconPicture(code); }

// Finds the widgets, skins them for the mode and ends with initTool(). If the layout or the panel
// is absent it stops early, initTool() is not reached, and initTarget() stops at its own panel
// check.
void PlayLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return;
    root = layout.root;
    timeline = layout.timeline;
    MyUtils::popLayer(root);
    levelpopup::playFrames(timeline, kOpenFrom, kOpenTo);
    panel = root->getChildByName(kPanelName);
    if (!panel) {
        eng::log("PlayLayer: %s has no %s", kLayout, kPanelName);
        return;
    }
    playButton = panel->getChildByName<eng::ui::Button>("Button_1");
    closeButton = panel->getChildByName<eng::ui::Button>("Button_2");
    // Here "Button_1_0" is only the picture of the offer and Button_3 takes the tap, unlike in the
    // lose popup, where "Button_1_0" is the video button itself.
    offerArt = panel->getChildByName("Button_1_0");
    videoButton = panel->getChildByName<eng::ui::Button>("Button_3");
    levelpopup::onTap(playButton, BaseLayer::TouchCallBack, [this] { play(); });
    levelpopup::onTap(closeButton, BaseLayer::TouchCallBack, [this] {
        // While the flag is set the tap is dropped and the button stays on, so a later tap can
        // still close the popup.
        if (LevelScene::rewarding) return;
        if (closeButton) closeButton->setTouchEnabled(false);
        close();
    });
    levelpopup::onTap(videoButton, BaseLayer::TouchCallBack, [this] { playVideo(); });

    const int streak = settings::get(settings::kLianshengLevel);
    if (playButton && streak >= 1 && !arena())
        if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData(kMedalSkeleton)) {
            // The medal sits on the play button's top right corner.
            eng::SkeletonAnimation* medal = eng::SkeletonAnimation::createWithData(data);
            medal->setName(kMedalSkeleton);
            eng::Size size = playButton->getContentSize();
            medal->setPosition(size.width, size.height);
            medal->setScale(kMedalScale);
            medal->setRotation(kMedalRotation);
            // The animations count down as the streak grows: a streak of 1 plays animation3, 2
            // plays animation2, and 3 or more plays animation1.
            medal->setAnimation(
                0, streak >= kStreakTopMedal ? "animation1" : levelpopup::numbered("animation%d", 4 - streak), true);
            playButton->addChild(medal);
        }

    if (offerArt) {
        levelpopup::dressFreeBoosters(offerArt);
    }

    if (arena()) {
        levelpopup::setPicture(panel, "hard/play/diban.png");
        levelpopup::setPicture(panel->getChildByName("dachao_6"), "hard/play/dachao.png");
        levelpopup::setPicture(videoButton, "hard/play/kuang11.png");
        levelpopup::setPicture(panel->getChildByName("lan_1_7"), "hard/play/dikuang.png");
    } else if (champion()) {
        levelpopup::setPicture(panel, "main/kuang/bg4.png");
        levelpopup::setPicture(videoButton, "main/kuang/tankuang2.png");
        if (playButton) {
            levelpopup::setPicture(playButton->getChildByName("play_2"), "champion/play.png");
            playButton->loadTextures("champion/anniu.png", "champion/anniu.png");
        }
    }
    // Once every arena level is won the track reads one past the last, and the last is played.
    const int named = arena() ? std::clamp(levelNumber, 1, kArenaLevels) : levelNumber;
    if (auto* title = panel->getChildByName<eng::ui::Text>("Text_2_0"))
        title->setString(levelpopup::numbered(champion() && !arena() ? "Rank %d" : "Level %d", named));
    // Comes last because an unlock inside it switches off the three buttons found above.
    initTool();
}

void PlayLayer::readCounts() { levelpopup::readBoosterCounts(boosterCount); }

// First finds the widgets, then sets each slot's look, then looks for a booster to unlock, and
// last adds the touch listener. The unlock has to follow the second loop, which draws the slot as
// still locked; the show in unlockTool() opens it later.
void PlayLayer::initTool() {
    std::fill(std::begin(boosterChosen), std::end(boosterChosen), false);
    readCounts();
    if (!panel) return;
    for (int i = 0; i < kSlots; ++i) {
        slotBase[i] = panel->getChildByName(kSlotBases[i]);
        boosterButton[i] = panel->getChildByName<eng::ui::Button>(kSlotButtons[i]);
        plusMark[i] = panel->getChildByName(kSlotMarks[i]);
        countText[i] = panel->getChildByName<eng::ui::Text>(kSlotCounts[i]);
        if (plusMark[i]) plusMark[i]->setVisible(false);
        if (countText[i]) countText[i]->setString(std::to_string(boosterCount[i]));
    }
    for (int i = 0; i < kSlots; ++i) {
        // Done before the lock test, so that a locked slot can hide the mark again.
        if (boosterCount[i] == 0 && plusMark[i]) plusMark[i]->setVisible(true);
        if (!settings::get(kOutToolGrade[i])) {
            levelpopup::setPicture(slotBase[i], kLockedSlotPicture);
            for (eng::Node* n : {static_cast<eng::Node*>(boosterButton[i]), plusMark[i], static_cast<eng::Node*>(countText[i])})
                if (n) n->setVisible(false);
            levelpopup::addLockLabel(slotBase[i], i);
        }
        if (boosterCount[i] == 0) {
            if (countText[i]) countText[i]->setVisible(false);
            levelpopup::setPicture(plusMark[i], kEmptySlotPicture);
        } else if (countText[i] && boosterCount[i] >= 100) {
            // The larger bound is tested first, because 120 is also at least 10.
            countText[i]->setScaleX(kCountScaleHundreds);
        } else if (countText[i] && boosterCount[i] >= 10) {
            countText[i]->setScaleX(kCountScaleTens);
        }
        // Locked slots are wired too, since unlockTool() brings this same button into view.
        levelpopup::onTap(boosterButton[i], BaseLayer::TouchCallBack2, [this, i] { tapSlot(i, true); });
    }

    // Picks at most one slot, the first one still locked whose level has been reached. If two are
    // due, the second waits for the next time the popup is opened.
    int unlock = -1;
    if (levelNumber > kBoosterUnlockLevels[0] - 1) {
        if (!settings::get(kOutToolGrade[0])) unlock = 0;
        else if (levelNumber >= kBoosterUnlockLevels[1] && !settings::get(kOutToolGrade[1])) unlock = 1;
        else if (levelNumber >= kBoosterUnlockLevels[1] && levelNumber >= kBoosterUnlockLevels[2] &&
                 !settings::get(kOutToolGrade[2]))
            unlock = 2;
    }
    if (unlock >= 0) {
        // The buttons stay off during the show and the first tip. The slot tap that takes the
        // tip's hand away switches them on again in tapSlot().
        levelpopup::disable({closeButton, playButton, videoButton});
        unlockTool(unlock);
        // Recorded at once, not at the end of the show, so the three gift boosters are not handed
        // out again when the popup is next opened.
        settings::set(kOutToolGrade[unlock], true);
    }

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const eng::Touch& touch) {
        touchedSlot = slotAt(panel->convertToNodeSpace(touch.location));
        // The setting is read at each touch, so a slot unlocked a moment ago answers without being
        // wired again.
        if (touchedSlot < 0 || !settings::get(kOutToolGrade[touchedSlot])) {
            touchedSlot = -1;
            return false;
        }
        AudioUtils::playClickSound();
        if (boosterButton[touchedSlot]) boosterButton[touchedSlot]->setScale(kSlotPressScale);
        return true;
    };
    // Shared by release and cancel: it resets the button scales, clears the claim and hands back
    // the slot that was claimed, or -1.
    auto release = [this] {
        for (eng::ui::Button* button : boosterButton)
            if (button) button->setScale(1.0f);
        const int claimed = touchedSlot;
        touchedSlot = -1;
        return claimed;
    };
    listener->onEnded = [this, release](const eng::Touch& touch) {
        const int claimed = release();
        // The finger must come up on the slot where it went down; sliding off it drops the tap.
        if (claimed >= 0 && slotAt(panel->convertToNodeSpace(touch.location)) == claimed) tapSlot(claimed, false);
    };
    listener->onCancelled = [release](const eng::Touch&) { release(); };
    eng::Director::instance().getEventDispatcher().addListener(listener, panel);
}

// The plus mark extends the slot's touch area, even while it is hidden. Returns -1 for a point
// outside the slots.
int PlayLayer::slotAt(const eng::Vec2& point) const {
    for (int i = 0; i < kSlots; ++i)
        for (eng::Node* n : {slotBase[i], plusMark[i]})
            if (n && n->getBoundingBox().containsPoint(point)) return i;
    return -1;
}

// Also moves the unlock tour forward. The first slot tap removes the hand, switches the buttons on
// and replaces the first tip with the second, then carries on as a normal tap, so the new booster
// is chosen by that same touch.
void PlayLayer::tapSlot(int slot, bool fromButton) {
    if (leaving || closing) return;
    // The hand hangs on the panel, not on the tip node, so it has to be removed separately.
    if (panel && panel->getChildByName(kTipHand)) {
        panel->removeChildByName(kTipHand);
        for (eng::ui::Button* button : {playButton, closeButton, videoButton})
            if (button) button->setTouchEnabled(true);
    }
    if (getChildByName(kTipNode)) {
        removeChildByName(kTipNode);
        gradeTip2();
    }
    if (boosterCount[slot] < 1) {
        eng::log("tan kuang!!");
        openShop(slot, fromButton);
        return;
    }
    showChosen(slot, !boosterChosen[slot]);
}

// Updates the popup's own choice, the static flag for the level and the pictures together; setting
// one alone would let the screen and the level disagree. The tick takes the place of the number.
void PlayLayer::showChosen(int slot, bool on) {
    boosterChosen[slot] = on;
    LevelScene::g_bringBoots[slot] = on;
    if (countText[slot]) countText[slot]->setVisible(!on);
    if (plusMark[slot]) {
        plusMark[slot]->setVisible(on);
        if (on) levelpopup::setPicture(plusMark[slot], kChosenSlotPicture);
    }
    levelpopup::setPicture(slotBase[slot], on ? kChosenSlotBase : kPlainSlotBase);
}

// The callback is set before the shop is added. The hub takes the shop whichever way the slot was
// tapped, the arena takes it only for a button tap, and otherwise it goes on this popup.
void PlayLayer::openShop(int slot, bool fromButton) {
    PropLayer* shop = PropLayer::create();
    if (!shop) return;
    // The shop can hang on another node and outlive this popup, so the flag is checked before the
    // member call.
    shop->setTools(slot, [this, here = levelpopup::onScreen(this)](int bought) {
        if (*here) buyToolCallback(bought);
    });
    if (LevelScene::myLevelScene) {
        LevelScene::propshow = true;
        LevelScene::myLevelScene->addChild(shop, kPopupZ, kShopTag);
    } else if (fromButton && Carnival::myCarnival) {
        Carnival::myCarnival->addChild(shop, kPopupZ, kShopTag);
    } else {
        addChild(shop, kPopupZ);
    }
}

void PlayLayer::buyToolCallback(int slot) {
    eng::log("buy tool success : %d", slot);
    // The index comes from another popup, and it is used on four arrays below.
    if (slot < 0 || slot >= kSlots) return;
    readCounts();
    if (countText[slot]) {
        countText[slot]->setString(std::to_string(boosterCount[slot]));
        countText[slot]->setVisible(true);
    }
    if (plusMark[slot]) plusMark[slot]->setVisible(false);
    boosterChosen[slot] = !boosterChosen[slot];
    if (!boosterChosen[slot]) return;
    showChosen(slot, true);
    if (boosterButton[slot])
        boosterButton[slot]->runAction(eng::Sequence::create(eng::ScaleTo::create(kBoughtPulseSeconds, kBoughtPulseScale),
                                                             eng::ScaleTo::create(kBoughtPulseSeconds, 1.0f)));
}

// Grants three boosters and saves them before the show starts, so the gift does not depend on the
// animation reaching its end. The guard raised here is released by gradeTip2() or by play().
void PlayLayer::unlockTool(int slot) {
    PropSystem* wallet = PropSystem::getInstance();
    if (slot == 0) wallet->addOutTool1(3);
    else if (slot == 1) wallet->addOutTool2(3);
    else wallet->addOutTool3(3);
    // Read again after the gift, because the show's callback prints boosterCount and would
    // otherwise give the old number.
    readCounts();
    wallet->SaveData();
    AudioUtils::playSound("music/daoju_1.mp3");
    guard::raise(this);

    // The show hangs on the running scene rather than on the popup, so the dimming covers what
    // lies around the popup as well.
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) return;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Vec2 centre{visible.width / 2, visible.height / 2};
    eng::ui::Layout* dim = levelpopup::dimLayout(100);
    dim->setScale(2.0f);
    scene->addChild(dim, kZBoosterDim);
    // The dimming ends after 1.6 + 0.2 = 1.8 seconds. The booster takes 0.2 + 0.1 + 1.5 = 1.8
    // seconds to reach its callback, so the slot opens just as the screen is bright again.
    dim->runAction(eng::Sequence::create(eng::DelayTime::create(kBoosterDimSeconds),
                                         eng::FadeOut::create(kBoosterFadeSeconds), eng::RemoveSelf::create()));
    levelpopup::prizeShow(scene, centre, kZBoosterShow, kBoosterHoldSeconds);

    const std::string picture = levelpopup::numbered("play/out_tool%d.png", slot + 1);
    eng::Sprite* booster = eng::Sprite::create(picture);
    if (!booster) return;
    booster->setPosition(centre);
    booster->setCascadeOpacityEnabled(true);
    eng::Label* amount = eng::Label::createWithTTF("x3", kFont, kUnlockCountFontSize);
    amount->enableOutline(kUnlockCountOutline, 2);
    amount->setPosition(booster->getContentSize().width / 2, 0);
    booster->addChild(amount, kZUnlockCount);
    scene->addChild(booster, kZBoosterShow);
    eng::ui::Button* button = boosterButton[slot];
    booster->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.2f, 1.45f), eng::ScaleTo::create(0.1f, 1.25f), eng::DelayTime::create(kBoosterHoldSeconds),
        eng::CallFunc::create([this, here = levelpopup::onScreen(this), slot, button, picture, amount] {
            // The booster stands on the scene, so it may outlive a popup taken away meanwhile.
            if (!*here) return;
            // Until here the slot has kept the locked look from initTool(). Now the base, button,
            // number and lock label change together.
            levelpopup::setPicture(slotBase[slot], kPlainSlotBase);
            if (button) {
                button->setVisible(true);
                button->setTouchEnabled(true);
                button->setScale(1.0f);
                button->loadTextures(picture, picture);
                if (eng::Sprite* art = eng::Sprite::create(picture)) {
                    button->setContentSize(art->getContentSize());
                    button->setPositionY(button->getPositionY() - 5.0f);
                }
            }
            if (countText[slot]) {
                countText[slot]->setString(std::to_string(boosterCount[slot]));
                countText[slot]->setVisible(true);
            }
            if (plusMark[slot]) plusMark[slot]->setVisible(false);
            if (slotBase[slot])
                if (eng::Node* lock = slotBase[slot]->getChildByName(kLockLabelName)) lock->setVisible(false);
            // The label goes at once, while the booster itself fades out in the next step.
            amount->removeFromParent();
            AudioUtils::playSound("music/daoju_2.mp3");
            gradeTip(slot);
        }),
        eng::FadeOut::create(kBoosterFadeSeconds), eng::RemoveSelf::create()));
}

// Darkens the screen except for a hole over the new slot and puts a tapping hand beside it. The
// dark layer, hole and ring shrink into place for half a second, and tipReady stays false until
// they have.
void PlayLayer::gradeTip(int slot) {
    tipReady = false;
    if (!panel || !slotBase[slot]) return;
    // Turns the slot's place in the panel into the layout root's space, counting from the panel's
    // lower left corner with the panel's position at its middle. With a 600 by 800 panel at (360,
    // 640) and a slot at (100, 200), p is (160, 440).
    const eng::Vec2 p = panel->getPosition() - eng::Vec2{panel->getContentSize().width / 2, panel->getContentSize().height / 2} +
                        slotBase[slot]->getPosition();
    const float width = eng::Director::instance().getVisibleSize().width;
    eng::Node* tip = eng::Node::create();
    tip->setName(kTipNode);
    // p is in the layout root's space, whose origin the tip node stands on.
    if (root) tip->setPosition(convertToNodeSpace(root->convertToWorldSpace({0.0f, 0.0f})));
    // The final scale of hole and ring. At 720 points or wider it is 2; at 540 the node is scaled
    // by 0.75 and v becomes 1.5.
    float v = 2.0f;
    if (width < kTipWidth) {
        tip->setScale(width / kTipWidth);
        v = width * 2 / kTipWidth;
    }
    addChild(tip, kZTipNode);

    eng::ColorLayer* dark = eng::ColorLayer::create({0, 0, 0, 0});
    eng::Sprite* stencil = eng::Sprite::create("grade/fang.png");
    // The hole needs both the dark layer and the stencil picture. Without them the tip goes on
    // with the ring and the hand alone.
    eng::ClippingNode* clip = dark && stencil ? eng::ClippingNode::create(stencil) : nullptr;
    if (clip) {
        dark->setScale(2.0f);
        // At a width of 540 this gives x = -180 and y = 0.25 * -1280 = -320.
        if (width < kTipWidth) dark->setPosition(width - kTipWidth, (1 - width / kTipWidth) * -1280.0f);
        dark->runAction(eng::FadeTo::create(kTipFadeSeconds, 150));
        // Inverted, the clip draws the dark layer outside the stencil's shape, which leaves the
        // slot bright.
        clip->setInverted(true);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(dark);
        clip->setName(kTipClip);
        stencil->setPosition(p);
        // The hole starts at six times its final size and closes in on the slot, from 12 to 2 at
        // full width.
        stencil->setScale(6 * v);
        stencil->runAction(eng::ScaleTo::create(kTipShrinkSeconds, v));
        tip->addChild(clip, kZTipDim);
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->setSwallowTouches(true);
        // The stencil is not a child: it stands in the clipping node's space.
        listener->onBegan = [this, listener, stencil, clip](const eng::Touch& touch) {
            // While the hole is still shrinking each touch is swallowed. Afterwards a touch inside
            // it is let through to the slot below, and one outside is still held back.
            if (!tipReady) return true;
            if (stencil->getBoundingBox().containsPoint(clip->convertToNodeSpace(touch.location)))
                listener->setSwallowTouches(false);
            return true;
        };
        eng::Director::instance().getEventDispatcher().addListener(listener, dark);
    }
    eng::Node* ringNode = eng::Node::create();
    ringNode->setName(kTipRing);
    tip->addChild(ringNode, kZTipRing);
    if (eng::Sprite* ring = eng::Sprite::create("grade/circle3.png")) {
        ring->setPosition(p);
        ring->setOpacity(0);
        ring->setScale(6 * v);
        ringNode->addChild(ring);
        // The ring shrinks in the same time as the stencil, so its end also marks the moment the
        // hole has its final size.
        ring->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeTo::create(kTipFadeSeconds, 150), eng::ScaleTo::create(kTipShrinkSeconds, v)),
            eng::CallFunc::create([this] { tipReady = true; })));
    } else {
        // With no ring there is no animation to wait for, and without this line the tip would
        // never let a touch through.
        tipReady = true;
    }
    // Added to the panel under kTipHand, where tapSlot() looks for it to know that the tip is
    // still up.
    addTapHand(panel, {slotBase[slot]->getPositionX() + 30, slotBase[slot]->getPositionY() - 30}, kZTipHand);
}

// The second step of the tour leads to the play button. The guard is released first, before the
// panel check, so it is not kept when there is nothing to draw on.
void PlayLayer::gradeTip2() {
    guard::release(this);
    if (!panel) return;
    eng::ColorLayer* dark = eng::ColorLayer::create({0, 0, 0, 0});
    if (dark) {
        dark->setScale(2.0f);
        dark->setName(kTipClip);
        dark->runAction(eng::FadeTo::create(kTipFadeSeconds, 160));
        panel->addChild(dark, kZTipDim);
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->setSwallowTouches(true);
        // Claims and swallows each touch that reaches the dark layer, which keeps the widgets
        // under it out of play. The layer stays until the popup goes.
        listener->onBegan = [](const eng::Touch&) { return true; };
        eng::Director::instance().getEventDispatcher().addListener(listener, dark);
    }
    if (!playButton) return;
    // One step above the dark layer, so the play button stays bright and can be tapped.
    playButton->setLocalZOrder(kZTipDim + 1);
    addTapHand(playButton, {260, 30}, 120);
}

// An empty name means that there is no map to show, which happens in the arena once the level
// number has passed the last one. initTarget() then shows no icons.
std::string PlayLayer::levelFile() const {
    if (arena())
        return levelNumber > kArenaLevels ? "" : levelpopup::numbered("jiannianhua/map/map%d.tmx", levelNumber);
    if (champion()) {
        // Wraps the rank around the stage table and keeps the index in range even for a rank below
        // 1. With 10 stages, rank 1 gives 0, rank 11 gives 0 again, and rank 0 gives 9, where a
        // single % would give -1.
        const int entry = ((levelNumber - 1) % LevelScene::kChampionStages + LevelScene::kChampionStages) %
                          LevelScene::kChampionStages;
        return levelpopup::numbered("map/map%d.tmx", LevelScene::maxstage[entry]);
    }
    return levelpopup::numbered("map/map%d.tmx", levelNumber);
}

// Reads the goals from the level's map file and sets one icon with its number for each. Without a
// map the popup still works, just without icons.
void PlayLayer::initTarget() {
    targetCount = 0;
    const std::string file = levelFile();
    if (file.empty() || !panel) return;
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(file);
    if (!map) {
        eng::log("PlayLayer: cannot read %s, no targets shown", file.c_str());
        return;
    }
    const std::string condition = map->getProperty("condition");
    const int listed = MyUtils::getTargetNum(condition.c_str());
    if (listed > kMaxTargets) eng::log("PlayLayer: %s lists %d targets, showing %d", file.c_str(), listed, kMaxTargets);
    // At most kMaxTargets entries are asked for, the size of the array. The full number listed in
    // the map is used for the log alone.
    targetCount = MyUtils::getTarget(condition.c_str(), targets, kMaxTargets);
    const float centre = panel->getContentSize().width / 2;
    for (int i = 0; i < targetCount; ++i) {
        const std::string picture = targetPicture(targets[i].type);
        eng::Sprite* icon = picture.empty() ? nullptr : eng::Sprite::create(picture);
        if (!icon) {
            eng::log("PlayLayer: no icon for target %d", targets[i].type);
            // The place of a skipped icon stays empty, because the spacing goes by the target's
            // index.
            continue;
        }
        icon->setName("target_" + std::to_string(i));
        // Centres the row: two icons stand 60 points left and right of the middle, three stand at
        // -120, 0 and +120.
        icon->setPosition(centre - kTargetGap / 2 * (targetCount - 1) + kTargetGap * i, kIconY);
        icon->setCascadeOpacityEnabled(true);
        panel->addChild(icon, kZTarget);
        eng::Size size = icon->getContentSize();
        // Brings pictures of different sizes to one size: a longer side of 156 gives k = 0.5. The
        // 1.0 in the list keeps an empty picture from causing a division by zero.
        const float k = kTargetRoom / std::max({size.width, size.height, 1.0f});
        eng::Label* count = eng::Label::createWithTTF(std::to_string(targets[i].count), kFont, kIconFontSize);
        count->enableOutline(kTargetOutline, kTargetOutlineWidth);
        // The label inherits the icon's scale, so dividing by k cancels it. At rest the number
        // stands at 1.2 / k * 1.2 * k = 1.44, whatever the size of the picture.
        count->setScale(kTargetCountScale / k);
        count->setPosition(size.width - 10, 8);
        icon->addChild(count);
        icon->setScale(0.0f);
        // The icons pop up one after another, the first after 0.2 seconds, the second after 0.3
        // and the third after 0.4, each growing past its final size and settling back.
        icon->runAction(eng::Sequence::create(eng::DelayTime::create(kTargetFirstDelay + kTargetNextDelay * i),
                                              eng::ScaleTo::create(kTargetStepSeconds, kTargetPopScale * k),
                                              eng::ScaleTo::create(kTargetStepSeconds, kTargetRestScale * k)));
    }
}

// With no life left the popup closes instead of starting the level, and close() then opens the
// lives popup. The leaving flag must still be false on that path, because close() does nothing
// once it is set.
void PlayLayer::play() {
    if (leaving || closing) return;
    guard::release(this);
    SDKUtil::getInstance()->addUserEvent("bonus", "play_play");
    levelpopup::disable({playButton, videoButton});
    if (livesCounted() && settings::get(settings::kLife) <= 0) {
        LevelScene::propshow = false;
        close();
        return;
    }
    leaving = true;
    JumpScene::leaveUi(eng::CallFunc::create([] { eng::Director::instance().replaceScene(GameScene::createScene()); }));
}

// Checks in order that a video is ready and that a life is there, so nobody watches a video for a
// level that cannot be started. It does not set leaving; the popup stays usable until
// videoResult() runs.
void PlayLayer::playVideo() {
    if (leaving || closing) return;
    SDKUtil* sdk = SDKUtil::getInstance();
    const int lives = settings::get(settings::kLife);
    if (!sdk->hasVideo()) {
        levelpopup::showLoadingMessage(tipHolder, panel, kMessageX, videoButton);
        return;
    }
    if (livesCounted() && lives < 1) {
        LevelScene::propshow = false;
        close();
        return;
    }
    sdk->addUserEvent("bonus", arena() ? "arena_pre_lv_ad_click" : "pre_lv_ad_click");
    sdk->FirebaselogEvent(arena() ? "arena_pre_tool_click" : "game_pre_tool_click", "", "", "");
    sdk->playVideo(this, nullptr, kFreeBoostersVideo);
}

// The type test lets the answer to some other video pass by without starting the level.
void PlayLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kFreeBoostersVideo) videoResult();
}

// Does nothing if the popup is already on its way out, so a second answer or one that arrives
// during the closing frames cannot start the level again.
void PlayLayer::videoResult() {
    if (leaving || closing) return;
    leaving = true;
    startLevel();
    LevelScene::freeBoots = 1;
    levelpopup::disable({playButton, videoButton});
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", arena() ? "arena_pre_lv_ad_get" : "pre_lv_ad_get");
    sdk->FirebaselogEvent(arena() ? "arena_pre_tool_get" : "game_pre_tool_get", "", "", "");
}

// The life count is taken at the tap and decides what follows the animation: with one life or more
// the popup just goes, with none the lives popup takes its place. That holds for the close button
// as well as for play() and playVideo().
void PlayLayer::close() {
    if (closing || leaving) return;
    closing = true;
    const int lives = settings::get(settings::kLife);
    // Held for the closing frames only, and released in the callback before the popup is removed.
    guard::raise(this);
    levelpopup::playClosing(timeline, kCloseFrom, kCloseTo, [this, lives] {
        guard::release(this);
        // Removal may end the popup's life, so the steps after it use the captured count and
        // static pointers, not its members.
        removeFromParent();
        if (lives >= 1) return;
        if (LevelScene::myLevelScene) {
            // Set for the hub alone; the arena gets the same popup without the flag.
            LevelScene::propshow = true;
            if (LifeLayer* popup = LifeLayer::create()) LevelScene::myLevelScene->addChild(popup, kPopupZ, kLivesTag);
        } else if (Carnival::myCarnival) {
            if (LifeLayer* popup = LifeLayer::create()) Carnival::myCarnival->addChild(popup, kPopupZ, kLivesTag);
        }
    });
}
