/*
 * Shows the outcome of a level: it raises the star count to match the final score, posts the
 * score, and then shows one of two layers. When the rating prompt is due it goes on the running
 * scene and the method returns; otherwise scene type 0 gets a dim layer with the win popup above
 * it. Other scene types show nothing more.
 */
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

namespace {
// The rating prompt comes once per run, on levels 20, 30, 40 ..., until the player has rated.
bool ratingDue() {
    const int n = LevelScene::curLevel;
    return !LevelScene::g_gameRate && n >= kRateFromLevel && n % kRateEvery == 0 &&
           !settings::get(settings::kHasAreadyRate);
}
}  // namespace

void GameKernel::addResultDim() {
    eng::ui::Layout* dim = levelpopup::dimLayout(kDimOpacity);
    if (!dim) return;
    dim->setContentSize(visibleSize);
    addChild(dim, kZDim, kDimTag);
}

void GameKernel::showWin() {
    resultShown = true;
    // The live display may already have lit a star; the result never takes one away.
    const float s = static_cast<float>(score);
    // With no star lit and a score that reaches the first two marks but not the third, the loop
    // raises stars to 1, then 2.
    for (int k = 0; k < 3; ++k)
        if (s >= starScores[k] && stars < k + 1) stars = k + 1;
    SDKUtil::getInstance()->FirePostScore("1", level, score);
    if (ratingDue()) {
        if (RateLayer* rate = RateLayer::create()) {
            LevelScene::g_gameRate = true;
            rate->setScore(stars, score);
            if (eng::Scene* scene = eng::Director::instance().getRunningScene()) {
                scene->addChild(rate, kZRatePrompt);
                return;
            }
        }
    }
    if (GameScene::g_sceneType != 0) return;
    addResultDim();
    if (WinLayer* win = WinLayer::create()) {
        addChild(win, kZPopup);
        win->setData(stars, score);
    }
}
