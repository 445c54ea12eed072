/*
 * Runs the pet page: a locked picture below the opening level, otherwise the room with the pet,
 * the feeding and the rewards. init makes that choice; on a locked page bg stays null, and
 * videoResult and updata return early. Feeding goes from tapFeed through flyLoBo, which shows the
 * carrots, to setIntimacy, which books them, and on to getcoin when a level is reached. With no
 * carrots tapFeed asks for a video, and videoResult leads back into the same path. The scheduled
 * updata redraws the carrot count, badge and red dots from the stored data.
 */
#include "rewards/PetLayer.h"

#include <algorithm>
#include <string>

#include "app/AudioUtils.h"
#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/particle.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/HubEffects.h"
#include "hub/HubKeys.h"
#include "hub/HubPopups.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "hub/MainLayer.h"
#include "levelplay/LevelPopups.h"
#include "rewards/FloatingTip.h"
#include "rewards/HatLayer.h"

namespace {

constexpr const char* kLockBackground = "shop/bg.png";
constexpr const char* kLockPicture = "pet/unlock.png";
constexpr float kLockBackgroundScale = 2.0f;
constexpr float kLockBackgroundY = 1160.0f;
constexpr float kTipScale = 0.3f;
constexpr float kTipY = 30.0f;
constexpr float kPetDrop = 150.0f;  // below the layout's static picture
constexpr float kMixSeconds = 0.1f;
constexpr const char* kCarrotPicture = "pet/luobo.png";
constexpr int kMaxFlyingCarrots = 20;
constexpr int kCarrotTopZ = 100;  // carrot k flies at 100 - k
constexpr double kCarrotStagger = 0.08;
constexpr double kCarrotJumpSeconds = 0.5;
constexpr float kCarrotJumpHeight = 150.0f;
constexpr double kBumpSeconds = 0.04;
constexpr float kBumpScale = 1.2f;
constexpr const char* kCarrotSound = "music/pet_carrot.mp3";
constexpr const char* kLevelBurst = "lizi/huanzhuang.plist";
constexpr float kLevelRewardDrop = 280.0f;  // below the intimacy panel
constexpr int kLevelGlowZ = 20;
constexpr float kLevelGlowHold = 0.8f;
constexpr const char* kCoinPicture = "level/jinbi.png";
constexpr int kLevelCoinZ = 200;
constexpr int kLevelCoinLabelZ = 25;
constexpr float kLevelCoinScale = 0.5f;
constexpr const char* kAmountFont = "fonts/shuzilbtn.fnt";
constexpr const char* kCoinBurstSound = "music/fly_coin.mp3";
constexpr const char* kVideoSound = "music/get_coin.mp3";
constexpr const char* kStars = "lizi/effectstar.plist";
constexpr float kStarsScale = 1.5f;
constexpr int kVideoCarrotZ = 100;
constexpr float kVideoCarrotScale = 1.2f;
constexpr double kVideoCarrotGrow = 0.5;
constexpr double kVideoCarrotHold = 0.2;
constexpr double kVideoCarrotShrink = 0.5;
constexpr float kTipRise = 150.0f;
constexpr int kTipZ = 2;
constexpr int kChestTipZ = 10;
constexpr const char* kHatSound = "music/pet_hat.mp3";
constexpr const char* kScarfSound = "music/pet_scarf.mp3";
constexpr float kHatBurstRise = 400.0f;
constexpr float kScarfBurstRise = 200.0f;
constexpr const char* kLiziName = "lizi";

void addBurst(eng::Node* parent, const char* plist, const eng::Vec2& at, int z = 0) {
    if (!parent) return;
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create(plist)) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(at);
        parent->addChild(burst, z);
    }
}

// Gives a tap to a widget that isn't a button. A null widget is ignored, so the caller can pass a
// failed dynamic_cast; the action runs on Ended alone, while MyUtils::TouchCallBack gets every
// event.
void onWidgetTap(eng::Widget* widget, std::function<void()> action) {
    if (!widget) return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack(sender, type);
        if (type == eng::TouchEventType::Ended) action();
    });
}

// Looked up on each call instead of kept, because the hub and its tabs aren't owned by this page;
// a missing link gives null.
eng::Node* hubRedDot() {
    LevelScene* hub = LevelScene::myLevelScene;
    eng::ui::Button* tab = hub ? hub->getTab(hub::kPetPage) : nullptr;
    return tab ? tab->getChildByName(LevelScene::kRedDotName) : nullptr;
}

}  // namespace

// Takes each level's span off the points until the rest no longer covers one. 35 points lose 10
// and 20, leaving 5 of 50 at level 2; exactly 10 points are level 1 with 0 of 20. Negative points
// count as 0.
PetLayer::Intimacy PetLayer::intimacyOf(int points) {
    int d = std::max(points, 0);
    for (int i = 0; i < kLevels; ++i) {
        if (d < intimacy_list[i]) return {i, d, intimacy_list[i]};
        d -= intimacy_list[i];
    }
    // From the spans' total of 8480 points on, the bar stays full at 3000 of 3000. No span is 0,
    // so setIntimacy can divide by it.
    return {kTopLevel, intimacy_list[kLevels - 1], intimacy_list[kLevels - 1]};
}

PetLayer* PetLayer::create() { return eng::make<PetLayer>(); }

bool PetLayer::init() {
    if (!eng::Layer::init()) return false;
    winSize = eng::Director::instance().getVisibleSize();
    if (DataManager::getInstance()->getMaxLv(0) >= kFirstOpenLevel) {
        // Has to precede initUi, which writes the number on the video badge. initSkin likewise
        // needs the pet that initPet makes, and initPet the bg that initUi finds.
        petVideoLeft = settings::get(settings::kTodayPetVideo);
        guideStep = 0;
        tipHolder = nullptr;
        initUi();
        initPet();
        initSkin();
        schedule([this](float dt) { updata(dt); }, "pet_tick", hub::kPageTickSeconds);
    } else {
        petLock();
    }
    // Registered on a locked page too; videoResult returns there because bg is null.
    levelpopup::observeVideo(this, kCostumeVideo, [this] { videoResult(); });
    return true;
}

PetLayer::~PetLayer() { eng::NotificationCenter::instance().removeAll(this); }

void PetLayer::petLock() {
    if (eng::Sprite* background = eng::Sprite::create(kLockBackground)) {
        background->setScale(kLockBackgroundScale);
        background->setPosition(winSize.width / 2, kLockBackgroundY);
        addChild(background);
    }
    if (eng::Sprite* lock = eng::Sprite::create(kLockPicture)) {
        lock->setPosition(winSize.width / 2, winSize.height / 2);
        addChild(lock);
    }
}

void PetLayer::initUi() {
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);  // scaled down on narrow windows
    if (!layout) return;
    root = layout.root;
    bg = root->getChildByName("bg");
    // Without bg the page ends up in the same state as a locked one: isLocked is true and updata
    // does nothing.
    if (!bg) {
        eng::log("PetLayer: %s has no \"bg\"", kLayout);
        return;
    }
    hatButton = bg->getChildByName<eng::ui::Button>("Button_hat");
    carrotButton = bg->getChildByName<eng::ui::Button>("Button_luobo");
    eng::Node* panel = bg->getChildByName("haogandu");
    if (panel) {
        chest = panel->getChildByName("baoxiang");
        if (eng::Node* heart = panel->getChildByName("haogan")) levelText = heart->getChildByName<eng::ui::Text>("Text_1");
        progressText = panel->getChildByName<eng::ui::Text>("Text_2");
        progressBar = panel->getChildByName<eng::ui::LoadingBar>("LoadingBar");
    }
    if (carrotButton) {
        carrotText = carrotButton->getChildByName<eng::ui::Text>("Text_3");
        videoBadge = carrotButton->getChildByName("btn_free");
    }
    if (videoBadge) {
        if (auto* count = videoBadge->getChildByName<eng::ui::Text>("Text")) count->setString(std::to_string(petVideoLeft));
        videoBadge->setVisible(false);
    }
    if ((annie = bg->getChildByName("annie"))) annie->setVisible(false);
    if (eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData("pettip"); data && chest) {
        tip = eng::SkeletonAnimation::createWithData(data);
        tip->setName(kTipName);
        tip->setAnimation(0, "jump", true);
        tip->setScale(kTipScale);
        tip->setPosition(chest->getContentSize().width / 2, kTipY);
        chest->addChild(tip, -1);
    }
    if (hatButton)
        if (eng::Node* dot = hatButton->getChildByName("hongdian")) dot->setVisible(false);

    levelpopup::onTap(hatButton, [this] { tapHat(); });
    levelpopup::onTap(carrotButton, [this] { tapFeed(); });
    onWidgetTap(dynamic_cast<eng::Widget*>(chest), [this] { showTip(kChestText, kChestTipZ); });

    const float w = winSize.width;
    // At width 540 this is 720 / 540 = 1.33, which offsets the shrink of the layout around it; at
    // 960 it is 960 / 720 = 1.33, which widens the picture with the window.
    const float backgroundScale = w < MyUtils::kDesignWidth ? MyUtils::kDesignWidth / w : w / MyUtils::kDesignWidth;
    for (const char* name : {"background1", "background2"})
        if (eng::Node* background = root->getChildByName(name)) background->setScale(backgroundScale);
    // Sets shownIntimacyLevel from the stored points without paying. With 35 points it becomes 2;
    // if it were left at 0, the next feeding would look like a rise from 0 and pay for a level
    // reached earlier.
    setIntimacy(0);
}

void PetLayer::initPet() {
    if (!bg) return;
    eng::Node* body = bg->getChildByName("body");
    if (body) body->setVisible(false);
    eng::SkeletonData* data = SpinAnimation::getInstance()->getSkeletonData("petskin");
    if (!data) return;
    pet = eng::SkeletonAnimation::createWithData(data);
    pet->setName(kPetName);
    pet->setAnchorPoint({0.5f, 0.5f});
    // The layout's own picture is hidden but still marks where the pet stands; without it the
    // middle of the room is used.
    const eng::Vec2 stand = body ? body->getPosition() : eng::Vec2{bg->getContentSize().width / 2, bg->getContentSize().height / 2};
    pet->setPosition(stand.x, stand.y - kPetDrop);
    pet->setAnimation(0, "idle", true);
    pet->setMix("idle", "reloading", kMixSeconds);
    bg->addChild(pet);
}

void PetLayer::initSkin() {
    if (!pet) return;
    DataManager* data = DataManager::getInstance();
    const int hat = data->getUseHat();
    const int scarf = data->getUseWei();
    // Hats and scarves share one ownership table read by getHat, where 1 means owned. setskin
    // doesn't store a costume that isn't owned, so reading the stored ids here drops a preview.
    pet->setAttachment("hat", data->getHat(hat) == 1 ? std::to_string(hat) : "");
    pet->setAttachment("ribbon", data->getHat(scarf) == 1 ? std::to_string(scarf) : "");
}

void PetLayer::setskin(int id) {
    if (!pet) return;
    pet->setAnimation(0, "reloading", false);
    pet->setMix("reloading", "idle", kMixSeconds);
    pet->addAnimation(0, "idle", true);
    DataManager* data = DataManager::getInstance();
    const bool scarf = id >= hub::kHatCostumes;
    AudioUtils::playSound(scarf ? kScarfSound : kHatSound);
    // Only an owned costume is stored and passed to the hub's character; for others the attachment
    // at the end is a preview on this pet alone.
    if (data->getHat(id) == 1) {
        if (scarf) data->setUseWei(id);
        else data->setUseHat(id);
        if (LevelScene* hub = LevelScene::myLevelScene)
            if (MainLayer* map = hub->getMapPage()) map->setMainSkin(id);
        data->saveData();
    }
    const eng::Vec2 at = pet->getPosition();
    addBurst(bg, kLevelBurst, {at.x, at.y + (scarf ? kScarfBurstRise : kHatBurstRise)});
    pet->setAttachment(scarf ? "ribbon" : "hat", std::to_string(id));
}

// For a feeding, n has to be the full carrot count, as tapFeed and videoResult pass it, because
// the carrot write below carries no amount. The state is read after the writes, so one call books
// the carrots and draws the result.
void PetLayer::setIntimacy(int n) {
    DataManager* data = DataManager::getInstance();
    if (n > 0) {
        data->setLoBo(-1, 0);
        data->setMaxIntimacy(n);
        data->saveData();
    }
    const Intimacy state = intimacyOf(data->getMaxIntimacy());
    if (progressText) progressText->setString(std::to_string(state.progress) + "/" + std::to_string(state.span));
    if (progressBar) progressBar->setPercent(100.0f * static_cast<float>(state.progress) / static_cast<float>(state.span));
    if (state.level == kTopLevel && chest) chest->setVisible(false);
    // Going from 5 to 12 points raises the level from 0 to 1 and pays getcoin(0), 200 coins.
    // shownIntimacyLevel then becomes 1, so later feedings within that level pay nothing.
    if (state.level > shownIntimacyLevel) {
        if (n > 0) {
            getcoin(state.level - 1);
            if (levelText) addBurst(levelText->getParent(), kLevelBurst, levelText->getPosition());
        }
        shownIntimacyLevel = state.level;
    }
    if (levelText) levelText->setString(std::to_string(shownIntimacyLevel));
}

void PetLayer::getcoin(int i) {
    if (i < 0 || i >= kLevels) return;
    const int coins = intimacy_coin_list[i];
    PropSystem* wallet = PropSystem::getInstance();
    // The coins are stored before any check on the room or the pictures, so a show that can't run
    // doesn't cost the player the reward.
    wallet->coin = MyUtils::saturatingAdd(wallet->coin, coins);
    wallet->SaveData();
    if (!bg) return;
    if (chest) chest->setVisible(false);
    // Every path from here has to reach finish, which releases the guard: at once if the coin
    // picture is missing, else through coinBurst, which is handed it.
    guard::raise(this);
    eng::Node* panel = bg->getChildByName("haogandu");
    const eng::Vec2 at = panel ? eng::Vec2{panel->getPositionX(), panel->getPositionY() - kLevelRewardDrop}
                               : eng::Vec2{winSize.width / 2, winSize.height / 2};
    levelpopup::prizeShow(bg, at, kLevelGlowZ, kLevelGlowHold);
    auto finish = [this] {
        // Reads the points again, so the chest comes back only if a level is still to be reached
        // when the show ends.
        if (chest && intimacyOf(DataManager::getInstance()->getMaxIntimacy()).level < kTopLevel) chest->setVisible(true);
        guard::release(this);
    };
    eng::Sprite* coin = eng::Sprite::create(kCoinPicture);
    if (!coin) {
        finish();
        return;
    }
    coin->setName(kLevelCoinName);
    coin->setPosition(at);
    coin->setScale(kLevelCoinScale);
    bg->addChild(coin, kLevelCoinZ);
    if (eng::Label* amount = eng::Label::createWithBMFont(kAmountFont, "x" + std::to_string(coins))) {
        amount->setPosition(coin->getContentSize().width / 2, 0);
        coin->addChild(amount, kLevelCoinLabelZ);
    }
    // The coin grows from 0.5 to 1.2, settles at 1.0 and stays, 1.5 seconds in all, before the
    // burst. The burst is given bg and not the coin, which removes itself right after.
    coin->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2, 1.2f), eng::ScaleTo::create(0.2, 1.0f),
                                          eng::DelayTime::create(1.1), eng::CallFunc::create([this, at, finish] {
                                              AudioUtils::playSound(kCoinBurstSound);
                                              levelpopup::coinBurst(bg, at, finish);
                                          }),
                                          eng::RemoveSelf::create()));
}

// Shows the carrots without changing their count. It reads the stored number, so it has to run
// before setIntimacy uses them up.
void PetLayer::flyLoBo() {
    if (!bg || !carrotButton) return;
    const int carrots = DataManager::getInstance()->getLobo();
    if (carrots <= 0) return;
    const int flying = std::min(carrots, kMaxFlyingCarrots);
    eng::Node* panel = bg->getChildByName("haogandu");
    const eng::Vec2 target = panel ? panel->getPosition() : carrotButton->getPosition();
    for (int k = 0; k < flying; ++k) {
        eng::Sprite* carrot = eng::Sprite::create(kCarrotPicture);
        if (!carrot) return;
        carrot->setName(kCarrotName);
        carrot->setPosition(carrotButton->getPosition());
        bg->addChild(carrot, kCarrotTopZ - k);
        // Counts the carrots in flight, not those owned: with 35 carrots 20 fly, and the landings
        // write 19 down to 0.
        const int left = flying - k - 1;
        carrot->runAction(eng::Sequence::create(
            eng::DelayTime::create(kCarrotStagger * k), eng::JumpTo::create(kCarrotJumpSeconds, target, kCarrotJumpHeight, 1),
            eng::CallFunc::create([this, panel, left] {
                AudioUtils::playSound(kCarrotSound);
                if (panel)
                    panel->runAction(eng::Sequence::create(eng::ScaleTo::create(kBumpSeconds, kBumpScale),
                                                           eng::ScaleTo::create(kBumpSeconds, 1.0f)));
                if (carrotText) carrotText->setString(std::to_string(left));
            }),
            eng::RemoveSelf::create()));
    }
}

// Tries the carrots first, then today's video quota, then whether a video is ready, with a
// different tip for each refusal.
void PetLayer::tapFeed() {
    const int carrots = DataManager::getInstance()->getLobo();
    if (carrots >= 1) {
        flyLoBo();
        setIntimacy(carrots);
        return;
    }
    if (petVideoLeft < 1) {
        showTip(kFoodEmptyText, kTipZ);
        return;
    }
    SDKUtil* sdk = SDKUtil::getInstance();
    if (!sdk->hasVideo()) {
        showTip(SDKUtil::kVideoNotReadyText, kTipZ);
        return;
    }
    sdk->addUserEvent("bonus", "pet_ad_click");
    // Armed before playVideo, so that the success finds the flag set however soon it comes.
    armFoodVideo();
    sdk->playVideo(nullptr, nullptr, kCostumeVideo);
}

void PetLayer::showTip(const char* text, int z) {
    if (!bg) return;
    const eng::Size size = bg->getContentSize();
    rewards::showFloatingTip(tipHolder, bg, {size.width / 2, size.height / 2 + kTipRise}, z, text);
}

void PetLayer::videoResult() {
    if (!bg || !foodVideoArmed) return;
    // Cleared before the payment, so a repeated success stops at the check above until a new
    // request arms it.
    foodVideoArmed = false;
    SDKUtil::getInstance()->addUserEvent("bonus", "pet_ad_get");
    AudioUtils::playSound(kVideoSound);
    guard::raise(this);
    petVideoLeft -= 1;
    settings::set(settings::kTodayPetVideo, petVideoLeft);
    DataManager* data = DataManager::getInstance();
    data->setLoBo(1, 1);
    data->saveData();
    if (videoBadge) {
        if (auto* count = videoBadge->getChildByName<eng::ui::Text>("Text")) count->setString(std::to_string(petVideoLeft));
        if (petVideoLeft < 1) videoBadge->setVisible(false);
    }
    auto feed = [this] {
        // With the carrot's show this runs about 1.2 seconds after the carrot was stored, so the
        // count is read again. If it is 0 by then, flyLoBo returns and setIntimacy(0) only
        // redraws.
        flyLoBo();
        setIntimacy(DataManager::getInstance()->getLobo());
        guard::release(this);
    };
    eng::Sprite* carrot = eng::Sprite::create(kCarrotPicture);
    if (!carrot || !carrotButton) {
        feed();
        return;
    }
    carrot->setName(kCarrotName);
    carrot->setPosition(carrotButton->getPosition());
    carrot->setScale(0);
    bg->addChild(carrot, kVideoCarrotZ);
    hub::sparkleAtCentre(carrot);
    carrot->runAction(eng::Sequence::create(
        eng::EaseBackOut::create(eng::ScaleTo::create(kVideoCarrotGrow, kVideoCarrotScale)),
        eng::DelayTime::create(kVideoCarrotHold), eng::EaseBackIn::create(eng::ScaleTo::create(kVideoCarrotShrink, 0.0f)),
        eng::CallFunc::create(feed), eng::RemoveSelf::create()));
}

void PetLayer::tapHat() {
    if (LevelScene::rewarding) return;
    LevelScene* hub = LevelScene::myLevelScene;
    if (!hub) return;
    LevelScene::propshow = true;
    if (eng::Node* bar = hub->getTabBar()) {
        // MoveBy adds to the bar's current place, so a slide still running is stopped first and
        // the two don't add up.
        bar->stopAllActions();
        bar->runAction(eng::MoveBy::create(HatLayer::kTabBarSlideSeconds, {0, -HatLayer::kTabBarSlide}));
    }
    if (eng::Node* wardrobe = hubpopup::createHatLayer()) hub->addChild(wardrobe, hub::kPopupZOrder, hub::kWardrobeTag);
}

// Dots and stars change only when their visibility has to flip. Without that test each tick with
// carrots left would add another star effect to the dot.
void PetLayer::updata(float) {
    if (!bg) return;
    const int carrots = DataManager::getInstance()->getLobo();
    eng::Node* dot = carrotButton ? carrotButton->getChildByName("hongdian") : nullptr;
    eng::Node* hubDot = hubRedDot();
    if (carrots <= 0) {
        if (videoBadge && petVideoLeft > 0) videoBadge->setVisible(true);
        if (dot && dot->isVisible()) {
            dot->setVisible(false);
            dot->removeChildByName(kLiziName);
            if (hubDot && hubDot->isVisible()) hubDot->setVisible(false);
        }
    } else {
        if (videoBadge) videoBadge->setVisible(false);
        if (dot && !dot->isVisible()) {
            dot->setVisible(true);
            if (eng::ParticleSystem* stars = eng::ParticleSystem::create(kStars)) {
                stars->setAutoRemoveOnFinish(true);
                stars->setScale(kStarsScale);
                const eng::Size size = carrotButton->getContentSize();
                stars->setPosition(-size.width / 3, -size.height / 3);
                dot->addChild(stars, 1, kLiziName);
            }
        }
        if (hubDot && !hubDot->isVisible()) hubDot->setVisible(true);
    }
    if (carrotText) carrotText->setString(std::to_string(carrots));
}
