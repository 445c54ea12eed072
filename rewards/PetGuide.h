// The pet house's guided tour (PetLayer::openPet): three steps, the pet, the intimacy panel and
// the costume button, each darkening the window but for a hole over the thing introduced, with a
// text panel and a bobbing arrow; one tap anywhere ends a step and shows the next. The first step
// stores "petguide", so the tour is offered once, even when it is left halfway.
#pragma once

#include "engine/geometry.h"

namespace petguide {

inline constexpr const char* kGuideName = "grade_clip_style";
inline constexpr int kSteps = 3;

// A spot laid out on the 720-point design width, where it shows on a window of `window`:
// narrower windows shrink the page about its centre (and centre it in the height), wider ones
// only move it sideways by half the extra width.
eng::Vec2 mapSpot(const eng::Vec2& design, const eng::Size& window);

}  // namespace petguide
