/*
 * Builds the dimmed, touch-blocking base that popups stand on, and gives press feedback to their
 * buttons. init() makes the backdrop and the listener. The two feedback functions are static and
 * keep no state, so each works from the widget and the touch phase alone.
 */
#include "app/BaseLayer.h"

#include "app/AudioUtils.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/touch_listener.h"

namespace {

constexpr eng::Color3B kPressedTint{250, 250, 255};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr float kSqueezeDeep = 0.95f;
constexpr float kSqueezeShallow = 0.97f;

}  // namespace

bool BaseLayer::init() {
    if (!eng::Layer::init()) return false;
    dimLayer = eng::ColorLayer::create(eng::Color4B{0, 0, 0, kDimAlpha});
    addChild(dimLayer, 0);

    eng::TouchListener* listener = eng::TouchListener::create();
    // Returning true claims the touch; a listener that declined it would have nothing to swallow,
    // and the touch would pass to what lies beneath.
    listener->onBegan = [](const eng::Touch&) { return true; };
    listener->onEnded = [](const eng::Touch&) {};
    listener->setSwallowTouches(true);
    eng::Director::instance().getEventDispatcher().addListener(listener, this);
    return true;
}

BaseLayer::~BaseLayer() = default;

void BaseLayer::setLayerFade(int) {
    if (dimLayer) dimLayer->setOpacity(0);
}

void BaseLayer::TouchCallBack(eng::Widget* widget, eng::TouchEventType type) {
    if (!widget) return;
    switch (type) {
    case eng::TouchEventType::Began:
        widget->setColor(kPressedTint);
        // A bounce from an earlier cancelled press may still be running and would fight the
        // squeeze over the scale. This also ends any action the popup itself runs on the widget.
        widget->stopAllActions();
        widget->runAction(eng::Sequence::create(eng::ScaleTo::create(kSqueezeStepSeconds, kSqueezeDeep),
                                                eng::ScaleTo::create(kSqueezeStepSeconds, kSqueezeShallow),
                                                eng::ScaleTo::create(kSqueezeStepSeconds, kSqueezeDeep)));
        break;
    case eng::TouchEventType::Ended:
        AudioUtils::playClickSound();
        widget->stopAllActions();
        // The scale returns to 1 and not to its value before the press, so a button laid out at
        // another scale would change size after its first touch. The same holds for a tint other
        // than white.
        widget->setScale(1.0f);
        widget->setColor(kWhite);
        break;
    case eng::TouchEventType::Cancelled:
        widget->stopAllActions();
        widget->setScale(1.0f);
        widget->setColor(kWhite);
        widget->runAction(eng::Sequence::create(eng::ScaleTo::create(kSqueezeStepSeconds, kSqueezeShallow),
                                                eng::ScaleTo::create(kSqueezeStepSeconds, 1.0f)));
        break;
    case eng::TouchEventType::Moved:
        break;
    }
}

// The scale is set directly, without actions, so an animation already running on the widget is not
// stopped.
void BaseLayer::TouchCallBack2(eng::Widget* widget, eng::TouchEventType type) {
    if (!widget) return;
    switch (type) {
    case eng::TouchEventType::Began:
        widget->setColor(kPressedTint);
        widget->setScale(kSwellScale);
        break;
    case eng::TouchEventType::Ended:
        AudioUtils::playClickSound();
        widget->setScale(1.0f);
        widget->setColor(kWhite);
        break;
    case eng::TouchEventType::Cancelled:
        widget->setScale(1.0f);
        widget->setColor(kWhite);
        break;
    case eng::TouchEventType::Moved:
        break;
    }
}
