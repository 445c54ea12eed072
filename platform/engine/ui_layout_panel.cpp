/*
 * Builds the panel on top of Widget: creation switches on opacity cascading, a hit counts only if
 * every scroll view above also contains the point, and the description gains a background entry
 * for solid panels alone.
 */
#include "engine/ui_layout_panel.h"

#include <cstdio>

namespace eng::ui {

void applyWidgetDefaults(Widget* widget) { widget->setCascadeOpacityEnabled(kWidgetCascadeOpacityDefault); }

Layout* Layout::create() { return make<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    applyWidgetDefaults(this);
    return true;
}

bool Layout::hitTest(const Vec2& worldPoint) const {
    return Widget::hitTest(worldPoint) && insideScrollAncestors(this, worldPoint);
}

void Layout::describe(std::string& out) const {
    Widget::describe(out);
    if (background_ == BackgroundType::Solid) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " background=(%d,%d,%d,%d)", backgroundColor_.r, backgroundColor_.g,
                      backgroundColor_.b, backgroundOpacity_);
        out += buf;
    }
}

}  // namespace eng::ui
