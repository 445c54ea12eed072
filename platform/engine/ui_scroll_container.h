// The shared base of the list and page views: a window onto an inner container that a drag
// moves along one axis.
//
// Touches: the view is touch-enabled from creation. A touch that begins on the view itself
// drags it at once. A touch that begins on a widget on the view (a button on a list item) stays
// that widget's while the finger travels at most kScrollCancelDistance along the view's axis;
// past that the view takes it (Widget::takeTouchFrom), the widget reports cancelled and the
// view scrolls. Travel across the axis never takes a touch, so a vertical list on a horizontal
// page view keeps its vertical drags and gives up the sideways ones. A view never takes a touch
// from a view inside it that has room to scroll and holds a drag past kScrollCancelDistance
// along its own axis: a list dragged up or down keeps its touch however far the finger then
// drifts sideways, while a sideways swipe that began on the list still turns the page.
//
// Lookups: the content lives on the inner container, so a name or tag that none of the view's own
// children carries is looked up among the inner container's (a page view finds "Panel_2", and a
// path through the view reaches into its pages), and removing such a child removes it from there.
//
// Decisions: the content follows the finger one to one and stops at the ends (no inertia, no
// bounce). Scroll events report drags only:
//   - ScrollingBegan when a drag starts moving the view (its touch began on the view or the
//     view took it over), Scrolling at each move that changes the inner position, and
//     ScrollingEnded when that touch lifts or is cancelled;
//   - ScrolledToTop / Bottom / Left / Right when a drag move brings the content to that end
//     (once per arrival).
// Moves made in code (jumps, page turns) report nothing.
#pragma once

#include <functional>

#include "engine/ui_layout_panel.h"

namespace eng::ui {

enum class ScrollDirection { Vertical, Horizontal };

// Explicit codes, stable for callers that compare numbers: 9 began, 4 scrolling, 10 ended.
enum class ScrollEventType {
    ScrolledToTop = 0,
    ScrolledToBottom = 1,
    ScrolledToLeft = 2,
    ScrolledToRight = 3,
    Scrolling = 4,
    ScrollingBegan = 9,
    ScrollingEnded = 10,
};

class ScrollContainer : public Layout {
public:
    using ScrollCallback = std::function<void(Node* sender, ScrollEventType type)>;

    bool init() override;

    // The inner container holds the content; its position is the scroll offset.
    Layout* getInnerContainer() const { return inner_.get(); }
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
    // Clamped to the scroll range.
    void setInnerContainerPosition(const Vec2& position);

    ScrollDirection getDirection() const { return direction_; }

    // Stored only: no bar is drawn.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }

    // One callback; a new one replaces the old.
    void addEventListener(ScrollCallback callback) { scrollCallback_ = std::move(callback); }

    bool isDragging() const { return dragging_; }
    // Holds a drag that has gone further than kScrollCancelDistance along the axis (the move in
    // `touch` counted) in a view that can scroll: no view around it takes that touch.
    bool keepsDrag(const Touch& touch) const;

    using Layout::getChildByName;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    void setDirectionInternal(ScrollDirection direction) { direction_ = direction; }
    // Lowest inner position on each axis (the highest is 0).
    Vec2 minInnerPosition() const;
    Vec2 clampInner(const Vec2& p) const;
    void setInnerSize(const Size& size);
    void emitScroll(ScrollEventType type);

    // Hooks for the subclasses.
    virtual void onDragStarted() {}
    // A child left the inner container, however it was removed (a caller may remove an item
    // itself), so that the subclasses never keep a stale item.
    virtual void onContentRemoved(Node* /*child*/) {}
    // `moved`: the drag moved the content at least once.
    virtual void onDragFinished(bool /*moved*/) {}

    void onTouchEvent(TouchEventType type, const Touch& touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) override;

private:
    class InnerContainer;
    float alongAxis(const Vec2& v) const { return direction_ == ScrollDirection::Vertical ? v.y : v.x; }
    void beginDrag(const Vec2& touchStart);
    void dragTo(const Vec2& location);
    void endDrag();
    // A view from `sender` up to this one (excluded) keeps its drag.
    bool innerViewKeepsDrag(const Widget* sender, const Touch& touch) const;

    RefPtr<Layout> inner_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool scrollBar_ = true;
    uint8_t scrollBarOpacity_ = 255;
    ScrollCallback scrollCallback_;

    bool dragging_ = false;
    bool began_ = false;
    bool pastCancelDistance_ = false;  // this drag has gone that far along the axis
    Vec2 dragTouchStart_;
    Vec2 dragInnerStart_;
};

}  // namespace eng::ui
