// A key listener bound to a node. Every active listener gets every key release (nothing is
// swallowed); the escape key arrives as the back key.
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

    Node* getNode() const { return node_; }
    bool isRegistered() const { return node_ != nullptr; }

    // Public so that `make<T>` can build it; use `create()`.
    KeyboardListener() = default;

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool enabled_ = true;
};

}  // namespace eng
