// What the level popups share: the press-then-act wiring of their buttons and the layout loading.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/ui_layout.h"

namespace eng::ui {
class Button;
}

namespace levelpopup {

// The button's action runs when the touch ends, after the shared squeeze feedback. A null button
// (missing from its layout) is ignored.
void onTap(eng::ui::Button* button, std::function<void()> action);

// Loads `path`, centres its root on the visible area and adds it to `popup`. The layout is
// empty (logged by the loader) when the file is missing.
eng::ui::LoadedLayout addLayout(eng::Node* popup, const std::string& path);

// The first button called `name` anywhere under `root`, or null.
eng::ui::Button* findButton(eng::Node* root, const std::string& name);

}  // namespace levelpopup
