/*
 * Fills a shared chest popup with the number of levels left to the next chest, or with a champion
 * text when rank mode is on.
 */
#include "rewards/LevelChestLayer.h"

#include "app/DataManager.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/ui_text.h"
#include "rewards/RewardConstants.h"

LevelChestLayer* LevelChestLayer::create() { return eng::make<LevelChestLayer>(); }

// Counts up to the next multiple of kLevelsPerChest. Exactly on a multiple the remainder is 0, so
// a full round is shown, not zero.
std::string LevelChestLayer::countText(int maxLevel) {
    const int left = rewards::kLevelsPerChest - maxLevel % rewards::kLevelsPerChest;
    return left == 1 ? "1 Level" : std::to_string(left) + " Levels";
}

bool LevelChestLayer::init() {
    if (!initUi()) return false;
    SDKUtil::getInstance()->addUserEvent("bonus", "LevelChestShow");
    return true;
}

bool LevelChestLayer::initUi() {
    if (!initWith(kLayout, countText(DataManager::getInstance()->getMaxLv(0)), true)) return false;
    // A missing panel is not a failure: the popup still opens with the count.
    if (!settings::get(settings::kIsRankModel) || !getPanel()) return true;
    if (eng::Node* count = getPanel()->getChildByName("Text_1")) count->setVisible(false);
    if (auto* note = getPanel()->getChildByName<eng::ui::Text>("Text_1_0")) {
        note->setString(kChampionText);
        note->setVisible(true);
    }
    return true;
}
