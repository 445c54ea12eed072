/*
 * Creates listeners that start enabled, bound to no node and not swallowing keys.
 */
#include "engine/keyboard_listener.h"

namespace eng {

KeyboardListener* KeyboardListener::create() { return make<KeyboardListener>(); }

}  // namespace eng
