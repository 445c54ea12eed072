#include "levelplay/WinLayer.h"

#include <string>

#include "app/DataManager.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/ui_layout.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPopups.h"

namespace {

constexpr int kRegularTrack = 0;
constexpr int kChampionTrack = 2;

}  // namespace

WinLayer* WinLayer::create() { return eng::make<WinLayer>(); }

bool WinLayer::init() {
    if (!BaseLayer::init()) return false;
    root = levelpopup::addLayout(this, kLayout).root;
    return true;
}

void WinLayer::setData(int stars, int score) {
    if (root) {
        if (auto* text = dynamic_cast<eng::ui::Text*>(eng::ui::findChildByPath(root, {"bg", "Text_score"})))
            text->setString(std::to_string(score));
        if (auto* text = dynamic_cast<eng::ui::Text*>(eng::ui::findChildByPath(root, {"bg", "Text_star"})))
            text->setString(std::to_string(stars));
    }
    bool champion = settings::get(settings::kIsRankModel);
    if (LevelScene::curLevel > kStreakFromLevel || champion)
        settings::set(settings::kLianshengLevel, settings::get(settings::kLianshengLevel) + 1);

    DataManager* data = DataManager::getInstance();
    if (champion) {
        data->setMaxLv(kChampionTrack, data->getMaxLv(kChampionTrack) + 1);
    } else {
        if (LevelScene::curLevel >= data->getMaxLv(kRegularTrack)) data->setMaxLv(kRegularTrack, LevelScene::curLevel + 1);
        data->setMaxStar(data->getMaxStar() + stars);
    }
    data->setCompleteLevel(data->getCompleteLevel() + 1);
    SDKUtil::getInstance()->firebaseSaveDate();
}
