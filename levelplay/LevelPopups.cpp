#include "levelplay/LevelPopups.h"

#include "app/MyUtils.h"
#include "engine/director.h"
#include "engine/ui_button.h"

namespace levelpopup {

void onTap(eng::ui::Button* button, std::function<void()> action) {
    if (!button) return;
    button->addTouchEventListener([action = std::move(action)](eng::Widget* sender, eng::TouchEventType type) {
        MyUtils::TouchCallBack(sender, type);
        if (type == eng::TouchEventType::Ended) action();
    });
}

eng::ui::LoadedLayout addLayout(eng::Node* popup, const std::string& path) {
    eng::ui::LoadedLayout layout = eng::ui::LayoutLoader::load(path);
    if (!layout) return layout;
    eng::Size visible = eng::Director::instance().getVisibleSize();
    layout.root->setAnchorPoint({0.5f, 0.5f});
    layout.root->setPosition(visible.width / 2, visible.height / 2);
    popup->addChild(layout.root);
    return layout;
}

eng::ui::Button* findButton(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name)
            if (auto* button = dynamic_cast<eng::ui::Button*>(child)) return button;
        if (eng::ui::Button* found = findButton(child, name)) return found;
    }
    return nullptr;
}

}  // namespace levelpopup
