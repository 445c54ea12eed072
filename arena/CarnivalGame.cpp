/*
 * Puts the arena's own level, look and ending on the kernel's board. initData settles the level
 * number and writes the clamped value back, so code that reads it later sees the level really
 * played. initUi redresses what the kernel has built, and showWin turns the final score into stars
 * and hands both to the win popup.
 */
#include "arena/CarnivalGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AudioUtils.h"
#include "arena/ArenaConstants.h"
#include "arena/CarnivalWinLayer.h"
#include "board/BoardServices.h"
#include "engine/settings_store.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "levelplay/LevelPlayConstants.h"

namespace {

constexpr const char* kTopBoard = "hard/game/shangdiban.png";
constexpr const char* kBottomBoard = "hard/game/diban.png";
constexpr int kBackgrounds = 17;
constexpr settings::IntKey kNowUseHat{"NowUseHat", 2};  // nothing writes it: the character wears skin 2

}  // namespace

CarnivalGame* CarnivalGame::create() { return eng::make<CarnivalGame>(); }

bool CarnivalGame::init() { return GameKernel::init(); }

std::string CarnivalGame::levelPath(int n) {
    char path[48];
    std::snprintf(path, sizeof path, kLevelFormat, n);
    return path;
}

void CarnivalGame::initData() {
    level = std::clamp(board::services::arenaLevel(), 1, carnival::kLevels);
    board::services::setArenaLevel(level);
    earlyLevel = false;
    loadLevelFile(levelPath(level));
}

void CarnivalGame::initUi() {
    // The kernel's set-up comes first because the lines below only change nodes that already
    // exist; a missing one is skipped.
    GameKernel::initUi();
    if (topPanel) topPanel->setTexture(kTopBoard);
    if (bottomPanel) bottomPanel->setTexture(kBottomBoard);
    // The remainder runs from 0 to 16, so the pictures run from bg1_1 to bg17_1.
    if (background) background->setTexture("level/bg" + std::to_string(std::rand() % kBackgrounds + 1) + "_1.png");
    if (girl) {
        girl->setAttachment("hat", "");
        girl->setSkin(std::to_string(settings::get(kNowUseHat)));
    }
}

void CarnivalGame::showWin() {
    resultShown = true;
    AudioUtils::playWinMusic();
    const float s = static_cast<float>(score);
    // The last threshold reached wins: with 5000, 11000 and 15000, a score of 12000 passes k = 0
    // and k = 1 and gives 2 stars. This relies on ascending thresholds.
    for (int k = 0; k < 3; ++k)
        if (s >= starScores[k]) stars = k + 1;
    addResultDim();
    if (CarnivalWinLayer* win = CarnivalWinLayer::create()) {
        win->setData(stars, score);
        addChild(win, levelplay::kZPopup);
    }
}
