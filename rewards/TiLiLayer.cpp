/*
 * Lists the stored lives, one entry each, and moves a tapped one into the player's life count.
 * updataList builds the entries in order, so an entry's index in the list is also the position
 * that getlife erases. Taking a life changes the data first, then flies a heart to the hub's top
 * bar, and the list is rebuilt when the flight is over. Scrolling switches whether the list keeps
 * touches to itself.
 */
#include "rewards/TiLiLayer.h"

#include <cmath>
#include <string>

#include "app/DataManager.h"
#include "app/LifeSystem.h"
#include "app/MyUtils.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_layout_panel.h"
#include "engine/label.h"
#include "engine/ui_list_view.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/FloatingTip.h"

namespace {

constexpr const char* kBackground = "shop/bg.png";
constexpr const char* kSideStrip = "level/tiao11.png";
constexpr const char* kHeartPicture = "level/aixin.png";
constexpr const char* kEndName = "list_end";
constexpr float kDesignHalfHeight = 640.0f;
constexpr float kBackgroundScale = 2.0f;
constexpr float kEntrySeconds = 0.8f;      // the tapped entry holds the page this long
constexpr float kHeartScale = 1.2f;
constexpr float kHeartFadeSeconds = 0.3f;
constexpr float kHeartJumpSeconds = 0.5f;
constexpr float kHeartJumpHeight = 50.0f;
constexpr int kHeartZOrder = 500;
constexpr float kTipDrop = 150.0f;
constexpr int kTipZOrder = 2;
constexpr float kSwallowAfter = 5.0f;      // points a drag moves the list before it keeps its touches

}  // namespace

TiLiLayer* TiLiLayer::create() { return eng::make<TiLiLayer>(); }

bool TiLiLayer::init() {
    if (!eng::Layer::init()) return false;
    tipHolder = nullptr;
    initUI();
    return true;
}

void TiLiLayer::initUI() {
    const eng::Size win = eng::Director::instance().getVisibleSize();
    const float w = win.width;
    eng::Sprite* background = eng::Sprite::create(kBackground);
    if (background) {
        background->setScale(kBackgroundScale);
        background->setPosition(w / 2, win.height / 2);
        addChild(background);
    }
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);  // scaled down on narrow windows
    root = layout.root;
    for (float x : {0.0f, w}) {
        if (eng::Sprite* strip = eng::Sprite::create(kSideStrip)) {
            strip->setPosition(x, win.height / 2);
            addChild(strip);
        }
    }
    if (!root) return;
    list = root->getChildByName<eng::ui::ListView>("ListView");
    eng::Widget* model = root->getChildByName<eng::Widget>("Image_0");
    if (!list || !model) {
        eng::log("TiLiLayer: %s lacks \"ListView\" or \"Image_0\"", kLayout);
        // Clearing the pointer turns the other list methods into no-ops, since they test it first.
        list = nullptr;
        return;
    }
    // At rest the list lets touches through to whatever else listens; scrollViewMoveCallback
    // changes this during a drag.
    list->setSwallowTouches(false);
    list->addEventListener([this](eng::Node* sender, eng::ui::ScrollEventType type) { scrollViewMoveCallback(sender, type); });
    list->setScrollBarOpacity(0);
    list->setItemModel(model);
    model->removeFromParent();  // the list keeps the model; only its copies show
    // Needs the item model set above, from which pushBackDefaultItem makes each entry.
    updataList();
    if (w < MyUtils::kDesignWidth) {
        // At a design width of 720, a window 576 wide gives k = 0.8: the background scale becomes
        // 1.25, the root moves up by 0.2 * 640 = 128 and the list grows by twice that, 256.
        const float k = w / MyUtils::kDesignWidth;
        if (background) background->setScale(MyUtils::kDesignWidth / w);
        root->setPositionY(root->getPositionY() + (1 - k) * kDesignHalfHeight);
        const eng::Size size = list->getContentSize();
        list->setContentSize({size.width, size.height + (1 - k) * 2 * kDesignHalfHeight});
    }
}

void TiLiLayer::updataList(int) {
    if (!list) return;
    // Starting from an empty list makes entry i land at index i, which the getItem call below and
    // getlife both rely on.
    list->removeAllItems();
    const int lives = DataManager::getInstance()->getMaxLife();
    for (int i = 0; i < lives; ++i) {
        list->pushBackDefaultItem();
        eng::Widget* entry = list->getItem(i);
        if (!entry) continue;
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(entry)) image->loadTexture(kEntryPicture);
        levelpopup::onTap(entry->getChildByName<eng::ui::Button>("Button_1"), [this, entry] { tapEntry(entry); });
    }
    // The free room of one entry after the last keeps it clear of the tab bar when scrolled down.
    eng::ui::Layout* end = eng::ui::Layout::create();
    end->setName(kEndName);
    end->setContentSize({list->getContentSize().width, kEntryHeight});
    // Added last, so it does not shift the indices of the entries before it.
    list->pushBackCustomItem(end);
}

void TiLiLayer::tapEntry(eng::Node* entry) {
    // Both conditions have to hold before a life is taken; otherwise the message appears and the
    // entry stays where it is.
    if (settings::get(settings::kLife) <= kRoomForLife && LifeSystem::getInstance()->isTimeOne) getlife(entry);
    else showFull();
}

void TiLiLayer::showFull() {
    if (!root) return;
    const eng::Size size = root->getContentSize();
    rewards::showFloatingTip(tipHolder, root, {size.width / 2, size.height / 2 - kTipDrop}, kTipZOrder, kFullText);
}

void TiLiLayer::getlife(eng::Node* entry) {
    if (!list || !entry) return;
    // The index is looked up at the tap rather than stored when the button was wired; a negative
    // one means the list does not hold this entry, and nothing is taken.
    const int position = list->getIndex(dynamic_cast<eng::Widget*>(entry));
    DataManager* data = DataManager::getInstance();
    if (position < 0 || data->getMaxLife() <= position) return;  // already moved: the case no longer holds it
    // Raised only after the early returns, because the one release is in the delayed step at the
    // end, which every path from here reaches.
    guard::raise(this);
    // The saturating add keeps a count already at the integer limit from overflowing. The value is
    // then read back, so the label shows what was really stored.
    settings::set(settings::kLife, MyUtils::saturatingAdd(settings::get(settings::kLife), 1));
    const int lives = settings::get(settings::kLife);
    data->eraseLifeType(position, 1);
    // The raised count and the erased entry are both in place before this call; the animation
    // below only shows a result that already stands.
    PropSystem::getInstance()->SaveData();

    LevelScene* hub = LevelScene::myLevelScene;
    // Without a hub or the picture there is no flight, but the life has been counted and the
    // delayed rebuild still runs.
    eng::Sprite* heart = hub ? eng::Sprite::create(kHeartPicture) : nullptr;
    if (heart) {
        const eng::Size size = entry->getContentSize();
        heart->setName(kHeartName);
        // The heart is a child of the hub, not of the list, so the entry's centre goes through
        // world space into the hub's. This also lets the heart outlive the entry.
        heart->setPosition(hub->convertToNodeSpace(entry->convertToWorldSpace({size.width / 2, size.height / 2})));
        heart->setOpacity(0);
        heart->setScale(kHeartScale);
        hub->addChild(heart, kHeartZOrder);
        eng::Node* bar = hub->getTopBar();
        eng::Node* label = bar ? bar->getChildByName(LevelScene::kLifeLabelName) : nullptr;
        // The label's position is given in the bar's space, so the bar does the conversion. If
        // there is no label, the target is the heart's own position and it hops in place.
        const eng::Vec2 target = label ? hub->convertToNodeSpace(bar->convertToWorldSpace(label->getPosition()))
                                       : heart->getPosition();
        heart->runAction(eng::Sequence::create(eng::FadeIn::create(kHeartFadeSeconds),
                                               eng::JumpTo::create(kHeartJumpSeconds, target, kHeartJumpHeight, 1),
                                               eng::CallFunc::create([label, lives] {
                                                   // The cast gives null for a missing label, so the
                                                   // text step is simply skipped.
                                                   if (auto* text = dynamic_cast<eng::Label*>(label))
                                                       text->setString(std::to_string(lives));
                                               }),
                                               eng::RemoveSelf::create()));
    }
    // The wait of 0.8 s equals the heart's 0.3 s fade plus its 0.5 s jump. Rebuilding at once
    // would remove the tapped entry while its own button's handler is still running.
    runAction(eng::Sequence::create(eng::DelayTime::create(kEntrySeconds), eng::CallFunc::create([this] {
                                        guard::release(this);
                                        updataList();
                                    })));
}

void TiLiLayer::setScrollTouchable(bool on) {
    if (!list) return;
    list->setTouchEnabled(on);
    // Set whichever way touches are switched, so a drag cut short cannot leave the list swallowing
    // them.
    list->setSwallowTouches(false);
}

bool TiLiLayer::isScrollTouchable() const { return list && list->isTouchEnabled(); }

void TiLiLayer::scrollViewMoveCallback(eng::Node*, eng::ui::ScrollEventType type) {
    if (!list) return;
    switch (type) {
    case eng::ui::ScrollEventType::ScrollingBegan:
        scrollStartY = list->getInnerContainerPosition().y;
        break;
    case eng::ui::ScrollEventType::Scrolling:
        // Measured from where the drag began, in either direction: from -300, a position of -304
        // still lets touches through and -306 does not. Once on, swallowing lasts until scrolling
        // ends, even if the list is dragged back.
        if (std::abs(list->getInnerContainerPosition().y - scrollStartY) > kSwallowAfter) list->setSwallowTouches(true);
        break;
    case eng::ui::ScrollEventType::ScrollingEnded:
        list->setSwallowTouches(false);
        scrollStartY = 0;
        break;
    default:
        break;
    }
}
