// The base of the UI widgets (buttons, layouts, scroll containers).
//
// A widget takes touches through its own touch listener, so it sits in the same scene-graph
// order as every other listener. It claims a touch when the touch begins on it (hitTest) and,
// swallowing by default, keeps it from everything beneath: a touch-enabled panel blocks the
// board under it. Its touch callback then reports began, moved, and at the lift either ended
// (released inside) or cancelled (the finger left the widget, or the touch was cancelled).
//
// Scroll containers: each touch event of a widget is first passed up to the nearest widget
// ancestor's interceptTouchEvent (unless propagation is off). A container that sees a drag go
// further than kScrollCancelDistance takes the touch over with takeTouchFrom: the child reports
// cancelled and the rest of the touch goes to the container (ui_scroll_container.h says when a
// scroll view does).
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/touch_listener.h"

namespace eng {

// Points a drag must travel before a scroll container takes it from the child under the finger;
// below that it still counts as a tap on the child.
inline constexpr float kScrollCancelDistance = 10.0f;

enum class TouchEventType { Began, Moved, Ended, Cancelled };

class Widget : public Node {
public:
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    void onEnter() override;
    const char* kindName() const override { return "Widget"; }
    // The dump shows " touch" when touch-enabled and " disabled" when disabled.
    void describe(std::string& out) const override;

    // Off by default: a plain panel lets touches through until it is switched on.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget is not hit; the touch passes to whatever lies beneath it.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // On by default.
    void setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
    bool isSwallowTouches() const { return listener_->isSwallowTouches(); }
    // On by default: touch events are shown to the scroll containers above this widget.
    void setPropagateTouchEvents(bool on) { propagate_ = on; }
    bool isPropagateTouchEvents() const { return propagate_; }

    // One callback; a new one replaces the old.
    void addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }

    // Hit: the world point lies inside the world box, the widget is touch-enabled and enabled,
    // and it and all its ancestors are visible.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // The widget holds the current touch.
    bool isPressed() const { return pressed_; }
    // Holds the current touch and the finger is inside.
    bool isHighlighted() const { return pressed_ && highlighted_; }
    const Vec2& getTouchBeganPosition() const { return beganAt_; }
    const Vec2& getTouchMovePosition() const { return movedAt_; }
    const Vec2& getTouchEndPosition() const { return endedAt_; }

    TouchListener* getTouchListener() const { return listener_.get(); }

protected:
    // Subclass hook for the widget's own events (a button swaps its picture), run before the
    // callback.
    virtual void onTouchEvent(TouchEventType, const Touch&) {}
    // A child's touch event; the default passes it further up. Containers override it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch);
    // Takes the current touch from `child`, which reports cancelled (not passed up); this widget
    // then gets the touch's moves and its end. False when the child does not hold the touch.
    bool takeTouchFrom(Widget* child);

private:
    bool handleBegan(const Touch& touch);
    void handleMoved(const Touch& touch);
    void handleEnded(const Touch& touch);
    void handleCancelled(const Touch& touch);
    void passUp(TouchEventType type, Widget* sender, const Touch& touch);
    void emit(TouchEventType type, const Touch& touch);

    RefPtr<TouchListener> listener_;
    TouchCallback callback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool propagate_ = true;
    bool pressed_ = false;
    bool highlighted_ = false;
    bool takenOver_ = false;
    Vec2 beganAt_, movedAt_, endedAt_;
};

}  // namespace eng
