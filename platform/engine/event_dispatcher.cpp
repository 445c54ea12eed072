#include "engine/event_dispatcher.h"

namespace eng {

void EventDispatcher::removeListenersFor(const Node*) {}
void EventDispatcher::removeAll() {}

}  // namespace eng
