#include "app/AudioUtils.h"
#include "board/GameKernel.h"
#include "engine/ui_layout_panel.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LoseLayer.h"

using namespace levelplay;

namespace {
constexpr const char* kOutOfMoveSound = "music/outofmove.mp3";
}

// The offer's panel and its extra moves join it later; for now the player gives up at once: the
// level-failed popup over a dim layout that swallows touches.
void GameKernel::showVideoOutofMove(int) {
    if (eng::ui::Layout* dim = eng::ui::Layout::create()) {
        dim->setContentSize(visibleSize);
        dim->setBackGroundColorType(eng::ui::BackgroundType::Solid);
        dim->setBackGroundColor({0, 0, 0});
        dim->setBackGroundColorOpacity(kDimOpacity);
        dim->setTouchEnabled(true);
        addChild(dim, kZDim, kDimTag);
    }
    AudioUtils::playSound(kOutOfMoveSound);
    if (LoseLayer* lose = LoseLayer::create()) addChild(lose, kZPopup);
}
