/*
 * Turns touches into moves of the inner container and into scroll events. A drag runs through
 * beginDrag, dragTo and endDrag; it starts from the view's own touch, or from interceptTouchEvent
 * once the view has taken the touch from a widget on it. dragTo and setInnerContainerPosition both
 * clamp the inner position between minInnerPosition and 0. Removals from the inner container reach
 * the view through onContentRemoved, so that a subclass can keep its own item list in step.
 */
#include "engine/ui_scroll_container.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::ui {

namespace {
constexpr float kEndSlack = 1e-3f;  // points; an offset this close to an end counts as there
}

// The walk starts at the parent, so a scroll view's own box is not tested for itself; a node with
// no scroll ancestor gives true.
bool insideScrollAncestors(const Node* node, const Vec2& worldPoint) {
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (dynamic_cast<const ScrollContainer*>(n) && !n->getWorldBoundingBox().containsPoint(worldPoint))
            return false;
    return true;
}

class ScrollContainer::InnerContainer : public Layout {
public:
    ScrollContainer* owner = nullptr;
    void removeChild(Node* child, bool cleanup) override {
        // The parent may hold the last reference; this one keeps the child alive until
        // onContentRemoved has run.
        RefPtr<Node> keep(child);
        // Read before the removal, which ends the parent link.
        bool mine = child && child->getParent() == this;
        Layout::removeChild(child, cleanup);
        if (mine && owner) owner->onContentRemoved(child);
    }
    void removeAllChildren(bool cleanup) override {
        std::vector<RefPtr<Node>> kids(getChildren().begin(), getChildren().end());
        Layout::removeAllChildren(cleanup);
        if (owner)
            for (const RefPtr<Node>& c : kids) owner->onContentRemoved(c.get());
    }
};

bool ScrollContainer::init() {
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    auto* inner = make<InnerContainer>();
    if (!inner) return false;
    inner->owner = this;
    inner_ = inner;
    if (!inner_) return false;
    // inner_ is already set here, so an override of addChild can recognise the inner container and
    // leave it a direct child.
    addChild(inner_.get());
    return true;
}

// A view 300 high over content 1000 high gives -700; content that fits gives 0, which leaves no
// room to scroll.
Vec2 ScrollContainer::minInnerPosition() const {
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollContainer::clampInner(const Vec2& p) const {
    Vec2 lo = minInnerPosition();
    return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

Node* ScrollContainer::getChildByName(const std::string& name) const {
    if (Node* own = Layout::getChildByName(name)) return own;
    return inner_ ? inner_->getChildByName(name) : nullptr;
}

Node* ScrollContainer::getChildByTag(int tag) const {
    if (Node* own = Layout::getChildByTag(tag)) return own;
    return inner_ ? inner_->getChildByTag(tag) : nullptr;
}

void ScrollContainer::removeChild(Node* child, bool cleanup) {
    if (child && inner_ && child->getParent() == inner_.get()) inner_->removeChild(child, cleanup);
    else Layout::removeChild(child, cleanup);
}

void ScrollContainer::setInnerContainerPosition(const Vec2& position) { inner_->setPosition(clampInner(position)); }

// Changes the range without clamping the position again, so a caller that shrinks the content must
// also set the position.
void ScrollContainer::setInnerSize(const Size& size) { inner_->setContentSize(size); }

void ScrollContainer::emitScroll(ScrollEventType type) {
    if (!scrollCallback_) return;
    ScrollCallback cb = scrollCallback_;  // the callback may replace itself
    RefPtr<ScrollContainer> keep(this);
    cb(this, type);
}

void ScrollContainer::beginDrag(const Vec2& touchStart) {
    // A drag stops any page turn under way; it starts from where the content is now.
    onDragStarted();
    dragging_ = true;
    began_ = false;
    pastCancelDistance_ = false;
    dragTouchStart_ = touchStart;
    dragInnerStart_ = inner_->getPosition();
}

void ScrollContainer::dragTo(const Vec2& location) {
    if (!dragging_) return;
    Vec2 delta = location - dragTouchStart_;
    if (std::fabs(alongAxis(delta)) > kScrollCancelDistance) pastCancelDistance_ = true;
    Vec2 along = direction_ == ScrollDirection::Vertical ? Vec2(0, delta.y) : Vec2(delta.x, 0);
    Vec2 before = inner_->getPosition();
    // Reckoned from the drag's start, so travel past an end must be undone before the content
    // moves again. With a range of -700 to 0 and a start at -650, a delta of -100 gives -700,
    // coming back to -60 still gives -700, and -40 gives -690.
    Vec2 after = clampInner(dragInnerStart_ + along);
    if (after == before) return;
    if (!began_) {
        began_ = true;
        emitScroll(ScrollEventType::ScrollingBegan);
    }
    inner_->setPosition(after);
    emitScroll(ScrollEventType::Scrolling);
    Vec2 lo = minInnerPosition();
    // The position before the move must be off the end, so resting there does not report again:
    // with the end at -700, a move from -690 to -700 arrives.
    auto arrived = [](float was, float now, float end) {
        return std::fabs(now - end) <= kEndSlack && std::fabs(was - end) > kEndSlack;
    };
    if (direction_ == ScrollDirection::Vertical) {
        // The inner container at its lowest shows its top.
        if (arrived(before.y, after.y, lo.y)) emitScroll(ScrollEventType::ScrolledToTop);
        if (arrived(before.y, after.y, 0.0f)) emitScroll(ScrollEventType::ScrolledToBottom);
    } else {
        if (arrived(before.x, after.x, 0.0f)) emitScroll(ScrollEventType::ScrolledToLeft);
        if (arrived(before.x, after.x, lo.x)) emitScroll(ScrollEventType::ScrolledToRight);
    }
}

void ScrollContainer::endDrag() {
    if (!dragging_) return;
    // Cleared before the callbacks run, so they see the drag as over.
    dragging_ = false;
    pastCancelDistance_ = false;
    bool moved = began_;
    began_ = false;
    if (moved) emitScroll(ScrollEventType::ScrollingEnded);
    onDragFinished(moved);
}

void ScrollContainer::onTouchEvent(TouchEventType type, const Touch& touch) {
    switch (type) {
        case TouchEventType::Began:
            beginDrag(touch.startLocation);
            break;
        case TouchEventType::Moved:
            dragTo(touch.location);
            break;
        case TouchEventType::Ended:
        case TouchEventType::Cancelled:
            endDrag();
            break;
    }
}

bool ScrollContainer::keepsDrag(const Touch& touch) const {
    if (!dragging_ || !isPressed()) return false;
    float room = alongAxis(minInnerPosition());
    if (room == 0.0f) return false;  // nothing to scroll: the drag is free for the views around
    // A pressed view passes a move up before its own dragTo runs, so pastCancelDistance_ can be
    // one move behind; the distance in this touch is therefore tested as well.
    return pastCancelDistance_ || std::fabs(alongAxis(touch.location - dragTouchStart_)) > kScrollCancelDistance;
}

bool ScrollContainer::innerViewKeepsDrag(const Widget* sender, const Touch& touch) const {
    for (const Node* n = sender; n && n != this; n = n->getParent())
        if (auto* view = dynamic_cast<const ScrollContainer*>(n); view && view->keepsDrag(touch)) return true;
    return false;
}

void ScrollContainer::interceptTouchEvent(TouchEventType type, Widget* sender, const Touch& touch) {
    // takeTouchFrom comes last because it changes who holds the touch; the tests before it change
    // nothing.
    if (type == TouchEventType::Moved && sender != this && !isPressed() && isTouchEnabled() && isEnabled() &&
        std::fabs(alongAxis(touch.location - touch.startLocation)) > kScrollCancelDistance &&
        !innerViewKeepsDrag(sender, touch) && takeTouchFrom(sender)) {
        // Starting at the touch's start lets the content catch up with the finger: taken over
        // after 12 points, it moves by 12 at once, as far as the range allows.
        beginDrag(touch.startLocation);
        dragTo(touch.location);
        return;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

}  // namespace eng::ui
