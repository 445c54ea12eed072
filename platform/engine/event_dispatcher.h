// Touch and key input, routed through the scene graph.
//
// Touches are injected in design points with the origin at the bottom left (the host converts
// pixels). One touch at a time: a begin while a touch is down is ignored, and so is everything
// that finger does until it lifts. Main thread only.
//
// Order: at touch began the running scene is walked in the reverse of its draw order (the
// children with z >= 0 last-drawn first, then the node, then the children with z < 0, again
// last-drawn first), so whatever is drawn on top is offered the touch first. Listeners bound to
// one node are offered it in the order they were added. A listener is active only while its node
// is running (and the listener is enabled).
//
// Decisions:
// - The offer list is taken when the touch begins: a listener added during dispatch does not
//   get the current touch, not even its later moves; it joins with the next touch.
// - A listener removed during a touch (its node cleaned up or destroyed) gets nothing more of it;
//   the other claimers carry on. Likewise a claimer whose node stops running is skipped.
// - A scroll container may take over a touch a child has claimed: claimCurrentTouch adds it as
//   a claimer, cancelClaim tells the child "cancelled" and drops it (see Widget::takeTouchFrom).
//   The container goes after every claimer: it was never offered the touch, so whatever
//   claimed it stands before it in the order of offers.
// - Swallowing holds for the whole touch, read after each handler as at began: when a claimer
//   swallows after its moved handler (a list that starts swallowing once it scrolls), the
//   claimers after it get "cancelled" at once and nothing more of the touch; when it swallows
//   after its ended handler, those after it get "cancelled" instead of "ended". A claimer that
//   has lost its claim (taken over) or is no longer active stops nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/keyboard_listener.h"
#include "engine/node.h"
#include "engine/touch_listener.h"

namespace eng {

// Key codes the game listens for.
inline constexpr int kKeyBack = 6;
inline constexpr int kKeyEscape = 27;  // mapped to the back key

class EventDispatcher {
public:
    // Binds the listener to `node` and retains it until it is removed. Logged and ignored: a null
    // argument, a listener already bound, a touch listener without a began handler.
    void addListener(TouchListener* listener, Node* node);
    void addListener(KeyboardListener* listener, Node* node);
    void removeListener(TouchListener* listener);
    void removeListener(KeyboardListener* listener);
    // Forgets every listener bound to `node` (called when the node is cleaned up or destroyed).
    void removeListenersFor(const Node* node);
    // Forgets every listener and the touch that is down.
    void removeAll();
    // Touch and key listeners bound to `node`.
    std::size_t listenerCount(const Node* node) const;

    void touchBegan(const Vec2& point);
    void touchMoved(const Vec2& point);
    void touchEnded(const Vec2& point);
    void touchCancelled(const Vec2& point);
    // Escape is delivered as kKeyBack; other codes are delivered unchanged. Offered in the order
    // of touches; a listener that swallows keys is the last to get one.
    void keyReleased(int keyCode);

    bool isTouchDown() const { return touchDown_; }
    // The touch that is down (or the last one).
    const Touch& currentTouch() const { return touch_; }
    bool hasClaim(const TouchListener* listener) const;
    // Makes an active listener a claimer of the touch that is down, without a began call; false
    // when no touch is down or the listener is inactive. Already claiming counts as success.
    bool claimCurrentTouch(TouchListener* listener);
    // Drops the listener's claim on the current touch and calls its cancelled handler.
    void cancelClaim(TouchListener* listener);

private:
    using TouchHandler = std::function<void(const Touch&)> TouchListener::*;
    void deliver(TouchHandler handler);
    void finish(TouchHandler handler, const Vec2& point);
    void cancelClaimsAfter(const TouchListener* swallower);

    std::unordered_map<const Node*, std::vector<RefPtr<TouchListener>>> touchListeners_;
    std::unordered_map<const Node*, std::vector<RefPtr<KeyboardListener>>> keyListeners_;
    std::vector<RefPtr<TouchListener>> claimers_;
    Touch touch_;
    bool touchDown_ = false;
    // Tells a began dispatch that a handler ended its touch (and maybe began another).
    uint64_t touchSerial_ = 0;
};

}  // namespace eng
