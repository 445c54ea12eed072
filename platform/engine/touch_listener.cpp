/*
 * Creates listeners through make; they start enabled and bound to no node.
 */
#include "engine/touch_listener.h"

namespace eng {

TouchListener* TouchListener::create() { return make<TouchListener>(); }

}  // namespace eng
