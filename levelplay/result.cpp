#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "board/GameKernel.h"
#include "engine/ui_layout_panel.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/WinLayer.h"

using namespace levelplay;

// The stars, the score report and the level-complete popup over a dimmed board; the rating
// prompt joins it with the level result.
void GameKernel::showWin() {
    const float s = static_cast<float>(score);
    for (int k = 0; k < 3; ++k)
        if (s >= starScores[k]) stars = k + 1;
    SDKUtil::getInstance()->FirePostScore("1", level, score);
    if (GameScene::g_sceneType != 0) return;
    if (eng::ui::Layout* dim = eng::ui::Layout::create()) {
        dim->setContentSize(visibleSize);
        dim->setBackGroundColorType(eng::ui::BackgroundType::Solid);
        dim->setBackGroundColor({0, 0, 0});
        dim->setBackGroundColorOpacity(kDimOpacity);
        dim->setTouchEnabled(true);
        addChild(dim, kZDim, kDimTag);
    }
    if (WinLayer* win = WinLayer::create()) {
        addChild(win, kZPopup);
        win->setData(stars, score);
    }
}
