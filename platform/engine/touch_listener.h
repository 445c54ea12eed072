// A one-touch-at-a-time listener bound to a node (see EventDispatcher for the order of offers).
#pragma once

#include <functional>

#include "engine/geometry.h"
#include "engine/object.h"

namespace eng {

class Node;

// The current touch as listeners see it: world design points, origin at the bottom left.
struct Touch {
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    Vec2 delta() const { return location - previousLocation; }
};

// `onBegan` returns true to claim the touch; only claimers get its moved, ended and cancelled
// calls. A claimer that swallows keeps the touch from every listener offered after it. The flag
// is read after each of its handlers returns, so a handler may decide per touch (a mask over a
// hole stops swallowing for touches inside the hole) or during one: switched on in a moved
// handler, it takes the rest of the touch from the claimers after it, which are cancelled.
class TouchListener : public Object {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    // Off by default: a claimed touch is still offered to the listeners after this one.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    // A disabled listener is skipped but keeps its node and its place.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The node it is bound to; null before it is added and once it has been removed.
    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

    // Public so that `make<T>` can build it; use `create()`.
    TouchListener() = default;

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool swallow_ = false;
    bool enabled_ = true;
};

}  // namespace eng
