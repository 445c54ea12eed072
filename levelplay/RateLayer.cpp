/*
 * Shows the rating prompt and hands over to the win popup when its closing frames end. init wires
 * the three buttons, setScore parks the stars and score, and a tap on a button ends in close,
 * whose callback passes the parked values to WinLayer::setData. setScore therefore has to be
 * called before that callback runs.
 */
#include "levelplay/RateLayer.h"

#include "app/AudioUtils.h"
#include "app/GameScene.h"
#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "app/SettingsKeys.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "levelplay/LevelPlayConstants.h"
#include "levelplay/LevelPopups.h"
#include "levelplay/WinLayer.h"

using namespace levelplay;

RateLayer* RateLayer::create() { return eng::make<RateLayer>(); }

bool RateLayer::init() {
    if (!BaseLayer::init()) return false;
    eng::ui::LoadedLayout layout = levelpopup::addLayout(this, kLayout);
    if (!layout) return true;
    MyUtils::popLayer(layout.root);
    timeline = layout.timeline;
    levelpopup::playFrames(timeline, kRateOpenFrom, kRateOpenTo);
    eng::Node* panel = layout.root->getChildByName("bg_1");
    if (!panel) {
        eng::log("RateLayer: %s has no bg_1", kLayout);
        return true;
    }
    for (int i = 0; i < 3; ++i) buttons[i] = panel->getChildByName<eng::ui::Button>("Button_" + std::to_string(i + 1));
    levelpopup::onTap(buttons[0], BaseLayer::TouchCallBack, [this] {
        // Tested here as well as in close(), which would stop a second closing but not a second
        // visit to the rating page.
        if (closing) return;
        settings::set(settings::kHasAreadyRate, true);
        SDKUtil::getInstance()->gotoRate();
        close();
    });
    levelpopup::onTap(buttons[1], BaseLayer::TouchCallBack, [this] {
        levelpopup::disable({buttons[0], buttons[1], buttons[2]});
        close();
    });
    levelpopup::onTap(buttons[2], BaseLayer::TouchCallBack, [this] { close(); });
    return true;
}

void RateLayer::setScore(int s, int sc) {
    stars = s;
    score = sc;
}

void RateLayer::close() {
    if (closing) return;
    closing = true;
    levelpopup::playClosing(timeline, kRateCloseFrom, kRateCloseTo, [this] {
        AudioUtils::playWinMusic();
        if (WinLayer* win = WinLayer::create()) {
            win->setData(stars, score);
            if (GameScene::myGameScene) GameScene::myGameScene->addChild(win, kZPopup);
        }
        // Stays last, since removal can destroy this layer and with it the stars and score read
        // above.
        removeFromParent();
    });
}
