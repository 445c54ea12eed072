/*
 * Builds a popup from a layout named by the derived class, fills in its count text, sets its light
 * turning, and later takes it down. initWith has to run first, because it stores the root that
 * close hides. A layout without the panel still counts as a successful start, only with no buttons
 * wired.
 */
#include "rewards/RewardChestProgress.h"

#include "app/MyUtils.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "levelplay/LevelPopups.h"
#include "rewards/RewardConstants.h"
#include "rewards/RewardPopup.h"

bool RewardChestProgress::initWith(const char* layout, const std::string& countText, bool holds) {
    if (!BaseLayer::init()) return false;
    setName(kindName());
    holdsRewarding = holds;
    root = levelpopup::addLayout(this, layout).root;
    if (root) MyUtils::popLayer(root);
    panel = root ? root->getChildByName("bg") : nullptr;
    if (root && !panel) eng::log("%s: %s has no bg", kindName(), layout);
    if (!panel) return true;
    for (const char* name : {"Button_x", "Button_get"}) {
        eng::ui::Button* button = panel->getChildByName<eng::ui::Button>(name);
        rewardpopup::onTap(button, rewardpopup::Feedback::Squeeze, [this, button] {
            button->setTouchEnabled(false);
            close();
        });
    }
    if (auto* text = panel->getChildByName<eng::ui::Text>("Text_1")) text->setString(countText);
    if (eng::Node* light = panel->getChildByName("guang"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(rewards::kGlowTurnSeconds, 360.0f)));
    return true;
}

void RewardChestProgress::close() {
    // Either button or an outside caller can get here, and the flag makes the raise, the hide and
    // the removal happen once.
    if (closing) return;
    closing = true;
    if (holdsRewarding) guard::raise(this);
    auto removeSelf = [this] {
        if (holdsRewarding) guard::release(this);
        runAction(eng::RemoveSelf::create());
    };
    // With no layout there is nothing to hide, so the removal runs at once instead of following
    // hideLayer.
    if (!root) {
        removeSelf();
        return;
    }
    root->runAction(MyUtils::hideLayer(rewards::kHideDelay, removeSelf));
}
