/*
 * Settles a lost level, then offers the hub, a retry for a life, or a retry with free boosters
 * after a video, while the player picks boosters for the next try. init() keeps a fixed order: the
 * loss, the cleared booster flags, the widgets, the slots, then the hook after the UI. A slot can
 * be tapped by its own button or through a touch listener on the panel, and both end in tapSlot().
 * Choices are held twice, in selected[] for display and in LevelScene::g_bringBoots for the next
 * level. Each way out passes beginLeaving() and then switchTo().
 */
#include "levelplay/LoseLayer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/GameScene.h"
#include "app/JumpScene.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "arena/Carnival.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/LifeLayer.h"
#include "levelplay/PropLayer.h"

using namespace levelplay;

namespace {

constexpr const char* kPanelName = "bg_1";

// The function pointer is called inside the callback, so the next scene is built when JumpScene
// runs the change, not when the tap is handled.
void switchTo(eng::Scene* (*createScene)()) {
    JumpScene::leaveUi(eng::CallFunc::create([createScene] { eng::Director::instance().replaceScene(createScene()); }));
}

}  // namespace

// The count goes from 3 to 2, from 1 to 0, and from 0 stays at 0, so callers need no check of
// their own to keep it from turning negative.
void LoseLayer::spendLife() {
    const int lives = settings::get(settings::kLife);
    settings::set(settings::kLife, std::max(0, lives - 1));
    eng::log("LoseLayer: lives %d -> %d", lives, std::max(0, lives - 1));
}

bool LoseLayer::livesCounted() { return LifeSystem::getInstance()->isTimeOne; }

LoseLayer* LoseLayer::create() { return eng::make<LoseLayer>(); }

// The hooks and flavour() are virtual and are called from here rather than from the constructor,
// so a derived popup's overrides are reached.
bool LoseLayer::init() {
    if (!BaseLayer::init()) return false;
    setCascadeOpacityEnabled(true);
    levelpopup::observeVideo(this, kRetryVideo, [this] { videoResult(); });
    settleBeforeUi();
    // The flags are static and outlive the level, so an earlier choice would still count. They are
    // cleared together with selected[], which initTool() resets, so both start out equal.
    std::fill(std::begin(LevelScene::g_bringBoots), std::end(LevelScene::g_bringBoots), false);
    tipHolder = nullptr;
    closing = false;
    AudioUtils::playLoseMusic();
    initUi();
    initTool();
    settleAfterUi();
    return true;
}

// The struct is static, so the returned reference stays valid for as long as a caller needs it.
// close() keeps it until its animation ends, so an override must also return something that lives
// that long.
const LoseLayer::Flavour& LoseLayer::flavour() const {
    static constexpr Flavour kRegular{"lose_retry_ad_click", "game_lose_retry_click", nullptr,
                                      "lose_retry_ad_get",   "game_lose_retry_get",   "fail_close",
                                      &LevelScene::createScene};
    return kRegular;
}

// This life is separate from the one retry() takes. With 3 lives the loss leaves 2 and a retry
// leaves 1; with 1 life the loss leaves 0 and retry() opens the lives popup instead.
void LoseLayer::settleBeforeUi() {
    if (!livesCounted() || GameScene::g_sceneType != 0) return;
    spendLife();
    settings::set(settings::kLianshengLevel, 0);
    settings::set(settings::kLianshengNowLevel, 0);
    SDKUtil::getInstance()->dataPoint("LoseLevel_Tap");
    if (!settings::get(settings::kIsRankModel)) SDKUtil::getInstance()->failLevel(LevelScene::curLevel);
}

// The video observer was registered for this object, so it has to go before the object does.
LoseLayer::~LoseLayer() { eng::NotificationCenter::instance().removeAll(this); }

// Both early returns leave panel null. initTool() then resets its choices, reads the counts and
// stops, so the widgets below are used only when the panel was found.
void LoseLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return;
    root = layout.root;
    timeline = layout.timeline;
    MyUtils::popLayer(root);
    levelpopup::playFrames(timeline, kLoseOpenFrom, kLoseOpenTo);
    panel = root->getChildByName(kPanelName);
    if (!panel) {
        eng::log("LoseLayer: %s has no %s", kLayout, kPanelName);
        return;
    }
    closeButton = panel->getChildByName<eng::ui::Button>("Button_2");
    retryButton = panel->getChildByName<eng::ui::Button>("Button_1");
    videoButton = panel->getChildByName<eng::ui::Button>("Button_1_0");
    levelpopup::onTap(closeButton, BaseLayer::TouchCallBack, [this] { close(); });
    levelpopup::onTap(retryButton, BaseLayer::TouchCallBack, [this] { retry(); });
    levelpopup::onTap(videoButton, MyUtils::TouchCallBack2, [this] { videoRetry(); });

    if (videoButton) {
        levelpopup::dressFreeBoosters(videoButton);
        // Each round ends at scale 1 and angle 0, and the steps go to absolute values, so the
        // endless repeat does not drift.
        videoButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(kWobbleScaleSeconds, kWobbleScale), eng::RotateTo::create(kWobbleTurnSeconds, 3.0f),
            eng::RotateTo::create(kWobbleTurnSeconds, -2.0f), eng::RotateTo::create(kWobbleTurnSeconds, 0.0f),
            eng::ScaleTo::create(kWobbleScaleSeconds, 1.0f), eng::DelayTime::create(kWobbleRestSeconds))));
    }
    // Must follow the button lookups, because the champion skin also changes retryButton.
    dressPanel();
    requestInterstitial();
}

// The arena is tested before champion mode, so its skin and level number win if both are on. The
// title starts as the regular one and is replaced in either branch, then written once at the end.
void LoseLayer::dressPanel() {
    const bool champion = settings::get(settings::kIsRankModel);
    std::string title = levelpopup::levelTitle(LevelScene::curLevel);
    if (GameScene::g_sceneType == 1) {
        levelpopup::setPicture(panel, "hard/play/diban.png");
        levelpopup::setPicture(panel->getChildByName("dachao_14"), "hard/play/dachao.png");
        if (eng::Node* frame = panel->getChildByName("tankuang1")) {
            levelpopup::setPicture(frame, "hard/play/kuang11.png");
            levelpopup::setPicture(frame->getChildByName("dachao_13"), "hard/play/dikuang.png");
        }
        title = levelpopup::levelTitle(Carnival::g_curLevel);
    } else if (champion) {
        levelpopup::setPicture(panel, "main/kuang/bg4.png");
        levelpopup::setPicture(panel->getChildByName("tankuang1"), "main/kuang/tankuang2.png");
        if (retryButton) {
            levelpopup::setPicture(retryButton->getChildByName("play_2"), "champion/Retry.png");
            retryButton->loadTextures("champion/anniu.png", "champion/anniu.png");
        }
        // The rank comes from the stored progress of the champion track, not from curLevel.
        title = levelpopup::rankTitle(DataManager::getInstance()->getMaxLv(kChampionTrack));
    }
    if (auto* text = panel->getChildByName<eng::ui::Text>("Text_2_0")) text->setString(title);
}

// The threshold level itself counts: the request is made from kLoseInterstitialFromLevel upwards.
void LoseLayer::requestInterstitial() {
    if (LevelScene::curLevel >= kLoseInterstitialFromLevel) {
        SDKUtil::getInstance()->addInterstitialEvent(kLevelLostInterstitial);
        SDKUtil::getInstance()->FirebaselogEvent("sreen_ad_lose", "", "", "");
    }
}

// The index is not checked here, so a caller must rule out the -1 of slotAt() first.
bool LoseLayer::slotUnlocked(int index) const { return settings::get(kOutToolGrade[index]); }

// Works in two passes: the first finds the widgets of each slot and writes its count, the second
// adapts the look to lock and stock and wires the button. The touch listener comes last and needs
// a panel, since its handlers use it unchecked.
void LoseLayer::initTool() {
    std::fill(std::begin(selected), std::end(selected), false);
    levelpopup::readBoosterCounts(boosterCounts);
    if (!panel) return;
    for (int i = 0; i < kSlots; ++i) {
        slotBackground[i] = panel->getChildByName(kSlotBases[i]);
        slotButton[i] = panel->getChildByName<eng::ui::Button>(kSlotButtons[i]);
        slotMark[i] = panel->getChildByName(kSlotMarks[i]);
        slotCount[i] = panel->getChildByName<eng::ui::Text>(kSlotCounts[i]);
        // The mark has two uses, the picture of an empty slot and the tick of a chosen one, so it
        // starts hidden until one of them applies.
        if (slotMark[i]) slotMark[i]->setVisible(false);
        if (slotCount[i]) slotCount[i]->setString(std::to_string(boosterCounts[i]));
    }
    for (int i = 0; i < kSlots; ++i) {
        if (!slotUnlocked(i)) {
            levelpopup::setPicture(slotBackground[i], kLockedSlotPicture);
            for (eng::Node* n : {static_cast<eng::Node*>(slotButton[i]), slotMark[i], static_cast<eng::Node*>(slotCount[i])})
                if (n) n->setVisible(false);
            levelpopup::addLockLabel(slotBackground[i], i);
        }
        if (boosterCounts[i] == 0) {
            if (slotCount[i]) slotCount[i]->setVisible(false);
            if (slotMark[i]) {
                slotMark[i]->setVisible(true);
                levelpopup::setPicture(slotMark[i], kEmptySlotPicture);
            }
        } else if (slotCount[i] && boosterCounts[i] >= 100) {
            // Hundreds are tested before tens because 120 would pass both tests. A count of 7
            // keeps its width, 12 gets the scale for tens and 120 the one for hundreds.
            slotCount[i]->setScaleX(kCountScaleHundreds);
        } else if (slotCount[i] && boosterCounts[i] >= 10) {
            slotCount[i]->setScaleX(kCountScaleTens);
        }
        levelpopup::onTap(slotButton[i], BaseLayer::TouchCallBack2, [this, i] { tapSlot(i, true); });
    }

    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this](const eng::Touch& touch) {
        // The slot widgets are children of the panel, so their bounding boxes are in its space and
        // the touch has to be converted before the comparison.
        touchedSlot = slotAt(panel->convertToNodeSpace(touch.location));
        if (touchedSlot < 0 || !slotUnlocked(touchedSlot)) {
            touchedSlot = -1;
            return false;
        }
        AudioUtils::playClickSound();
        if (slotButton[touchedSlot]) slotButton[touchedSlot]->setScale(kSlotPressScale);
        return true;
    };
    listener->onEnded = [this](const eng::Touch& touch) {
        for (eng::ui::Button* button : slotButton)
            if (button) button->setScale(1.0f);
        // The claim is copied and cleared before anything is acted on, so no claim is left over
        // for a later touch.
        int claimed = touchedSlot;
        touchedSlot = -1;
        if (claimed >= 0 && slotAt(panel->convertToNodeSpace(touch.location)) == claimed) tapSlot(claimed, false);
    };
    // A cancelled touch undoes the press like a release does, but never taps the slot.
    listener->onCancelled = [this](const eng::Touch&) {
        for (eng::ui::Button* button : slotButton)
            if (button) button->setScale(1.0f);
        touchedSlot = -1;
    };
    eng::Director::instance().getEventDispatcher().addListener(listener, panel);
}

// Background and mark both count as the slot, and visibility is not looked at. If boxes overlap,
// the lower index wins. A point outside them gives -1.
int LoseLayer::slotAt(const eng::Vec2& point) const {
    for (int i = 0; i < kSlots; ++i)
        for (eng::Node* n : {slotBackground[i], slotMark[i]})
            if (n && n->getBoundingBox().containsPoint(point)) return i;
    return -1;
}

// An empty slot leads to the shop, a stocked one flips its choice. Nothing is taken from the stock
// here.
void LoseLayer::tapSlot(int index, bool fromButton) {
    if (leaving) return;
    if (boosterCounts[index] < 1) {
        eng::log("tan kuang!!");
        openShop(index, fromButton);
        return;
    }
    showSelected(index, !selected[index]);
}

// The one place that changes a choice after initTool(), so selected[], the static flag and the
// pictures stay in step. Mark and count replace each other: choosing hides the number, dropping
// the choice brings it back.
void LoseLayer::showSelected(int index, bool on) {
    selected[index] = on;
    if (slotCount[index]) slotCount[index]->setVisible(!on);
    if (slotMark[index]) {
        slotMark[index]->setVisible(on);
        if (on) levelpopup::setPicture(slotMark[index], kChosenSlotPicture);
    }
    levelpopup::setPicture(slotBackground[index], on ? kChosenSlotBase : kPlainSlotBase);
    LevelScene::g_bringBoots[index] = on;
}

// A button tap puts the shop on the game scene with a tag, a touch through the panel puts it on
// this popup without one. If there is no game scene the popup takes both.
void LoseLayer::openShop(int index, bool fromButton) {
    PropLayer* shop = PropLayer::create();
    if (!shop) return;
    eng::Node* parent = fromButton ? static_cast<eng::Node*>(GameScene::myGameScene) : this;
    if (!parent) parent = this;
    if (fromButton && parent != this) parent->addChild(shop, kZShop, kShopTag);
    else addChild(shop, kZShop);
    // The shop may outlive the popup, so the shared flag is read before this is touched.
    shop->setTools(index, [this, here = levelpopup::onScreen(this)](int bought) {
        if (*here) buyToolCallback(bought);
    });
}

// The bought booster is chosen at once. If an empty slot now holds 3, "3" is written and then
// hidden by the tick, and it appears when the player drops the choice.
void LoseLayer::buyToolCallback(int index) {
    eng::log("buy tool success : %d", index);
    if (index < 0 || index >= kSlots) return;
    levelpopup::readBoosterCounts(boosterCounts);
    if (slotCount[index]) {
        slotCount[index]->setString(std::to_string(boosterCounts[index]));
        slotCount[index]->setVisible(true);
    }
    if (slotMark[index]) slotMark[index]->setVisible(false);
    if (slotButton[index])
        slotButton[index]->runAction(eng::Sequence::create(eng::ScaleTo::create(kBoughtPulseSeconds, kBoughtPulseScale),
                                                           eng::ScaleTo::create(kBoughtPulseSeconds, 1.0f)));
    showSelected(index, true);
}

// The flag is never cleared again, so call this only when the scene change is certain. Calling it
// earlier would leave a popup whose buttons and slots are dead.
bool LoseLayer::beginLeaving() {
    if (leaving) return false;
    leaving = true;
    levelpopup::disable({closeButton, retryButton, videoButton});
    return true;
}

// The life check comes before beginLeaving(), so the popup still works once the lives popup is
// gone. While lives are not counted the retry costs nothing and is not reported.
void LoseLayer::retry() {
    if (leaving) return;
    if (livesCounted() && settings::get(settings::kLife) < 1) {
        openLives();
        return;
    }
    beginLeaving();
    if (!livesCounted()) {
        switchTo(&GameScene::createScene);
        return;
    }
    spendLife();
    switchTo(&GameScene::createScene);
    SDKUtil::getInstance()->addUserEvent("bonus", "fail_retry");
}

void LoseLayer::openLives() {
    eng::Node* parent = GameScene::myGameScene ? static_cast<eng::Node*>(GameScene::myGameScene) : this;
    if (LifeLayer* lives = LifeLayer::create()) parent->addChild(lives, kZShop);
}

// The video pays for boosters, not for a life, so an empty life count is turned away before the
// video is asked for. The popup does not start to leave here, since the player may not finish the
// video; videoResult() does that.
void LoseLayer::videoRetry() {
    if (leaving) return;
    SDKUtil* sdk = SDKUtil::getInstance();
    if (!sdk->hasVideo()) {
        levelpopup::showLoadingMessage(tipHolder, panel, kMessageX, videoButton);
        return;
    }
    if (livesCounted() && settings::get(settings::kLife) < 1) {
        openLives();
        return;
    }
    const Flavour& f = flavour();
    sdk->addUserEvent("bonus", f.retryClickUserEvent);
    sdk->FirebaselogEvent(f.retryClickEvent, "", "", "");
    sdk->playVideo(this, nullptr, kRetryVideo);
    // The regular flavour has null here, so this report is made only for a flavour that names the
    // event.
    if (f.retryShowEvent && livesCounted() && sdk->hasVideo()) {
        sdk->addUserEvent("bonus", f.retryShowEvent);
        sdk->FirebaselogEvent(f.retryShowEvent, "", "", "");
    }
}

void LoseLayer::videoResult(eng::Object*) {
    if (SDKUtil::getInstance()->videoType == kRetryVideo) videoResult();
}

// beginLeaving() makes a repeated answer, or one that comes after another way out was taken, do
// nothing. A life is spent here as in a plain retry.
void LoseLayer::videoResult() {
    if (!beginLeaving()) return;
    if (livesCounted()) spendLife();
    switchTo(&GameScene::createScene);
    // This flag is static, so it lasts through the change of scene.
    LevelScene::freeBoots = 1;
    SDKUtil::getInstance()->addUserEvent("bonus", flavour().retryGetUserEvent);
    SDKUtil::getInstance()->FirebaselogEvent(flavour().retryGetEvent, "", "", "");
}

void LoseLayer::close() {
    if (closing || !beginLeaving()) return;
    closing = true;
    const Flavour& f = flavour();
    // The hub is opened, and the closing reported, when the closing frames have played. Capturing
    // f by reference relies on flavour() returning a static struct.
    levelpopup::playClosing(timeline, kLoseCloseFrom, kLoseCloseTo, [&f] {
        switchTo(f.closeTo);
        SDKUtil::getInstance()->addUserEvent("bonus", f.closeEvent);
    });
}
