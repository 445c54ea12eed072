#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "board/GameKernel.h"
#include "engine/director.h"
#include "engine/ui_layout_panel.h"
#include "hub/LevelScene.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/RateLayer.h"
#include "levelplay/WinLayer.h"

using namespace levelplay;

// The stars, the score report, then the rating prompt (once a run, on levels 20, 30, ... until
// the player rated) or the level-complete popup over a dimmed board.
void GameKernel::showWin() {
    const float s = static_cast<float>(score);
    for (int k = 0; k < 3; ++k)
        if (s >= starScores[k]) stars = k + 1;
    SDKUtil::getInstance()->FirePostScore("1", level, score);
    if (!LevelScene::g_gameRate && LevelScene::curLevel >= kRateFromLevel && LevelScene::curLevel % kRateEvery == 0 &&
        !settings::get(settings::kHasAreadyRate)) {
        LevelScene::g_gameRate = true;
        if (RateLayer* rate = RateLayer::create()) {
            rate->setScore(stars, score);
            if (eng::Scene* running = eng::Director::instance().getRunningScene()) running->addChild(rate, kZPopup);
        }
        return;
    }
    if (GameScene::g_sceneType != 0) return;
    eng::ui::Layout* dim = levelpopup::dimLayout(kDimOpacity);
    dim->setContentSize(visibleSize);
    addChild(dim, kZDim, kDimTag);
    if (WinLayer* win = WinLayer::create()) {
        addChild(win, kZPopup);
        win->setData(stars, score);
    }
}
