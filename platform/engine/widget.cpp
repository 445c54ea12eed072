/*
 * Runs one touch from press to release for a widget and lets the containers above step in. The
 * listener's handlers update the pressed state, show the event to the nearest widget ancestor
 * through passUp, and then emit it to the subclass hook and the callback. A container may call
 * takeTouchFrom while it is shown an event, which clears the child's pressed_, so handleBegan and
 * handleMoved test that flag again after passUp.
 */
#include "engine/widget.h"

#include "engine/director.h"

namespace eng {

Widget* Widget::create() { return make<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    listener_ = TouchListener::create();
    listener_->setSwallowTouches(true);
    // Each handler keeps the widget alive while it runs: a callback may remove it.
    listener_->onBegan = [this](const Touch& t) {
        RefPtr<Widget> keep(this);
        return handleBegan(t);
    };
    listener_->onMoved = [this](const Touch& t) {
        RefPtr<Widget> keep(this);
        handleMoved(t);
    };
    listener_->onEnded = [this](const Touch& t) {
        RefPtr<Widget> keep(this);
        handleEnded(t);
    };
    listener_->onCancelled = [this](const Touch& t) {
        RefPtr<Widget> keep(this);
        handleCancelled(t);
    };
    return true;
}

void Widget::onEnter() {
    // The check also prevents a second registration when the widget enters again with its listener
    // still in place.
    Node::onEnter();
    // Cleanup on removal drops the listener; a widget that is added again takes touches again.
    if (!listener_->isRegistered()) Director::instance().getEventDispatcher().addListener(listener_.get(), this);
}

void Widget::describe(std::string& out) const {
    if (touchEnabled_) out += " touch";
    if (!enabled_) out += " disabled";
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && isVisibleInTree() && getWorldBoundingBox().containsPoint(worldPoint);
}

bool Widget::handleBegan(const Touch& touch) {
    // A miss returns false before the pressed state is touched.
    if (!hitTest(touch.location)) return false;
    pressed_ = true;
    highlighted_ = true;
    takenOver_ = false;
    beganAt_ = movedAt_ = touch.location;
    passUp(TouchEventType::Began, this, touch);
    if (pressed_) emit(TouchEventType::Began, touch);
    return true;
}

void Widget::handleMoved(const Touch& touch) {
    if (!pressed_) return;
    movedAt_ = touch.location;
    passUp(TouchEventType::Moved, this, touch);
    if (!pressed_) return;  // a container took the touch
    highlighted_ = getWorldBoundingBox().containsPoint(touch.location);
    emit(TouchEventType::Moved, touch);
}

void Widget::handleEnded(const Touch& touch) {
    if (!pressed_) return;
    pressed_ = false;
    endedAt_ = touch.location;
    passUp(TouchEventType::Ended, this, touch);
    // Tested after passUp, since a container may have moved or hidden the widget. The container is
    // shown Ended even when the widget itself then reports Cancelled.
    bool inside = isVisibleInTree() && getWorldBoundingBox().containsPoint(touch.location);
    emit(inside ? TouchEventType::Ended : TouchEventType::Cancelled, touch);
}

void Widget::handleCancelled(const Touch& touch) {
    if (!pressed_) return;
    pressed_ = false;
    endedAt_ = touch.location;
    // After a takeover the container already holds the touch and must not be shown the child's
    // cancel as if the touch itself had ended.
    if (!takenOver_) passUp(TouchEventType::Cancelled, this, touch);
    takenOver_ = false;
    emit(TouchEventType::Cancelled, touch);
}

void Widget::emit(TouchEventType type, const Touch& touch) {
    onTouchEvent(type, touch);
    if (callback_) {
        TouchCallback cb = callback_;  // the callback may replace itself
        cb(this, type);
    }
}

// Calls just the nearest widget ancestor, skipping plain nodes. The default interceptTouchEvent
// calls passUp again with the same sender, so the event climbs one widget at a time until a
// container keeps it or one with propagation off is reached.
void Widget::passUp(TouchEventType type, Widget* sender, const Touch& touch) {
    if (!propagate_) return;
    for (Node* n = getParent(); n; n = n->getParent()) {
        if (auto* container = dynamic_cast<Widget*>(n)) {
            RefPtr<Widget> keep(container);
            container->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    passUp(type, sender, touch);
}

bool Widget::takeTouchFrom(Widget* child) {
    EventDispatcher& d = Director::instance().getEventDispatcher();
    if (!child || child == this || !child->pressed_ || !d.hasClaim(child->listener_.get())) return false;
    // The claim is made before the child loses its own; if it fails, both widgets stay as they
    // were.
    if (!d.claimCurrentTouch(listener_.get())) return false;
    pressed_ = true;
    highlighted_ = true;
    takenOver_ = false;
    // This widget may not have had a handleBegan for the touch, so its start comes from the
    // dispatcher; no Began is emitted.
    beganAt_ = d.currentTouch().startLocation;
    movedAt_ = d.currentTouch().location;
    // Set before cancelClaim, so that the child's handleCancelled finds it.
    child->takenOver_ = true;
    d.cancelClaim(child->listener_.get());
    return true;
}

}  // namespace eng
