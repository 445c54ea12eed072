// Touch and key input, routed through the scene graph.
//
// Touches are injected in design points with the origin at the bottom left (the host converts
// pixels). One touch at a time: a second finger while one is down is ignored.
#pragma once

#include "engine/geometry.h"
#include "engine/node.h"

namespace eng {

// Key codes the game listens for.
inline constexpr int kKeyBack = 6;
inline constexpr int kKeyEscape = 27;  // mapped to the back key

class EventDispatcher {
public:
    void touchBegan(const Vec2& point);
    void touchMoved(const Vec2& point);
    void touchEnded(const Vec2& point);
    void touchCancelled(const Vec2& point);
    void keyReleased(int keyCode);

    // Forgets every listener bound to `node` (called when the node is cleaned up or destroyed).
    void removeListenersFor(const Node* node);
    void removeAll();
};

}  // namespace eng
