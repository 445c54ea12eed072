// Deep copies of UI subtrees, as list views make from their item model.
#pragma once

#include "engine/node.h"

namespace eng::ui {

// Copies the node and its children: kind, name, tag, z-order, geometry, visibility, opacity,
// colour, cascade flags, widget flags, pictures, texts and explicit sizes. Callbacks, actions
// and schedules are not copied. A child of a kind that cannot be copied is left out with a log
// line; null when the node itself cannot be copied (or is null).
Node* cloneNode(const Node* node);

}  // namespace eng::ui
