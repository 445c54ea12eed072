#include "levelplay/RateLayer.h"

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/timeline.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/WinLayer.h"

namespace {

constexpr const char* kCloseKey = "close";

}  // namespace

RateLayer* RateLayer::create() { return eng::make<RateLayer>(); }

bool RateLayer::init() {
    if (!BaseLayer::init()) return false;
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    timeline = layout.timeline;
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_rate"), [this] { close(true); });
    levelpopup::onTap(levelpopup::findButton(layout.root, "Button_close"), [this] { close(false); });
    return true;
}

void RateLayer::setScore(int s, int sc) {
    stars = s;
    score = sc;
}

void RateLayer::close(bool rate) {
    if (closing) return;
    closing = true;
    if (rate) {
        settings::set(settings::kHasAreadyRate, true);
        SDKUtil::getInstance()->gotoRate();
    }
    auto finish = [this] {
        AudioUtils::playWinMusic();
        if (WinLayer* win = WinLayer::create()) {
            win->setData(stars, score);
            if (GameScene::myGameScene) GameScene::myGameScene->addChild(win, kWinZOrder);
        }
        removeFromParent();
    };
    if (timeline && timeline->getLength() >= kCloseTo) {
        timeline->setFrameEndCallback(kCloseTo, kCloseKey, finish);
        timeline->play(kCloseFrom, kCloseTo);
    } else {
        finish();
    }
}
