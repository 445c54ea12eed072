// Deep copies of UI subtrees, as list views make from their item model.
#pragma once

#include "engine/node.h"

namespace eng::ui {

// Copies the node and its children: kind, name, tag, z-order, geometry, visibility, opacity,
// colour, cascade flags, widget flags, pictures, texts and explicit sizes. Labels are copied
// whole: font, size, area, alignment, line height, colour and outline. Callbacks, actions and
// schedules are not copied. A child of a kind that cannot be copied is left out with a log
// line; null when the node itself cannot be copied (or is null).
//
// Animated nodes are never copied: skeletons, armatures and particle systems run clocks and
// play states that a copy cannot take over, so they are left out (logged) and the caller adds
// them to each copy after copying, as a list adds a pet or a sparkle to each new item.
Node* cloneNode(const Node* node);

}  // namespace eng::ui
