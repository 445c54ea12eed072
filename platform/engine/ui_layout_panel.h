// The UI panel ("Layout"): a widget with a content size and an optional solid background.
//
// Unlike a Layer, a panel places its anchor (default (0, 0), so the position is its bottom-left
// corner until the anchor moves). Every UI widget cascades its opacity to its children by
// default, so fading a panel fades what is on it. Touch is off by default; a
// touch-enabled panel swallows every touch that begins inside its rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "engine/geometry.h"
#include "engine/widget.h"

namespace eng::ui {

enum class BackgroundType { None, Solid };

// Applied by every widget kind in this folder at creation.
inline constexpr bool kWidgetCascadeOpacityDefault = true;

class Layout : public Widget {
public:
    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackgroundType type) { background_ = type; }
    BackgroundType getBackGroundColorType() const { return background_; }
    void setBackGroundColor(const Color3B& color) { backgroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
    // Stored only; nothing is drawn. Scroll views clip their hits regardless.
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }

    bool hitTest(const Vec2& worldPoint) const override;
    const char* kindName() const override { return "Layout"; }
    void describe(std::string& out) const override;

private:
    BackgroundType background_ = BackgroundType::None;
    Color3B backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
    bool clipping_ = false;
};

// True when every scroll view above `node` contains the world point: a button scrolled out of
// a list's window cannot be tapped.
bool insideScrollAncestors(const Node* node, const Vec2& worldPoint);

// Applies the widget defaults shared by every kind (cascade opacity).
void applyWidgetDefaults(Widget* widget);

}  // namespace eng::ui
