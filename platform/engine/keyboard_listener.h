// A key listener bound to a node. Key releases are offered in the order of touches (whatever is
// drawn on top first) to every active listener, until one that swallows keys has had it; the
// escape key arrives as the back key.
#pragma once

#include <functional>

#include "engine/object.h"

namespace eng {

class Node;

class KeyboardListener : public Object {
public:
    static KeyboardListener* create();
    bool init() { return true; }

    std::function<void(int keyCode)> onKeyReleased;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Off by default: the listeners offered after this one still get the key.
    void setSwallowKeys(bool swallow) { swallow_ = swallow; }
    bool isSwallowKeys() const { return swallow_; }

    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

    // Public so that `make<T>` can build it; use `create()`.
    KeyboardListener() = default;

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool swallow_ = false;
};

}  // namespace eng
