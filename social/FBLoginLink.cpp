#include "social/FBLoginLink.h"

#include "app/MyUtils.h"
#include "app/SDKUtil.h"
#include "engine/color_layer.h"
#include "engine/director.h"
#include "engine/touch_listener.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "social/FacebookMgr.h"

FBLoginLink* FBLoginLink::create() { return eng::make<FBLoginLink>(); }

bool FBLoginLink::init() {
    if (!eng::Layer::init()) return false;
    eng::ColorLayer* backdrop = eng::ColorLayer::create(eng::Color4B{0, 0, 0, kBackdropAlpha});
    addChild(backdrop);
    eng::TouchListener* swallow = eng::TouchListener::create();
    swallow->onBegan = [](const eng::Touch&) { return true; };
    swallow->setSwallowTouches(true);
    eng::Director::instance().getEventDispatcher().addListener(swallow, backdrop);

    FacebookMgr::GetInstance()->AddObserver(this);

    if (eng::Node* root = eng::ui::LayoutLoader::createNode(kLayout)) {
        eng::Size visible = eng::Director::instance().getVisibleSize();
        root->setAnchorPoint({0.5f, 0.5f});
        root->setPosition(visible.width / 2, visible.height / 2);
        addChild(root);
        if (auto* close = eng::ui::findChildByPath(root, {"bg", "Button_close"})) {
            if (auto* button = dynamic_cast<eng::ui::Button*>(close)) {
                button->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
                    MyUtils::TouchCallBack(sender, type);
                    if (type == eng::TouchEventType::Ended) removeFromParent();
                });
            }
        }
    }
    SDKUtil::getInstance()->firebaseGetDate();
    return true;
}

FBLoginLink::~FBLoginLink() { FacebookMgr::GetInstance()->DelObserver(this); }

void FBLoginLink::OnNotify(int, const char*) {}
