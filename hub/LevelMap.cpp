/*
 * Fills a list view with one row per chapter plus a champion panel and scrolls it to the row that
 * matters to the player. init loads the layout and fits it to the screen width, then updataList
 * builds the rows by comparing the saved progress with each chapter's level range. close plays the
 * closing frames and removes the layer when they end.
 */
#include "hub/LevelMap.h"

#include <algorithm>
#include <cstdio>

#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "engine/director.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/timeline.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_list_view.h"
#include "engine/ui_text.h"
#include "hub/ChapterPicture.h"
#include "hub/ChapterTable.h"
#include "hub/HubConstants.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"

using namespace hub;

namespace {

constexpr int kChampionPanelIndex = 0;

}  // namespace

LevelMap* LevelMap::create() { return eng::make<LevelMap>(); }

bool LevelMap::init() {
    if (!BaseLayer::init()) return false;
    maxLevel = DataManager::getInstance()->getMaxLv(0);
    currentChapter = 0;
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    root = layout.root;
    timeline = layout.timeline;
    // A layout that cannot be loaded still gives a valid, empty layer.
    if (!root) return true;
    root->setScale(1.0f);
    levelpopup::playFrames(timeline, 39, 40);
    bg = root->getChildByName("bg");
    eng::Node* background = root->getChildByName("background");
    eng::Node* di = bg ? bg->getChildByName("di") : nullptr;
    list = bg ? bg->getChildByName<eng::ui::ListView>("ListView") : nullptr;
    if (!bg || !list) return true;
    list->setScrollBarEnabled(false);
    eng::ui::Button* closeButton = di ? di->getChildByName<eng::ui::Button>("Button_x") : nullptr;
    levelpopup::onTap(closeButton, BaseLayer::TouchCallBack, [this, closeButton] {
        if (LevelScene::rewarding) return;
        closeButton->setTouchEnabled(false);
        close();
    });
    const float w = eng::Director::instance().getVisibleSize().width;
    if (w < kDesignWidth) {
        scaleAboutCentre(bg, w / kDesignWidth);
        if (background) background->setScale(kDesignWidth / w);
        // Half the height lost to scaling, in unscaled units: at a width ratio of 0.8 the strip
        // drops 0.125 of the design height, which the scaled bg shows as 0.1.
        if (di) di->setPositionY(di->getPositionY() - (1 - w / kDesignWidth) * kDesignHeight * kDesignWidth / w / 2);
    } else if (background) {
        background->setScale(w / kDesignWidth);
    }
    updataList();
    return true;
}

void LevelMap::updataList() {
    list->removeAllItems();
    pet = nullptr;
    list->setItemModel(bg->getChildByName<eng::Widget>("Panel_modle"));
    for (int k = 1; k <= kChapterCount; ++k) {
        // Every row goes in at the top, so counting chapters upward leaves the highest chapter
        // first.
        list->insertDefaultItem(0);
        eng::Widget* item = list->getItem(0);
        if (!item) continue;
        item->setVisible(true);
        if (auto* title = item->getChildByName<eng::ui::ImageView>("biaoti")) title->loadTexture(chapterTitle(k - 1));
        const int first = chapterFirstLevel(k - 1), last = chapterLastLevel(k - 1);
        char text[48];
        if (auto* name = item->getChildByName<eng::ui::Text>("Text_1")) {
            std::snprintf(text, sizeof text, "Chapter%d", k);
            name->setString(text);
        }
        if (auto* range = item->getChildByName<eng::ui::Text>("Text_2")) {
            std::snprintf(text, sizeof text, "Levels%d-%d", first, last);
            range->setString(text);
        }
        eng::Sprite* picture = addChapterPicture(item->getChildByName("bgsprite"), k);
        // For a chapter of levels 21 to 40, progress 15 leaves it locked and grey, 35 makes it the
        // current one with the pet, and 50 just opens it.
        if (maxLevel < first) {
            if (picture) picture->setGreyscale(true);
            continue;
        }
        if (eng::Node* lock = item->getChildByName("lock")) lock->setVisible(false);
        if (maxLevel <= last) {
            currentChapter = k;
            if ((pet = addChapterPet(picture))) pet->setName(kPetName);
        }
    }
    list->setItemModel(bg->getChildByName<eng::Widget>("Panel_rank"));
    list->insertDefaultItem(0);
    if (eng::Widget* panel = list->getItem(0)) panel->setVisible(true);
    // Item 0 is the champion panel, item 26 - k chapter k.
    const bool champion = settings::get(settings::kIsRankModel);
    if (champion) currentChapter = 2;
    const int count = static_cast<int>(list->getItems().size());
    const int wanted = champion ? kChampionPanelIndex : (currentChapter >= 1 ? kChapterCount + 1 - currentChapter : 1);
    // Chapter 3 of 25 gives item 23. The inner max keeps the upper bound at 0 for an empty list,
    // since std::clamp needs its bounds in order.
    jumpIndex = std::clamp(wanted, 0, std::max(count - 1, 0));
    list->jumpToItem(jumpIndex, {0, 0}, {0.5f, 0});
}

void LevelMap::setMainSkin(int skin) { dressCostume(pet, skin); }

void LevelMap::close() {
    // The guard stays up until the closing frames have ended.
    guard::raise(this);
    levelpopup::playClosing(timeline, 50, 65, [this] {
        guard::release(this);
        LevelScene::propshow = false;
        removeFromParent();
    });
}
