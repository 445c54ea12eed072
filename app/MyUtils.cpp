/*
 * Turns the separated texts of level properties into numbers and builds the scale, fade and tint
 * effects that buttons, popups and banners share. In the parsers split cuts the text, toNumber
 * reads a piece, and getTarget or fillNumbers writes the results into the caller's array up to a
 * limit. The touch callbacks and popLayer act on their node at once, while hideLayer and
 * showAction return an action that the caller has to run. The one piece of mutable shared state is
 * sc_btn, which TouchCallBack sets and reads.
 */
#include "app/MyUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/AudioUtils.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/log.h"
#include "engine/node.h"

float sc_btn = 1.0f;

namespace {

constexpr double kPressStepSeconds = 0.1;
constexpr float kPressScale = 0.95f;
constexpr float kPressRebound = 0.97f;
constexpr eng::Color3B kPressTint{250, 250, 255};
constexpr eng::Color3B kLightPressTint{240, 245, 255};
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr uint8_t kLightPressOpacity = 230;
constexpr uint8_t kOpaque = 255;

constexpr float kPopStartScale = 0.5f;
constexpr float kPopOvershoot = 1.1f;
constexpr double kPopGrowSeconds = 0.15;
constexpr double kPopFadeSeconds = 0.08;
constexpr double kPopSettleSeconds = 0.1;
constexpr float kPopEaseRate = 1.5f;

constexpr double kHideStepSeconds = 0.1;
constexpr float kHideShrinkScale = 0.7f;

constexpr double kBannerStepSeconds = 0.2;
constexpr double kBannerHoldSeconds = 0.3;  // times k, as the banner shows it
constexpr float kBannerFadeScale = 0.5f;
// The squash: wide and low, then narrow and tall, before settling.
constexpr float kBannerWideX = 1.25f, kBannerWideY = 0.95f;
constexpr float kBannerTallX = 0.95f, kBannerTallY = 1.2f;

// Shared body of getShow and getStar; `out` needs room for `limit` values. With limit 3, "5:7"
// writes 5 and 7, leaves out[2] alone and returns 2, while a fourth value in a longer text is
// dropped.
int fillNumbers(const char* text, int* out, std::size_t limit, const char* who) {
    if (!out) {
        eng::log("MyUtils::%s: no room for the values", who);
        return 0;
    }
    std::vector<std::string> pieces = MyUtils::split(text ? text : "", ":");
    std::size_t n = std::min(pieces.size(), limit);
    for (std::size_t i = 0; i < n; ++i) out[i] = MyUtils::toNumber(pieces[i]);
    return static_cast<int>(n);
}

}  // namespace

std::vector<std::string> MyUtils::split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty() || separator.empty()) return pieces;
    std::size_t start = 0;
    // For "a,,b" the hits at 1 and 2 give "a" and "", and the tail "b" is added when no separator
    // is left. For "a," start reaches text.size() and the loop ends there.
    while (start < text.size()) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            break;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return pieces;
}

int32_t MyUtils::saturatingAdd(int32_t a, int32_t b) {
    // Adding in 64 bits keeps the sum exact until the clamp: 2147483647 + 1 becomes 2147483648 and
    // is cut back to 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}

int MyUtils::toNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap sits one above INT_MAX so that "-2147483648" still reaches INT_MIN after the
        // negation; without a minus sign the clamp below takes that last one off. Ten times the
        // cap plus a digit fits easily in 64 bits.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;  // saturate, no overflow
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Splits exactly as getTarget does, so the result is a sufficient capacity for it. Empty items
// between commas count too: "11:30,,31:12" gives 3.
int MyUtils::getTargetNum(const char* text) { return static_cast<int>(split(text ? text : "", ",").size()); }

int MyUtils::getTarget(const char* text, CollectTarget* out, std::size_t capacity) {
    if (!out && capacity > 0) {
        eng::log("MyUtils::getTarget: no room for the targets");
        return 0;
    }
    std::vector<std::string> items = split(text ? text : "", ",");
    std::size_t n = std::min(items.size(), capacity);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> parts = split(items[i], ":");
        // An empty item has no parts and becomes type 0, count 0. It still takes a slot, so
        // targets keep the positions of their items.
        out[i].type = parts.empty() ? 0 : toNumber(parts[0]);
        out[i].count = parts.size() < 2 ? 0 : toNumber(parts[1]);
    }
    return static_cast<int>(n);
}

int MyUtils::getShow(const char* text, int* out) { return fillNumbers(text, out, kMaxShow, "getShow"); }

int MyUtils::getStar(const char* text, int* out) { return fillNumbers(text, out, kMaxStar, "getStar"); }

void MyUtils::TouchCallBack(eng::Node* button, eng::TouchEventType type) {
    if (!button) return;
    switch (type) {
        case eng::TouchEventType::Began:
            sc_btn = 1.0f;
            button->setColor(kPressTint);
            // The last step ends at 0.95, so after 0.3 seconds a held button stays at its pressed
            // size until a release or cancel restores it.
            button->runAction(eng::Sequence::create(eng::ScaleTo::create(kPressStepSeconds, kPressScale * sc_btn),
                                                    eng::ScaleTo::create(kPressStepSeconds, kPressRebound * sc_btn),
                                                    eng::ScaleTo::create(kPressStepSeconds, kPressScale * sc_btn)));
            break;
        case eng::TouchEventType::Ended:
            AudioUtils::playClickSound();
            // Stopping comes first, or a quick release would leave the rest of the press sequence
            // running over the restored scale. It ends the button's other actions as well.
            button->stopAllActions();
            button->setScale(sc_btn);
            button->setColor(kWhite);
            break;
        case eng::TouchEventType::Cancelled:
            button->stopAllActions();
            button->setScale(sc_btn);
            button->setColor(kWhite);
            button->runAction(eng::Sequence::create(eng::ScaleTo::create(kPressStepSeconds, kPressScale * sc_btn),
                                                    eng::ScaleTo::create(kPressStepSeconds, sc_btn)));
            break;
        case eng::TouchEventType::Moved:
            break;
    }
}

// Sets opacity and tint directly instead of running actions, so a release has nothing to stop and
// sc_btn plays no part.
void MyUtils::TouchCallBack2(eng::Node* button, eng::TouchEventType type) {
    if (!button) return;
    switch (type) {
        case eng::TouchEventType::Began:
            button->setOpacity(kLightPressOpacity);
            button->setColor(kLightPressTint);
            break;
        case eng::TouchEventType::Ended:
            AudioUtils::playClickSound();
            button->setOpacity(kOpaque);
            button->setColor(kWhite);
            break;
        case eng::TouchEventType::Cancelled:
            button->setOpacity(kOpaque);
            button->setColor(kWhite);
            break;
        case eng::TouchEventType::Moved:
            break;
    }
}

float MyUtils::scaleFactor() {
    float width = eng::Director::instance().getWinSize().width;
    // A 540-point window gives 540 / 720 = 0.75, and a 1080-point one gives 1.
    return width < kDesignWidth ? width / kDesignWidth : 1.0f;
}

void MyUtils::popLayer(eng::Node* node) {
    if (!node) {
        eng::log("MyUtils::popLayer: no node");
        return;
    }
    float k = scaleFactor();
    node->setOpacity(0);
    node->setScale(kPopStartScale);
    // At k = 0.75 the node grows to 0.825 and settles at 0.75. The fade takes 0.08 of the 0.15
    // seconds, so the node is opaque before it peaks.
    auto* grow = eng::Spawn::create(eng::ScaleTo::create(kPopGrowSeconds, kPopOvershoot * k),
                                    eng::FadeIn::create(kPopFadeSeconds));
    auto* entrance = eng::Sequence::create(grow, eng::ScaleTo::create(kPopSettleSeconds, k));
    node->runAction(eng::EaseIn::create(entrance, kPopEaseRate));
}

eng::FiniteTimeAction* MyUtils::hideLayer(float delay, std::function<void()> done) {
    float k = scaleFactor();
    // The fade lasts 0.1 k seconds, so at k = 0.75 it is done after 0.075 seconds, ahead of the
    // shrink. The delay follows it, which keeps the unseen node in its parent meanwhile; a
    // negative delay counts as 0.
    std::vector<eng::FiniteTimeAction*> steps{
        eng::ScaleTo::create(kHideStepSeconds, kPopOvershoot * k),
        eng::Spawn::create(eng::ScaleTo::create(kHideStepSeconds, kHideShrinkScale * k),
                           eng::FadeOut::create(kHideStepSeconds * k)),
        eng::DelayTime::create(std::max(0.0f, delay)),
    };
    if (done) steps.push_back(eng::CallFunc::create(std::move(done)));
    steps.push_back(eng::RemoveSelf::create());
    return eng::Sequence::create(steps);
}

eng::FiniteTimeAction* MyUtils::showAction() {
    float k = scaleFactor();
    // At k = 1 the run takes 0.6 + 0.3 + 0.2 + 0.2 = 1.3 seconds. The hold alone depends on k in
    // length: at k = 0.5 it drops to 0.15 seconds.
    return eng::Sequence::create(
        eng::ScaleTo::create(kBannerStepSeconds, kBannerWideX * k, kBannerWideY * k),
        eng::ScaleTo::create(kBannerStepSeconds, kBannerTallX * k, kBannerTallY * k),
        eng::ScaleTo::create(kBannerStepSeconds, k),
        eng::DelayTime::create(kBannerHoldSeconds * k),
        eng::ScaleTo::create(kBannerStepSeconds, kPopOvershoot * k),
        eng::Spawn::create(eng::FadeOut::create(kBannerStepSeconds),
                           eng::ScaleTo::create(kBannerStepSeconds, kBannerFadeScale * k)));
}
