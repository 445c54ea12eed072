/*
 * Chooses the level file, loads it and turns its properties into the rules of the level. initData
 * picks the number and path, loadLevelFile checks the size and sets the map and grid, and
 * readProperties fills in moves, targets, rates, stars and tool counts. The level number must be
 * set before the load, because the default stars depend on it. A failed load leaves tmxMap
 * untouched, which is how init learns that there is no level.
 */
#include <cstdio>
#include <string>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "board/BoardServices.h"
#include "board/GameKernel.h"
#include "engine/log.h"
#include "engine/tmx_map.h"

using namespace board;

namespace {

constexpr int kChampionMovePenalty = 3;  // champion stages are played with three moves fewer
constexpr int kEarlyLevels = 26;         // levels below this never get the 20-moves offer
constexpr int kChampionStages = 20;
constexpr int kHighLevels = 150;         // above this the default stars are higher
constexpr float kDefaultStars[2][3] = {{5000, 11000, 15000}, {10000, 15000, 25000}};
constexpr int kNormalMode = 1;

std::string levelPath(int number) { return "map/map" + std::to_string(number) + ".tmx"; }

}  // namespace

void GameKernel::initData() {
    std::string path;
    const bool champion = settings::get(settings::kIsRankModel);
    if (champion) {
        level = DataManager::getInstance()->getMaxLv(2);
        // Wraps the level into 0..19 even when level - 1 is negative: 21 gives 0, 20 gives 19 and
        // 0 gives 19.
        const int stage = ((level - 1) % kChampionStages + kChampionStages) % kChampionStages;
        path = levelPath(services::maxStage(stage));
    } else {
        level = services::curLevel();
        path = levelPath(level);
        earlyLevel = level < kEarlyLevels;
    }
    if (!loadLevelFile(path)) return;
    // Must follow the load, as readProperties overwrites moves.
    if (champion) moves -= kChampionMovePenalty;
}

bool GameKernel::loadLevelFile(const std::string& path) {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(path);
    if (!map) {
        eng::log("GameKernel: level file %s cannot be loaded", path.c_str());
        return false;
    }
    // The size is checked while still a float: a size no int can hold must not be converted.
    const eng::Size tiles = map->getMapSize();
    // Written as a negated range so that a NaN size, which fails each comparison, is refused too.
    if (!(tiles.width >= kMinMapTiles && tiles.width <= kMaxMapWidthTiles && tiles.height >= kMinMapTiles &&
          tiles.height <= kMaxMapHeightTiles)) {
        eng::log("GameKernel: level file %s is %.0f x %.0f tiles; a level map is 3..%d by 3..%d", path.c_str(),
                 tiles.width, tiles.height, kMaxMapWidthTiles, kMaxMapHeightTiles);
        return false;
    }
    const int width = static_cast<int>(tiles.width);
    const int height = static_cast<int>(tiles.height);
    tmxMap = map;
    tmxMap->setAnchorPoint({0.5f, 0.5f});
    tmxMap->setPosition(visibleSize.width / 2, visibleSize.height / 2 - kBoardBelowCentre);
    // Two tiles in each direction stay out of the grid, so the smallest map, 3 by 3, gives a
    // single cell.
    rows = height - 2;
    cols = width - 2;
    if (boardNode) boardNode->addChild(tmxMap, 0);
    readProperties();
    return true;
}

void GameKernel::readProperties() {
    gameMode = kNormalMode;
    moves = tmxMap->getPropertyInt("move");
    targetCount = services::parseTargets(tmxMap->getProperty("condition"), targets, kMaxTargets);
    sugarRate = tmxMap->getPropertyInt("sugar");
    eggRate = tmxMap->getPropertyInt("egg");
    int star[3] = {0, 0, 0};
    services::parseStar(tmxMap->getProperty("star"), star);
    const int band = level > kHighLevels ? 1 : 0;
    // Each star falls back on its own: values 0, 12000, 0 at level 150 give 5000, 12000, 15000.
    for (int i = 0; i < 3; ++i) starScores[i] = star[i] < 1 ? kDefaultStars[band][i] : static_cast<float>(star[i]);
    canGrow = tmxMap->getPropertyInt("grow") == 1;
    services::parseShow(tmxMap->getProperty("show"), ProbType);

    PropSystem* wallet = PropSystem::getInstance();
    toolCounts[0] = wallet->tool1;
    toolCounts[1] = wallet->tool2;
    toolCounts[2] = wallet->tool3;
    for (int i = 0; i < 3; ++i) {
        // Keeps a tool whose setting is off distinct from one with a count of 0.
        if (!settings::get(settings::kGradeTool[i])) toolCounts[i] = -1;
    }
}
