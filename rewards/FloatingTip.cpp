/*
 * Replaces the caller's last message with a new one; with a null parent it only clears the old.
 * The holder passed in must be null or a live node.
 */
#include "rewards/FloatingTip.h"

#include "app/MyLabel.h"
#include "engine/ui_layout_panel.h"

namespace rewards {

void showFloatingTip(eng::Node*& holder, eng::Node* parent, const eng::Vec2& at, int z, const std::string& text) {
    if (holder) holder->removeFromParent();
    holder = nullptr;
    if (!parent) return;
    eng::ui::Layout* box = eng::ui::Layout::create();
    box->setPosition(at);
    parent->addChild(box, z);
    if (MyLabel* toast = MyLabel::createFail(text)) box->addChild(toast);
    holder = box;
}

}  // namespace rewards
