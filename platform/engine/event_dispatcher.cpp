#include "engine/event_dispatcher.h"

namespace eng {

void EventDispatcher::touchBegan(const Vec2&) {}
void EventDispatcher::touchMoved(const Vec2&) {}
void EventDispatcher::touchEnded(const Vec2&) {}
void EventDispatcher::touchCancelled(const Vec2&) {}
void EventDispatcher::keyReleased(int) {}
void EventDispatcher::removeListenersFor(const Node*) {}
void EventDispatcher::removeAll() {}

}  // namespace eng
