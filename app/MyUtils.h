// Helpers that many screens share: the press feedback of buttons, the entrance and exit actions
// of popups, the squash-and-vanish of floating banners, a text splitter, a saturating sum, and the
// parsers of the
// level properties "condition" (targets), "show" (spawn weights) and "star" (score thresholds).
// Every member is static.
//
// Level-property numbers read like the C library's decimal conversion of the start of the text:
// leading spaces skipped, an optional sign, digits up to the first other character; no digits
// reads as 0, and values beyond the int range stop at its ends.
//
// The popup actions scale by k = window width / 720 on windows narrower than 720 points, else
// by 1, taken afresh from the window on every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CollectTarget.h"
#include "engine/widget.h"

namespace eng {
class FiniteTimeAction;
class Node;
}  // namespace eng

// The resting scale of a button under MyUtils::TouchCallBack; every press sets it to 1.
extern float sc_btn;

class MyUtils {
public:
    static constexpr float kDesignWidth = 720.0f;  // points; the layouts are drawn for it
    static constexpr std::size_t kMaxShow = 10;    // spawn weights, one per piece type
    static constexpr std::size_t kMaxStar = 3;     // one threshold per star

    // The pieces of `text` between occurrences of `separator`, from the left, without overlap.
    // Empty text or separator: no pieces. A separator at the very end adds no empty last piece;
    // separators at the start or side by side give empty pieces (",a" -> "", "a").
    static std::vector<std::string> split(std::string_view text, std::string_view separator);

    // The number of comma-separated items of a "condition" text. Null reads as empty.
    static int getTargetNum(const char* text);
    // One target per item of a "condition" text ("11:30,31:12"), type before the ":" and count
    // after it, for at most `capacity` items; further items are ignored. An item without ":"
    // gets count 0. Returns the number of targets written.
    static int getTarget(const char* text, CollectTarget* out, std::size_t capacity);
    // The ":"-separated integers of a "show" text, at most kMaxShow; entries past the text's
    // last value are left as they are. Returns the number written.
    static int getShow(const char* text, int* out);
    // The same for a "star" text, at most kMaxStar values.
    static int getStar(const char* text, int* out);
    // The number at the start of `text`, read as described above.
    static int toNumber(std::string_view text);
    // a + b, stopped at the ends of the int32 range instead of overflowing.
    static int32_t saturatingAdd(int32_t a, int32_t b);

    // Press feedback of buttons that grow and shrink. Usable as a widget's touch callback.
    static void TouchCallBack(eng::Node* button, eng::TouchEventType type);
    // Press feedback of buttons that must not change size: opacity and tint only.
    static void TouchCallBack2(eng::Node* button, eng::TouchEventType type);

    // The factor k described above.
    static float scaleFactor();
    // Popup entrance, run on `node` at once: from opacity 0 and scale 0.5, eased in (rate 1.5),
    // to 1.1 k while fading in, then to k.
    static void popLayer(eng::Node* node);
    // Popup exit, to run on the popup: 1.1 k, then 0.7 k while fading out, then `delay` seconds,
    // then the node leaves its parent. The removal ends every sequence the action sits in, so
    // nothing placed after it would run: `done`, when given, runs just before the removal (the
    // node still has its parent then).
    static eng::FiniteTimeAction* hideLayer(float delay, std::function<void()> done = {});
    // Squash and vanish of a floating banner; the node stays in its parent, faded out.
    static eng::FiniteTimeAction* showAction();
};
