/*
 * Runs a coin shop popup: it builds one of two forms, sells from it and pays out a video reward.
 * After create, one setTools call has to come first, because build records the form and offer that
 * buying, closing and the video answer depend on. Taps go to buy, close or playVideo, and the
 * video's answer comes back through the observer that init registers. The flags closing, sold and
 * paid decide which of these may still act. The wallet singleton holds the real coin count, while
 * shownCoins only trails it for the bar.
 */
#include "levelplay/PropLayer.h"

#include <string>

#include "app/AudioUtils.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"

using namespace levelplay;

namespace {

constexpr const char* kPanelName = "bg";
constexpr const char* kCoinBarPicture = "level/top_tiao.png";
constexpr const char* kCoinPicture = "level/jinbi.png";
// Index 0 keeps the layout's own pictures; "" keeps it for a later index too.
constexpr const char* kToolPrices[PropLayer::kToolCount] = {"", "prop/350.png", "prop/250.png"};
constexpr const char* kToolTitles[PropLayer::kToolCount] = {"", "prop/biaoti2.png", "prop/biaoti3.png"};
constexpr const char* kBoosterPrices[PropLayer::kToolCount] = {"", "prop/250.png", "prop/350.png"};
constexpr const char* kPackPrices[PropLayer::kToolCount] = {"", "prop/630.png", "prop/850.png"};
constexpr const char* kPackPanels[PropLayer::kToolCount] = {"", "prop/out_libao_2.png", "prop/out_libao_3.png"};
constexpr const char* kPackBadges[PropLayer::kToolCount] = {"", "prop/15off.png", "prop/20off.png"};

// An empty picture name leaves the node as the layout made it, which is how index 0 keeps its art.
void dress(eng::Node* node, const char* picture) {
    if (*picture) levelpopup::setPicture(node, picture);
}

// Raises the wallet count that the form and offer sell by `amount`.
void addToWallet(bool preLevel, int offer, int amount) {
    PropSystem* wallet = PropSystem::getInstance();
    // Both forms share one switch by shifting boosters up by kToolCount: tool 1 gives case 1,
    // booster 1 gives 1 + 3 = 4 and so addOutTool2. The default stands for 5 alone, since build
    // lets only offers 0 to 2 through.
    switch (offer + (preLevel ? PropLayer::kToolCount : 0)) {
        case 0: wallet->addTool1(amount); break;
        case 1: wallet->addTool2(amount); break;
        case 2: wallet->addTool3(amount); break;
        case 3: wallet->addOutTool1(amount); break;
        case 4: wallet->addOutTool2(amount); break;
        default: wallet->addOutTool3(amount); break;
    }
}

}  // namespace

PropLayer* PropLayer::create() { return eng::make<PropLayer>(); }

bool PropLayer::init() {
    if (!BaseLayer::init()) return false;
    setName("PropLayer");  // scripts reach its widgets by the popup's name
    tipHolder = nullptr;
    onBought = nullptr;
    levelpopup::observeVideo(this, kBoosterShopVideo, [this] { videoResult(); });
    return true;
}

// The observer registered in init captures this, so it must not outlive the popup.
PropLayer::~PropLayer() { eng::NotificationCenter::instance().removeAll(this); }

void PropLayer::setTools(int tool) { build(Form::Tool, tool); }

// The callback is stored only when build accepts the call, so a rejected second setTools cannot
// replace the one already waiting for a purchase.
void PropLayer::setTools(int booster, std::function<void(int)> callback) {
    if (build(Form::Booster, booster)) onBought = std::move(callback);
}

bool PropLayer::build(Form which, int offer) {
    const bool preLevel = which == Form::Booster;
    if (form != Form::None || offer < 0 || offer >= kToolCount) {
        eng::log("PropLayer::setTools: no %s %d", preLevel ? "booster" : "tool", offer);
        return false;
    }
    // Set before the layout loads, so the form counts as built even if the layout fails, and a
    // later setTools is still refused.
    form = which;
    index = offer;
    initTop();
    // Comes after initTop, which sets shownCoins to the wallet's count; the bar therefore opens on
    // the true number and counts only later changes.
    schedule([this](float dt) { updataCoin(dt); }, "updataCoin", kShopCoinTickSeconds);

    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, preLevel ? kBoosterLayout : kToolLayout);
    root = layout.root;
    timeline = layout.timeline;
    if (root) MyUtils::popLayer(root);
    levelpopup::playFrames(timeline, 0, preLevel ? kShopBoosterOpenTo : kShopToolOpenTo);
    panel = root ? root->getChildByName(kPanelName) : nullptr;
    if (!panel) eng::log("PropLayer: the layout has no %s", kPanelName);

    eng::ui::Button* closeButton = levelpopup::findButton(panel, "Button_2");
    levelpopup::onTap(closeButton, BaseLayer::TouchCallBack, [this, closeButton] {
        // Tested before the button is switched off, so a tap ignored during a reward leaves the
        // button usable afterwards. The pre-level form does not look at this flag.
        if (!isPreLevel() && LevelScene::rewarding) return;
        if (closeButton) closeButton->setTouchEnabled(false);
        close();
    });
    SDKUtil::getInstance()->addUserEvent(
        "bonus", levelpopup::numbered(preLevel ? "out_prop_show_%d" : "prop_show_%d", index).c_str());

    eng::Node* picture = panel ? panel->getChildByName("tool") : nullptr;
    // Picture files count from 1 while offers count from 0: booster 0 uses prop/out_tool_1.png.
    // The event name above keeps the raw index, out_prop_show_0.
    levelpopup::setPicture(
        picture, levelpopup::numbered(preLevel ? "prop/out_tool_%d.png" : "prop/tool_%d.png", index + 1).c_str());
    eng::ui::Button* one = levelpopup::findButton(panel, "Button_1");
    levelpopup::onTap(one, BaseLayer::TouchCallBack, [this] { buy(1); });
    if (preLevel) {
        dress(one, kBoosterPrices[index]);
        eng::ui::Button* three = levelpopup::findButton(panel, "Button_3");
        dress(three, kPackPrices[index]);
        levelpopup::onTap(three, BaseLayer::TouchCallBack, [this] { buy(kShopPackSize); });
        eng::Node* pack = panel ? panel->getChildByName("out_libao") : nullptr;
        dress(pack, kPackPanels[index]);
        dress(pack ? pack->getChildByName("Sprite") : nullptr, kPackBadges[index]);
    } else {
        dress(one, kToolPrices[index]);
        dress(panel ? panel->getChildByName("biaoti") : nullptr, kToolTitles[index]);
    }
    hasVideo(index);
    return true;
}

void PropLayer::initTop() {
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    PropSystem* wallet = PropSystem::getInstance();
    // Read before the bar is made, so the count is right even when the bar's picture is missing
    // and coinLabel stays null.
    shownCoins = wallet->coin;
    eng::ui::Button* bar = eng::ui::Button::create(kCoinBarPicture);
    if (!bar) return;  // logged by the picture lookup
    bar->setTouchEnabled(false);
    const eng::Size size = bar->getContentSize();
    float x = visible.width - kCoinBarFromRight;
    if (visible.width < kDesignWidth) {
        const float scale = visible.width / kDesignWidth;
        bar->setScale(scale);
        // Shrinks the gap to the right edge by the same factor as the bar. With a scale of 0.9 and
        // a gap of 100, x moves right by 100 * 0.1 = 10, leaving a gap of 90.
        x += (visible.width - x) * (1 - scale);
    }
    bar->setPosition(x, visible.height - kCoinBarHeights * size.height);
    bar->setName("coin_bar");
    addChild(bar, kZCoinBar);
    coinLabel = eng::Label::createWithTTF(std::to_string(shownCoins), kFont, kShopCoinFontSize);
    coinLabel->setTextColor(kShopCoinColour);
    // Uses the bar's unscaled size because the label is its child and is placed in the bar's own
    // coordinates.
    coinLabel->setPosition(size.width / 2, size.height / 2);
    bar->addChild(coinLabel, kZCoinBarLabel);
}

// Moves the shown number one step towards the wallet per tick. Purchases check the wallet itself,
// so a bar still counting never affects what can be bought.
void PropLayer::updataCoin(float) {
    const int coins = PropSystem::getInstance()->coin;
    if (coins == shownCoins) return;
    if (coins < shownCoins) {
        shownCoins -= kShopCoinDownStep;
    } else {
        // The first row whose gapFrom fits wins, so the table has to run from the widest gap to
        // the narrowest; otherwise a small step would hide the larger ones. A gap below every row
        // leaves the number unchanged.
        for (const ShopCoinStep& s : kShopCoinSteps)
            if (coins - shownCoins >= s.gapFrom) {
                shownCoins += s.step;
                break;
            }
    }
    if (coinLabel) coinLabel->setString(std::to_string(shownCoins));
}

void PropLayer::hasVideo(int) {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kVideoLayout);
    // Without its layout the shop simply has no video offer; videoNode stays null and buying still
    // works.
    if (!layout) return;
    videoNode = layout.root;
    videoNode->setName(kVideoNodeName);
    videoNode->setPosition(eng::Director::instance().getVisibleSize().width / 2, kVideoFreeY);
    addChild(videoNode, kZVideoFree);
    levelpopup::onTap(levelpopup::findButton(videoNode, "Button_2"), [this] { playVideo(); });
}

void PropLayer::playVideo() {
    SDKUtil* sdk = SDKUtil::getInstance();
    // With no video ready, only the loading message is shown and no click event is sent, so the
    // click count covers just the taps that went on to playVideo.
    if (!sdk->hasVideo()) {
        levelpopup::showLoadingMessage(tipHolder, videoNode, 0.0f, levelpopup::findButton(videoNode, "Button_2"));
        return;
    }
    sdk->addUserEvent("bonus", "prop_ad_click");
    sdk->FirebaselogEvent("game_prop_coins_click", "", "", "");
    sdk->playVideo(this, nullptr, kBoosterShopVideo);
}

void PropLayer::videoResult(eng::Object*) {
    // Goes by the placement held in SDKUtil, not by the sender, which is unused.
    if (SDKUtil::getInstance()->videoType == kBoosterShopVideo) videoResult();
}

void PropLayer::videoResult() {
    // The form test matters because the observer exists from init on, so an answer could come
    // before setTools has built anything.
    if (paid || closing || sold || form == Form::None) return;
    paid = true;
    AudioUtils::playSound("music/get_coin.mp3");
    if (videoNode) videoNode->setVisible(false);

    eng::ui::Layout* dim = levelpopup::dimLayout(kFreeCoinsDimOpacity);
    addChild(dim, kZRewardDim);
    dim->runAction(eng::Sequence::create(eng::DelayTime::create(kRewardDimSeconds),
                                         eng::FadeOut::create(kRewardFadeSeconds), eng::RemoveSelf::create()));
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    const eng::Vec2 centre{visible.width / 2, visible.height / 2};
    levelpopup::prizeShow(this, centre, kZPrize, kFreeCoinsGlowHoldSeconds);

    // Works on the wallet alone and leaves the label untouched; the bar picks the coins up on its
    // next updataCoin ticks.
    auto grant = eng::CallFunc::create([] {
        PropSystem* wallet = PropSystem::getInstance();
        wallet->coin = MyUtils::saturatingAdd(wallet->coin, kFreeCoins);
        wallet->SaveData();
        SDKUtil::getInstance()->FireEarnCurrency("coin", kFreeCoins);
    });
    auto done = eng::CallFunc::create([this] { guard::release(this); });
    if (eng::Node* coin = levelpopup::prizePicture(this, kCoinPicture, "x" + std::to_string(kFreeCoins), centre,
                                                   kZFreeCoinsPicture)) {
        // The payment sits between the hold and the fade, so the bar begins to rise while the coin
        // picture is still visible.
        coin->runAction(eng::Sequence::create(
            eng::ScaleTo::create(kFreeCoinsBigSeconds, kFreeCoinsBigScale),
            eng::ScaleTo::create(kFreeCoinsSettleSeconds, kFreeCoinsSettleScale),
            eng::DelayTime::create(kFreeCoinsHoldSeconds), grant, eng::FadeOut::create(kFreeCoinsGoneSeconds), done,
            eng::RemoveSelf::create()));
    } else {
        // Without its picture the coins still arrive when the picture would have paid them.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(kFreeCoinsBigSeconds + kFreeCoinsSettleSeconds + kFreeCoinsHoldSeconds), grant, done));
    }
    SDKUtil* sdk = SDKUtil::getInstance();
    sdk->addUserEvent("bonus", "prop_ad_get");
    sdk->FirebaselogEvent("game_prop_coins_get", "", "", "");
}

void PropLayer::buy() { buy(1); }

void PropLayer::buy(int amount) {
    if (form == Form::None || closing || sold) return;
    const bool preLevel = form == Form::Booster;
    SDKUtil* sdk = SDKUtil::getInstance();
    // Sent before the coins are checked, so it counts attempts to buy, including those the player
    // cannot afford.
    sdk->addUserEvent("bonus", levelpopup::numbered(preLevel ? "prop_buy_out_%d" : "prop_buy_%d", index).c_str());
    // Index 1 shows the three cases: 350 for the tool, 250 for one booster, 630 for the pack.
    const int price = !preLevel ? kPrices[index] : amount == kShopPackSize ? kOutPackPrices[index] : kOutPrices[index];
    PropSystem* wallet = PropSystem::getInstance();
    // Too few coins changes nothing: sold stays false and the popup stays open, so the player can
    // earn coins and tap again.
    if (wallet->coin < price) return;
    sold = true;
    wallet->coin -= price;
    addToWallet(preLevel, index, amount);
    // Saved once both the price and the goods are in the wallet, so no save made here holds one
    // without the other.
    wallet->SaveData();
    sdk->FireSpendCurrency((preLevel ? kOutSpendItems : kSpendItems)[index], "coin", price);
    // Holds the popup until this method returns, since the callback or removeFromParent may drop
    // the last other reference to it.
    eng::RefPtr<PropLayer> keep(this);
    if (preLevel && onBought) onBought(index);
    removeFromParent();
}

void PropLayer::close() {
    if (closing || sold) return;
    // Set before the animation starts, so a second close, a purchase or a video answer during it
    // is refused.
    closing = true;
    if (isPreLevel()) {
        levelpopup::playClosing(timeline, kShopBoosterCloseFrom, kShopBoosterCloseTo, [this] { removeFromParent(); });
        return;
    }
    guard::raise(this);
    levelpopup::playClosing(timeline, kShopToolCloseFrom, kShopToolCloseTo, [this] {
        // Released before the removal, which may destroy the popup that the guard is given.
        guard::release(this);
        removeFromParent();
    });
}
