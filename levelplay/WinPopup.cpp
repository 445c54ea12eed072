/*
 * Supplies the steps from which a win popup is put together: the opening, the score text, the
 * bonus button, the video request and the grants. openPopup has to run first, since it finds the
 * panel and buttons that the other methods test for null. It also draws the coin amount and the
 * tool number once, so the badge and the grant use the same draw. wireBonusButton must precede
 * loopBonus, which needs the skeleton, and bonusKind must be set before addBonusBadge.
 */
#include "levelplay/WinPopup.h"

#include "app/AudioUtils.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"

using namespace levelplay;

namespace {
constexpr const char* kPanelName = "bg_win";
constexpr const char* kBonusPictureName = "sp_jinbi";
constexpr const char* kEmptyBox = "kongxiangzi";
constexpr const char* kPrizeSound = "music/get_prop.mp3";
}  // namespace

bool WinPopup::openPopup() {
    if (!BaseLayer::init()) return false;
    if (dimLayer) dimLayer->setOpacity(kWinDimOpacity);
    AudioUtils::playWinMusic();
    coinAmount = levelpopup::drawBonusCoins();
    toolNumber = levelpopup::drawBonusTool();
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    timeline = layout.timeline;
    levelpopup::playFrames(timeline, kWinOpenFrom, kWinOpenTo);
    panel = root ? root->getChildByName(kPanelName) : nullptr;
    // Logs a layout that loaded without its panel. In either case the popup still opens, with its
    // panel and buttons left null.
    if (root && !panel) eng::log("%s: %s has no %s", kindName(), kLayout, kPanelName);
    if (panel) {
        // The order counts among the panel's own children, which lifts the particles over siblings
        // with a lower one.
        if (eng::Node* sparkle = panel->getChildByName("Particle_5")) sparkle->setLocalZOrder(kZPopup);
        closeButton = panel->getChildByName<eng::ui::Button>("Button_x");
        nextButton = panel->getChildByName<eng::ui::Button>("Button_next");
        bonusButton = panel->getChildByName<eng::ui::Button>("Button_5");
    }
    return true;
}

void WinPopup::showScore(int score) {
    if (!panel) return;
    if (eng::Node* box = panel->getChildByName("score"))
        if (auto* text = box->getChildByName<eng::ui::Text>("Text_1_0")) text->setString(std::to_string(score));
}

void WinPopup::wireBonusButton(std::function<void()> tap) {
    eng::log(" %s::hasVideo", kindName());
    if (!bonusButton) return;
    levelpopup::onTap(bonusButton, std::move(tap));
    bonusButton->setContentSize(kBonusButtonSize);
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData("winbtn")) {
        bonusSkeleton = eng::SkeletonAnimation::createWithData(data);
        bonusSkeleton->setPosition(kBonusSkeletonPos);
        bonusButton->addChild(bonusSkeleton);
    }
}

void WinPopup::loopBonus(const char* animation) {
    // Track 0 holds one animation at a time, so a new call replaces the loop that is running;
    // emptyBonusBox relies on this.
    if (bonusSkeleton) bonusSkeleton->setAnimation(0, animation, true);
}

void WinPopup::addBonusBadge() {
    if (!bonusButton) return;
    // The coin picture is named after the amount, so an amount of 20 needs "win/20.png", and a new
    // amount in the draw needs its own picture. A tool bonus shows the same picture whichever tool
    // was drawn.
    const std::string picture = bonusKind == kBonusCoins ? "win/" + std::to_string(coinAmount) + ".png" : "win/1.png";
    if (eng::Sprite* badge = eng::Sprite::create(picture)) {
        badge->setPosition(kBonusPicturePos);
        // emptyBonusBox finds the badge again by this name.
        badge->setName(kBonusPictureName);
        bonusButton->addChild(badge, 1);
    }
}

void WinPopup::askBonusVideo(const char* clickEvent, const char* clickUserEvent) {
    SDKUtil* sdk = SDKUtil::getInstance();
    // The click events go out only when a video can be played; otherwise the tap just brings the
    // loading message.
    if (sdk->hasVideo()) {
        sdk->FirebaselogEvent(clickEvent, "", "", "");
        sdk->addUserEvent("bonus", clickUserEvent);
        sdk->playVideo(this, nullptr, kWinBonusVideo);
        return;
    }
    levelpopup::showLoadingMessage(tipHolder, panel, levelpopup::centreX(panel), bonusButton);
}

void WinPopup::emptyBonusBox() {
    loopBonus(kEmptyBox);
    if (bonusButton)
        if (eng::Node* badge = bonusButton->getChildByName(kBonusPictureName)) badge->setVisible(false);
}

void WinPopup::addBonusTool() {
    PropSystem* wallet = PropSystem::getInstance();
    // Any number other than 1 and 2 adds the third tool.
    if (toolNumber == 1) wallet->addTool1(1);
    else if (toolNumber == 2) wallet->addTool2(1);
    else wallet->addTool3(1);
}

void WinPopup::grantCoinsAtCentre(bool withSound, std::function<void()> done) {
    if (withSound) AudioUtils::playSound(kPrizeSound);
    // Paid before the show starts, so the coins do not depend on the animation reaching its end.
    PropSystem::getInstance()->coin = MyUtils::saturatingAdd(PropSystem::getInstance()->coin, coinAmount);
    eng::Size visible = eng::Director::instance().getVisibleSize();
    eng::Vec2 centre{visible.width / 2, visible.height / 2};
    // After the hold, the burst starts and the picture shrinks and removes itself. The burst is
    // given this popup rather than the picture, so it can go on after the picture has gone.
    eng::Node* coins = levelpopup::centredPrize(
        this, "level/jinbi.png", "x" + std::to_string(coinAmount), kZBonusPrize, kWinPrizeHoldSeconds,
        {eng::DelayTime::create(kCoinHoldSeconds), eng::CallFunc::create([this, centre, done] {
             AudioUtils::playcoinSound("music/fly_coin.mp3");
             levelpopup::coinBurst(this, centre, done);
         }),
         eng::EaseBackIn::create(eng::ScaleTo::create(kCoinEndSeconds, kCoinEndScale)), eng::RemoveSelf::create()});
    // With no picture the burst is not started either, so done has to run here; in WinLayer it is
    // what releases the guard.
    if (!coins) done();
}
