// Touch and key input, routed through the scene graph.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

class EventDispatcher {
public:
    // Forgets every listener bound to `node` (called when the node is cleaned up or destroyed).
    void removeListenersFor(const Node* node);
    void removeAll();
};

}  // namespace eng
