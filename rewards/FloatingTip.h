// The one floating message a page or popup of the hub's rewards shows at a time: a new message
// removes the holder of the one before, and its empty holder node stays where it was put.
#pragma once

#include <string>

#include "engine/node.h"

namespace rewards {

// Removes `holder` (when set), then puts a new empty layout at `at` on `parent` (z-order `z`)
// carrying a toast of `text`, and keeps it in `holder`.
void showFloatingTip(eng::Node*& holder, eng::Node* parent, const eng::Vec2& at, int z, const std::string& text);

}  // namespace rewards
