/*
 * Routes one touch at a time, and key releases, to listeners bound to scene nodes. A began event
 * walks the running scene once, offers the touch to each active listener in order and stores the
 * takers in claimers_; moved, ended and cancelled events then go to those claimers alone. Handlers
 * may add, remove, claim, cancel or even end the touch in mid-dispatch, so each loop runs over its
 * own list of counted references and tests a listener's state again before calling it. A
 * listener's node_ and its place in the maps change together, and the loops rely on that.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/log.h"

namespace eng {

namespace {

// Keys are raw pointers that own nothing, so a node's entry has to be dropped through
// removeListenersFor before the node is freed. The values hold the references that keep bound
// listeners alive.
template <class L>
using ListenerMap = std::unordered_map<const Node*, std::vector<RefPtr<L>>>;

// Appends the listeners of `node`'s subtree in dispatch order, the reverse of draw order. No
// handler runs during the walk, so the child lists cannot change under it.
template <class L>
void collectInDispatchOrder(Node* node, const ListenerMap<L>& map, std::vector<RefPtr<L>>& out) {
    const std::vector<Node*>& kids = node->getChildren();
    std::size_t i = kids.size();
    // Counts on the children standing in ascending z: the loop stops at the first negative one
    // from the back, and the second loop goes on from there. Children with z -1, 0 and 5 give 5,
    // 0, the node itself, then -1.
    for (; i > 0 && kids[i - 1]->getLocalZOrder() >= 0; --i) collectInDispatchOrder(kids[i - 1], map, out);
    if (auto it = map.find(node); it != map.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    for (; i > 0; --i) collectInDispatchOrder(kids[i - 1], map, out);
}

template <class L>
std::vector<RefPtr<L>> listenersInDispatchOrder(const ListenerMap<L>& map) {
    // Listeners bound to nodes outside the running scene are not collected, and with no scene the
    // result is empty.
    std::vector<RefPtr<L>> out;
    Scene* scene = Director::instance().getRunningScene();
    if (scene && !map.empty()) collectInDispatchOrder(scene, map, out);
    return out;
}

// The registered test must come first: removal sets node_ to null, and the last test goes through
// the node.
template <class L>
bool isActive(const L& listener) {
    return listener.isRegistered() && listener.isEnabled() && listener.getNode()->isRunning();
}

// Files the listener in the map but leaves node_ alone. On true the caller has to set it, because
// unbind finds the list through it.
template <class L>
bool bind(ListenerMap<L>& map, L* listener, Node* node, const char* what) {
    if (!listener || !node) {
        log("EventDispatcher::addListener: null %s ignored", listener ? "node" : what);
        return false;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher::addListener: %s already bound to '%s'; not added again", what,
            listener->getNode()->getName().c_str());
        return false;
    }
    map[node].push_back(RefPtr<L>(listener));
    return true;
}

// Unbinds and drops one listener; the caller keeps it alive while it may be running.
template <class L>
void unbind(ListenerMap<L>& map, L* listener) {
    // Looks the list up by the listener's node, so callers clear node_ only after this call.
    auto it = map.find(listener->getNode());
    if (it == map.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    // An emptied entry goes too, which keeps stale node keys out and lets the empty-map shortcut
    // skip the scene walk.
    if (list.empty()) map.erase(it);
}

}  // namespace

void EventDispatcher::addListener(TouchListener* listener, Node* node) {
    // touchBegan calls onBegan without testing it, so a listener lacking one is turned away here.
    // A null listener falls through to bind, which logs it.
    if (listener && !listener->onBegan) {
        log("EventDispatcher::addListener: touch listener without a began handler ignored");
        return;
    }
    if (bind(touchListeners_, listener, node, "touch listener")) {
        listener->node_ = node;
        node->mayHaveListeners_ = true;
    }
}

void EventDispatcher::addListener(KeyboardListener* listener, Node* node) {
    if (bind(keyListeners_, listener, node, "keyboard listener")) {
        listener->node_ = node;
        node->mayHaveListeners_ = true;
    }
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    // The map may hold the last reference, and node_ is still written after unbind has dropped it.
    RefPtr<TouchListener> keep(listener);
    // Dropping the claim as well makes a deliver loop in progress skip this listener.
    claimers_.erase(std::remove(claimers_.begin(), claimers_.end(), listener), claimers_.end());
    unbind(touchListeners_, listener);
    listener->node_ = nullptr;
}

void EventDispatcher::removeListener(KeyboardListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    RefPtr<KeyboardListener> keep(listener);
    unbind(keyListeners_, listener);
    listener->node_ = nullptr;
}

void EventDispatcher::removeListenersFor(const Node* node) {
    // Runs for every node that is cleaned up or destroyed: a node never listened on costs a flag test.
    if (!node || !node->mayHaveListeners_) return;
    node->mayHaveListeners_ = false;
    if (auto it = touchListeners_.find(node); it != touchListeners_.end()) {
        // The list is moved out and its entry erased first, so the references are released only
        // once the map no longer mentions the node.
        std::vector<RefPtr<TouchListener>> gone = std::move(it->second);
        touchListeners_.erase(it);
        for (auto& l : gone) {
            l->node_ = nullptr;
            claimers_.erase(std::remove(claimers_.begin(), claimers_.end(), l.get()), claimers_.end());
        }
    }
    if (auto it = keyListeners_.find(node); it != keyListeners_.end()) {
        std::vector<RefPtr<KeyboardListener>> gone = std::move(it->second);
        keyListeners_.erase(it);
        for (auto& l : gone) l->node_ = nullptr;
    }
}

void EventDispatcher::removeAll() {
    // Everything is moved into locals, so listeners are released on return, when the members are
    // already reset. touchSerial_ keeps its value, so a later touch still gets a number different
    // from that of a dispatch on the stack.
    auto touchGone = std::move(touchListeners_);
    auto keyGone = std::move(keyListeners_);
    auto claimGone = std::move(claimers_);
    touchListeners_.clear();
    keyListeners_.clear();
    claimers_.clear();
    for (auto& [node, list] : touchGone)
        for (auto& l : list) l->node_ = nullptr;
    for (auto& [node, list] : keyGone)
        for (auto& l : list) l->node_ = nullptr;
    touchDown_ = false;
    touch_ = Touch();
}

// Counts bindings, so disabled listeners and those on nodes that are not running are included.
std::size_t EventDispatcher::listenerCount(const Node* node) const {
    std::size_t n = 0;
    if (auto it = touchListeners_.find(node); it != touchListeners_.end()) n += it->second.size();
    if (auto it = keyListeners_.find(node); it != keyListeners_.end()) n += it->second.size();
    return n;
}

void EventDispatcher::touchBegan(const Vec2& point) {
    if (touchDown_) return;  // no multi-touch: a second finger is ignored
    touchDown_ = true;
    // Tells this touch from one a handler starts. If a handler of touch 7 ends it and begins
    // another, touchDown_ is true again but the serial is 8, and the outer loop stops.
    const uint64_t serial = ++touchSerial_;
    touch_ = Touch{point, point, point};
    claimers_.clear();
    // Held for the whole dispatch, so a handler that removes a listener cannot free it mid-call.
    std::vector<RefPtr<TouchListener>> offers = listenersInDispatchOrder(touchListeners_);
    for (RefPtr<TouchListener>& l : offers) {
        if (!isActive(*l)) continue;
        bool claimed = l->onBegan(touch_);
        if (!touchDown_ || touchSerial_ != serial) return;
        if (!claimed) continue;
        // A listener that unbound itself in its own handler gets no claim, though its swallowing
        // still ends the offers.
        if (l->isRegistered()) claimers_.push_back(l);
        if (l->isSwallowTouches()) return;
    }
}

void EventDispatcher::deliver(TouchHandler handler) {
    const uint64_t serial = touchSerial_;
    // A copy, because handlers may change claimers_. A listener that claims during this round is
    // not in the copy and first hears of the next event.
    std::vector<RefPtr<TouchListener>> targets = claimers_;
    for (RefPtr<TouchListener>& l : targets) {
        if (!hasClaim(l.get()) || !isActive(*l)) continue;
        const auto& fn = (*l).*handler;
        if (fn) fn(touch_);
        if (!touchDown_ || touchSerial_ != serial) return;
        // Read after the handler, as at began; a claimer a container took the touch from has
        // lost its claim and stops nothing.
        if (hasClaim(l.get()) && isActive(*l) && l->isSwallowTouches()) {
            // With claimers A, B and C, where B begins to swallow in its moved handler, A and B
            // have had the move and C gets cancelled.
            cancelClaimsAfter(l.get());
            return;
        }
    }
}

void EventDispatcher::cancelClaimsAfter(const TouchListener* swallower) {
    auto it = std::find(claimers_.begin(), claimers_.end(), swallower);
    if (it == claimers_.end() || it + 1 == claimers_.end()) return;
    std::vector<RefPtr<TouchListener>> cut(it + 1, claimers_.end());
    // The claims go before the handlers run, so a cancelled handler already sees hasClaim as
    // false; cut keeps the listeners alive meanwhile.
    claimers_.erase(it + 1, claimers_.end());
    for (RefPtr<TouchListener>& l : cut)
        if (isActive(*l) && l->onCancelled) l->onCancelled(touch_);
}

void EventDispatcher::finish(TouchHandler handler, const Vec2& point) {
    if (!touchDown_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = point;
    // The touch is closed before any handler runs, so a handler may begin a new one without its
    // claims being mixed with these. The copy in last keeps this touch's points even if touch_ is
    // overwritten.
    std::vector<RefPtr<TouchListener>> targets = std::move(claimers_);
    claimers_.clear();
    touchDown_ = false;
    const Touch last = touch_;
    bool swallowed = false;
    for (RefPtr<TouchListener>& l : targets) {
        if (!isActive(*l)) continue;
        // Once a claimer has swallowed, those after it get onCancelled whichever handler was asked
        // for.
        const auto& fn = swallowed ? l->onCancelled : (*l).*handler;
        if (fn) fn(last);
        if (isActive(*l) && l->isSwallowTouches()) swallowed = true;
    }
}

void EventDispatcher::touchMoved(const Vec2& point) {
    if (!touchDown_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = point;
    deliver(&TouchListener::onMoved);
}

void EventDispatcher::touchEnded(const Vec2& point) { finish(&TouchListener::onEnded, point); }

void EventDispatcher::touchCancelled(const Vec2& point) { finish(&TouchListener::onCancelled, point); }

bool EventDispatcher::hasClaim(const TouchListener* listener) const {
    return std::find(claimers_.begin(), claimers_.end(), listener) != claimers_.end();
}

bool EventDispatcher::claimCurrentTouch(TouchListener* listener) {
    if (!touchDown_ || !listener || !isActive(*listener)) return false;
    // Appended at the end, so earlier claimers are served first.
    if (!hasClaim(listener)) claimers_.push_back(RefPtr<TouchListener>(listener));
    return true;
}

void EventDispatcher::cancelClaim(TouchListener* listener) {
    if (!listener || !hasClaim(listener)) return;
    RefPtr<TouchListener> keep(listener);
    // Erased before the handler is called, so a deliver loop in progress will not serve this
    // listener again; keep covers the case where the claim was the last reference.
    claimers_.erase(std::remove(claimers_.begin(), claimers_.end(), listener), claimers_.end());
    if (listener->onCancelled) listener->onCancelled(touch_);
}

void EventDispatcher::keyReleased(int keyCode) {
    const int key = keyCode == kKeyEscape ? kKeyBack : keyCode;
    std::vector<RefPtr<KeyboardListener>> targets = listenersInDispatchOrder(keyListeners_);
    for (RefPtr<KeyboardListener>& l : targets) {
        if (!isActive(*l)) continue;
        if (l->onKeyReleased) l->onKeyReleased(key);
        // Read even when no handler is set, so a listener without one can still block keys.
        if (l->isSwallowKeys()) return;
    }
}

}  // namespace eng
