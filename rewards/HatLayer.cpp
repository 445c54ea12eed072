/*
 * Fills a list with one tab of costumes at a time and handles previewing, wearing and unlocking
 * them. A costume's id is kPerTab * tab + position, and the same id indexes the prices, the item
 * pointers and the saved ownership. Both unlock routes, coins and video, mark the costume owned,
 * save, and then call updatalist to redraw from the saved data. The video route is split in two:
 * tapUnlock remembers the id and videoResult pays it when the answer comes.
 */
#include "rewards/HatLayer.h"

#include <cstdio>
#include <string>

#include "app/DataManager.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_list_view.h"
#include "engine/ui_text.h"
#include "hub/HubConstants.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/FloatingTip.h"
#include "rewards/PetLayer.h"

namespace {

constexpr int kOpenFrom = 0, kOpenTo = 55;
constexpr int kCloseFrom = 80, kCloseTo = 95;
constexpr float kLayoutHeightShare = 0.25f;  // the layout sits at a quarter of the window's height
// The selected tab gets the taller of these two sizes, so it stands out above the others.
constexpr eng::Size kTabUp{135, 75};
constexpr eng::Size kTabDown{135, 63};
constexpr float kTipRise = 150.0f;
constexpr int kTipZ = 2;
constexpr double kBlinkSeconds = 1.0;

// Tabs 0 and 1 are hats, 2 and 3 scarves; the odd one of each pair is paid in coins.
bool coinTab(int tab) { return tab == 1 || tab == 3; }
bool scarfTab(int tab) { return tab >= 2; }

std::string eventName(const char* kind, int number, const char* what) {
    return std::string(kind) + std::to_string(number) + what;
}

// Builds the picture path: tab 1, position 2 gives "1_2.png" when owned and "1_2_1.png" when not.
std::string costumePicture(int tab, int pos, bool owned) {
    return "pet/xuanzhuang/" + std::to_string(tab) + "_" + std::to_string(pos) + (owned ? ".png" : "_1.png");
}

// Null when there is no hub scene, so callers test the result before use.
PetLayer* petPage() { return LevelScene::myLevelScene ? LevelScene::myLevelScene->getPetPage() : nullptr; }

// A null node or one that is not an image view is silently ignored.
void showPicture(eng::Node* node, const std::string& picture) {
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(node)) image->loadTexture(picture);
}

}  // namespace

HatLayer* HatLayer::create() { return eng::make<HatLayer>(); }

bool HatLayer::init() {
    if (!BaseLayer::init()) return false;
    setLayerFade(0);
    // Must be set before initUi, which places the layout from it.
    winSize = eng::Director::instance().getVisibleSize();
    selectedPos = 0;
    pendingVideoCostume = -1;
    tipHolder = nullptr;
    initUi();
    levelpopup::observeVideo(this, kCostumeVideo, [this] { videoResult(); });
    return true;
}

// The video callback captures this page, so its observers are removed along with it.
HatLayer::~HatLayer() { eng::NotificationCenter::instance().removeAll(this); }

void HatLayer::initUi() {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(kLayout);
    if (!layout) return;
    root = layout.root;
    timeline = layout.timeline;
    root->setPosition(winSize.width / 2, winSize.height * kLayoutHeightShare);
    addChild(root);
    levelpopup::playFrames(timeline, kOpenFrom, kOpenTo);
    MyUtils::popLayer(root);
    eng::Widget* model = root->getChildByName<eng::Widget>("btnhat");
    bg = root->getChildByName("bg");
    if (!bg || !model) {
        eng::log("HatLayer: %s lacks \"bg\" or \"btnhat\"", kLayout);
        return;
    }
    // The template itself stays hidden; updatalist makes each item it adds from it visible.
    model->setVisible(false);
    list = bg->getChildByName<eng::ui::ListView>("ListView_1");
    if (list) {
        list->setItemModel(model);
        list->setScrollBarEnabled(false);
        list->addEventListener([this](eng::Node* sender, eng::ui::ScrollEventType type) { scrollTouchCallback(sender, type); });
    }
    closeButton = bg->getChildByName<eng::ui::Button>("Button_x");
    levelpopup::onTap(closeButton, [this] {
        closeButton->setTouchEnabled(false);
        close();
    });
    for (int t = 0; t < kTabs; ++t) {
        tabButtons[t] = bg->getChildByName<eng::ui::Button>("Button_" + std::to_string(t + 1));
        if (!tabButtons[t]) continue;
        tabButtons[t]->setLocalZOrder(-1);
        levelpopup::onTap(tabButtons[t], [this, t] {
            // A rebuilt list starts at its left end, so the hint points right.
            JianTou(1);
            updatalist(t);
        });
    }
    JianTou(1);
    updatalist(0);
}

// Gives null for an id out of range and also for a costume of another tab, since updatalist clears
// the pointers of the tab it leaves.
eng::ui::Button* HatLayer::getItem(int id) const { return id >= 0 && id < kCostumes ? items[id] : nullptr; }

// Rebuilds everything shown for the tab from saved data, so call it after ownership changes. Hats
// and scarves each have one worn id, shared by their two tabs: if the worn hat is id 12, tab 1
// ticks position 2 and tab 0 ticks nothing.
void HatLayer::updatalist(int t) {
    if (t < 0 || t >= kTabs || !list) return;
    tab = t;
    selectedPos = 0;
    for (int i = 0; i < kTabs; ++i) {
        if (!tabButtons[i]) continue;
        const std::string picture = "pet/xuanzhuang/pian" + std::to_string(i) + (i == t ? "_0.png" : "_1.png");
        tabButtons[i]->loadTextures(picture, picture);
        tabButtons[i]->setContentSize(i == t ? kTabUp : kTabDown);
    }
    list->removeAllItems();
    // The old items have just been taken off the list, so pointers to them must not survive into
    // the new tab.
    for (eng::ui::Button*& item : items) item = nullptr;
    for (eng::ui::Button*& button : getButtons) button = nullptr;

    DataManager* data = DataManager::getInstance();
    const int worn = scarfTab(t) ? data->getUseWei() : data->getUseHat();
    // The first -1 ends the tab. Tab 1 shows ids 10 to 15 and stops at 16. Testing p first keeps a
    // full tab from running into the next one's prices.
    for (int p = 0; p < kPerTab && pay_hat[kPerTab * t + p] >= 0; ++p) {
        const int id = kPerTab * t + p;
        list->pushBackDefaultItem();
        // One item is pushed per pass, so list position and p stay equal.
        auto* item = dynamic_cast<eng::ui::Button*>(list->getItem(p));
        if (!item) continue;
        item->setVisible(true);
        items[id] = item;
        eng::ui::Button* get = item->getChildByName<eng::ui::Button>("Button_get");
        getButtons[id] = get;
        eng::Node* picture = item->getChildByName("sp_hat");
        eng::Node* tips = item->getChildByName("tips");
        levelpopup::onTap(item, [this, id] { tapItem(id); });
        levelpopup::onTap(get, [this, id] { tapUnlock(id); });
        if (data->getHat(id) != 0) {
            if (get) get->setVisible(false);
            showPicture(picture, costumePicture(t, p, true));
            if (eng::Sprite* owned = eng::Sprite::create(kOwnedTagPicture)) {
                // Anchored by its top-left corner, so the tag sits in the item's top-left corner.
                owned->setAnchorPoint({0, 1});
                owned->setPosition(0, item->getContentSize().height);
                item->addChild(owned);
            }
            if (id == worn) {
                showPicture(tips, kTickPicture);
                selectedPos = p;
            }
            // An owned costume that is not worn has its tips icon hidden here.
            showTick(item, id == worn);
            continue;
        }
        showPicture(picture, costumePicture(t, p, false));
        eng::ui::Text* price = get ? get->getChildByName<eng::ui::Text>("Text_1") : nullptr;
        // A positive price shows the lock and the amount. Price 0 means a video, so the amount is
        // hidden and the button gets the video picture.
        if (pay_hat[id] >= 1) {
            showPicture(tips, kLockPicture);
            if (price) price->setString(std::to_string(pay_hat[id]));
        } else {
            if (price) price->setVisible(false);
            showPicture(tips, kVideoIconPicture);
            if (get) get->loadTextures(kVideoButtonPicture, kVideoButtonPicture);
        }
    }
}

void HatLayer::showTick(eng::Node* item, bool on) {
    eng::Node* tips = item ? item->getChildByName("tips") : nullptr;
    if (!tips) return;
    if (on) showPicture(tips, kTickPicture);
    tips->setVisible(on);
}

// Previews a costume on the pet and, if it is owned, moves the tick to it. The old frame is reset
// before the new one is lit, so tapping the selected item again leaves it lit.
void HatLayer::tapItem(int id) {
    if (LevelScene::rewarding) return;
    const int p = id % kPerTab;
    if (eng::ui::Button* previous = getItem(kPerTab * tab + selectedPos)) previous->loadTextures(kFramePicture, kFramePicture);
    if (eng::ui::Button* tapped = getItem(id)) tapped->loadTextures(kHighlightPicture, kHighlightPicture);
    if (PetLayer* pet = petPage()) pet->setskin(id);
    if (DataManager::getInstance()->getHat(id) == 1) {
        // The tips node also carries the lock and video icons of costumes not owned, so only a
        // visible tick picture is cleared.
        for (int i = kPerTab * tab; i < kPerTab * (tab + 1); ++i) {
            eng::Node* tips = items[i] ? items[i]->getChildByName("tips") : nullptr;
            auto* image = dynamic_cast<eng::ui::ImageView*>(tips);
            if (i != id && image && image->isVisible() && image->getPicturePath() == kTickPicture) showTick(items[i], false);
        }
        showTick(getItem(id), true);
    }
    // Updated last, because the frame reset above needs the previous position.
    selectedPos = p;
}

// Buys with coins or starts a video, depending on the tab. Id 12 gives tab 1 and number 3: a hat
// for 1200 coins, logged as "hat3_coin_buy". Id 21 gives tab 2 and number 2, a scarf unlocked by
// video.
void HatLayer::tapUnlock(int id) {
    if (LevelScene::rewarding || id < 0 || id >= kCostumes) return;
    DataManager* data = DataManager::getInstance();
    if (data->getHat(id) != 0) return;  // already owned: a second tap on a stale button
    const int t = id / kPerTab;
    const int number = id % kPerTab + 1;
    const char* kind = scarfTab(t) ? "scarf" : "hat";
    SDKUtil* sdk = SDKUtil::getInstance();
    if (coinTab(t)) {
        PropSystem* wallet = PropSystem::getInstance();
        // A balance equal to the price is enough; with less, nothing happens and no message is
        // shown.
        if (wallet->coin < pay_hat[id]) return;
        wallet->coin -= pay_hat[id];
        data->setHat(id, 1);
        // One save follows both the payment and the new ownership, before the list is redrawn.
        wallet->SaveData();
        sdk->addUserEvent("bonus", eventName(kind, number, "_coin_buy").c_str());
        updatalist(t);
        return;
    }
    if (!sdk->hasVideo()) {
        const eng::Size size = bg->getContentSize();
        rewards::showFloatingTip(tipHolder, bg, {size.width / 2, size.height + kTipRise}, kTipZ, SDKUtil::kVideoNotReadyText);
        return;
    }
    sdk->addUserEvent("bonus", eventName(kind, number, "_ad_click").c_str());
    // Set before the video starts, so the answer can tell which costume to unlock.
    pendingVideoCostume = id;
    if (PetLayer* pet = petPage()) pet->armFoodVideo();  // the pet house pays its carrot for this video too
    sdk->playVideo(nullptr, nullptr, kCostumeVideo);
}

// Unlocks the remembered costume. The id is cleared before anything is paid, so a repeated answer
// finds -1 and returns; so does an answer to a video this page did not ask for.
void HatLayer::videoResult() {
    if (pendingVideoCostume < 0 || closing) return;
    const int id = pendingVideoCostume;
    pendingVideoCostume = -1;
    const char* kind = id >= hub::kHatCostumes ? "scarf" : "hat";
    SDKUtil::getInstance()->addUserEvent("bonus", eventName(kind, id % kPerTab + 1, "_ad_get").c_str());
    DataManager::getInstance()->setHat(id, 1);
    PropSystem::getInstance()->SaveData();
    // Shows the tab of the unlocked costume, even if another was opened meanwhile: id 21 brings up
    // tab 2.
    updatalist(id / kPerTab);
}

void HatLayer::JianTou(int mode) {
    if (!bg) return;
    eng::Node* right = bg->getChildByName("jiantouyou");
    eng::Node* left = bg->getChildByName("jaintouzuo");
    // Stopping the blink comes first, since it could have left the arrow hidden or would go on
    // switching it.
    auto still = [](eng::Node* arrow, bool shown) {
        if (!arrow) return;
        arrow->stopAllActions();
        arrow->setVisible(shown);
    };
    // Old actions are stopped so that repeated calls do not stack several blinks on one arrow.
    auto blink = [](eng::Node* arrow) {
        if (!arrow) return;
        arrow->stopAllActions();
        arrow->setVisible(true);
        arrow->runAction(eng::RepeatForever::create(eng::Blink::create(kBlinkSeconds, 1)));
    };
    if (mode == 1) {
        still(left, false);
        blink(right);
    } else if (mode == 2) {
        still(right, false);
        blink(left);
    } else {
        still(left, true);
        still(right, true);
    }
}

// The arrow hints at where more items are: at the left end the right one blinks, and the reverse
// at the right end. While scrolling both are steady.
void HatLayer::scrollTouchCallback(eng::Node*, eng::ui::ScrollEventType type) {
    switch (type) {
    case eng::ui::ScrollEventType::ScrolledToLeft:
        JianTou(1);
        break;
    case eng::ui::ScrollEventType::ScrolledToRight:
        JianTou(2);
        break;
    case eng::ui::ScrollEventType::ScrollingBegan:
        JianTou(0);
        break;
    default:
        break;
    }
}

// Leaves the wardrobe once, however often it is called. That matters for the tab bar: its move is
// relative, so a second run would lift it too far.
void HatLayer::close() {
    if (closing) return;
    closing = true;
    guard::raise(this);
    if (LevelScene* hub = LevelScene::myLevelScene)
        if (eng::Node* bar = hub->getTabBar()) {
            bar->stopAllActions();
            bar->runAction(eng::MoveBy::create(kTabBarSlideSeconds, {0, kTabBarSlide}));
        }
    levelpopup::playClosing(timeline, kCloseFrom, kCloseTo, [this] {
        guard::release(this);
        LevelScene::propshow = false;
        // Drops a mere preview by having the pet load its skin again. This and the guard release
        // come before removal, which may destroy the page.
        if (PetLayer* pet = petPage()) pet->initSkin();
        removeFromParent();
    });
}
