// What the hub's reward screens share: their buttons (press feedback, then the action when the
// touch ends, never while LevelScene::rewarding holds), the floating message of a panel, the
// hand-over of a reward to the hub's queue, and the countdown text.
//
// Decided here: queued coins reach the live wallet only with the hub's coin flight, but they are
// written into the saved player data the moment they are queued, so a kill before the flight does
// not lose them. The flight later raises the live wallet to the same sum, and the next save writes
// that same sum again.
#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/widget.h"

namespace eng::ui {
class Button;
}

namespace rewardpopup {

enum class Feedback { Squeeze, Grow };

// The action runs when the touch ends and LevelScene::rewarding is clear (unless `always`).
// Squeeze is BaseLayer::TouchCallBack, Grow MyUtils::TouchCallBack. A null button is ignored.
void onTap(eng::ui::Button* button, Feedback feedback, std::function<void()> action, bool always = false);

// Replaces the panel's floating message: the old holder goes, a new empty layout at `at`
// (z-order 2 on `parent`) holds MyLabel::createFail of `text`.
void showMessage(eng::Node*& holder, eng::Node* parent, const eng::Vec2& at, const std::string& text);

// The hub's reward queue: sets a slot (not adds); coins also go into the saved player data.
void queue(int slot, int amount);
void queueCoins(int coins);
// The live wallet's changes (as PropSystem::SaveData hands them over), then queueCoins, in one
// write of the save file.
void saveWalletAndQueueCoins(int coins);
// The queue is filled: the hub's reward display shows it within 0.05 s. `from`'s hold of
// LevelScene::rewarding (raised when it has none) passes to the hub, whose reward display lets go
// of it once the queue has flown; without a running hub it is released.
void handOver(eng::Node* from);

// Hides the hub's side button of a reward used up (MainLayer::MapSideButton), when the hub is up.
void cleanHubButton(int button);

// "%02d:%02d:%02d" of a number of seconds (negative reads as 0).
std::string clockText(int seconds);

// Shows `picture` on a button (normal and pressed), a sprite or an image; others are left alone.
void setPicture(eng::Node* node, const std::string& picture);

}  // namespace rewardpopup
