// What the popups around a level share (the regular ones here and their arena twins): the
// press-then-act wiring of their buttons, the layout loading, their opening and closing frames,
// the video observer, the "ADs is loading......" holder, the dim layout under a result popup, the
// prize show and coin burst of a reward, the win bonus draws, and the champion stage renewal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AdTypes.h"
#include "engine/node.h"
#include "engine/ui_layout.h"
#include "engine/widget.h"

namespace eng {
class FiniteTimeAction;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace eng

namespace levelpopup {

using Feedback = std::function<void(eng::Widget*, eng::TouchEventType)>;

// The button's action runs when the touch ends, after the press feedback (the shared squeeze of
// MyUtils::TouchCallBack when none is given). A null button (missing from its layout) is ignored.
void onTap(eng::ui::Button* button, std::function<void()> action);
void onTap(eng::ui::Button* button, Feedback feedback, std::function<void()> action);
// Switches every non-null button's touch off.
void disable(std::initializer_list<eng::ui::Button*> buttons);

// Loads `path`, centres its root on the visible area, scales it by width / 720 on narrower
// screens and adds it to `popup`. The layout is empty (logged by the loader) when the file is
// missing.
eng::ui::LoadedLayout addLayout(eng::Node* popup, const std::string& path);

// The first button called `name` anywhere under `root`, or null.
eng::ui::Button* findButton(eng::Node* root, const std::string& name);
// The first node called `name` anywhere under `root` that is a T, or null.
template <class T>
T* find(eng::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (eng::Node* child : root->getChildren()) {
        if (child->getName() == name)
            if (T* found = dynamic_cast<T*>(child)) return found;
        if (T* found = find<T>(child, name)) return found;
    }
    return nullptr;
}

// Plays frames from..to once; a timeline that is missing or too short is logged and skipped.
void playFrames(eng::Timeline* timeline, int from, int to);
// Plays the closing frames and runs `done` at the end of frame `to` (key "close"). Without a
// timeline long enough `done` runs at once, so a broken layout never keeps a popup up.
void playClosing(eng::Timeline* timeline, int from, int to, std::function<void()> done);

// Observes "VideoCallback" for `popup`; `grant` runs only when the facade's recorded placement is
// `type`. The popup removes itself from the notification centre when it is destroyed.
void observeVideo(eng::Object* popup, VideoType type, std::function<void()> grant);

// A flag that reads true until `owner` leaves the scene or is destroyed. A shop's callback or an
// action on another node holds it, so it calls back into a popup only while the popup is there.
std::shared_ptr<const bool> onScreen(eng::Node* owner);

// Replaces the floating "ADs is loading......" of a popup: the holder in `holder`, if any, is
// removed, and a new empty holder on `parent` (z-order 2) at `x`, 150 points below the button
// that offered the video, carries a new message.
void showLoadingMessage(eng::Node*& holder, eng::Node* parent, float x, const eng::Node* button);
// The horizontal centre of `node`'s own space (0 for none).
float centreX(const eng::Node* node);

// A plain full-screen black layout at `opacity` that swallows every touch.
eng::ui::Layout* dimLayout(uint8_t opacity);

// The prize show "jiangpingzhanshi02" at `at` on `parent`: loops its first animation, grows
// from 0.2 to 1 in 0.3 s, holds `holdSeconds`, fades out in 0.3 s and is removed. Null (logged
// by the engine) when the armature is not registered.
eng::Node* prizeShow(eng::Node* parent, const eng::Vec2& at, int z, float holdSeconds);
// A prize picture at `at` on `parent`, scale 0.4, cascading its opacity, with the bitmap-font
// label `amount` at the middle of its lower edge. Null when the picture is missing.
eng::Node* prizePicture(eng::Node* parent, const std::string& picture, const std::string& amount,
                        const eng::Vec2& at, int z);
// The prize show (at `glowZ`) and a prize picture (at z-order 21) at the centre of the screen on
// `parent`; the picture grows to 1.2 and settles at 1 in 0.4 s, then runs `then`. Null, with
// `then` not run, when the picture is missing.
eng::Node* centredPrize(eng::Node* parent, const std::string& picture, const std::string& amount, int glowZ,
                        float holdSeconds, std::vector<eng::FiniteTimeAction*> then);
// 20 coins jump out of `at` on `parent`, one every 0.03 s, each gone after 1 s; `done` runs when
// the last has landed.
void coinBurst(eng::Node* parent, const eng::Vec2& at, std::function<void()> done);

// The win bonus draws: coins 10, 15, 20, 30, 50 with weights 1, 9, 7, 5, 3 of 25; in-level tool
// 1, 2, 3 with weights 7, 5, 3 of 15.
int drawBonusCoins();
int drawBonusTool();

// `pattern` (a printf pattern of one %d) filled with `value`: a picture path, an event name.
std::string numbered(const char* pattern, int value);

// "Level  %d" and "Rank  %d" (two spaces).
std::string levelTitle(int level);
std::string rankTitle(int level);

// The champion stage list drawn afresh, one level from each block of 94 in block order, stored
// as decimal numbers joined by commas and loaded into LevelScene::maxstage.
void renewStageList();

// The wallet's pre-level booster counts, by OutToolSlot.
void readBoosterCounts(int (&counts)[3]);
// The "Lv.N" label of a locked booster slot (N its unlock level), named "label_level", on `base`.
void addLockLabel(eng::Node* base, int slot);

// Shows `picture` on an image, a sprite or a button (both of its states); other nodes and null
// are left alone.
void setPicture(eng::Node* node, const char* picture);
// Dresses the free-boosters offer (the level-start popup's art, the lose popup's video button):
// the looping "freebooster" skeleton, and the "zhanshi" picture popping between the boosters.
void dressFreeBoosters(eng::Node* art);

}  // namespace levelpopup
