/*
 * Puts the stars still missing into the shared chest popup and logs a show event once it is built.
 */
#include "rewards/StarChestLayer.h"

#include "app/DataManager.h"
#include "app/SDKUtil.h"
#include "rewards/RewardConstants.h"

StarChestLayer* StarChestLayer::create() { return eng::make<StarChestLayer>(); }

std::string StarChestLayer::countText(int stars) {
    // A total of 39 leaves 1, while 40 starts over at 20, so 0 is never shown.
    const int left = rewards::kStarsPerChest - stars % rewards::kStarsPerChest;
    return left == 1 ? "1 star" : std::to_string(left) + " stars";
}

bool StarChestLayer::init() {
    if (!initUi()) return false;
    SDKUtil::getInstance()->addUserEvent("bonus", "StarChestShow");
    return true;
}

bool StarChestLayer::initUi() { return initWith(kLayout, countText(DataManager::getInstance()->getMaxStar()), false); }
