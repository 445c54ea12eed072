/*
 * Keeps the items in a vector beside the inner container's children and lays everything out again
 * after a change. The methods that add or remove items update both the vector and the tree, then
 * call relayout, which sizes the inner container, places the items and restores the scroll offset.
 * A child that leaves the tree by another route is dropped from the vector in onContentRemoved, so
 * the two stay in step.
 */
#include "engine/ui_list_view.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/ui_clone.h"

namespace eng::ui {

namespace {
// Takes scale into account but not rotation, so a rotated item gets the room of its upright box.
Size scaledSize(const Node* n) {
    return {n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY()};
}

// Puts the node so that its scaled box has its bottom-left corner at `corner`.
void placeBox(Node* n, const Vec2& corner) {
    Size s = scaledSize(n);
    Vec2 a = n->getAnchorPoint();
    n->setPosition(corner.x + a.x * s.width, corner.y + a.y * s.height);
}
}  // namespace

ListView* ListView::create() { return make<ListView>(); }

bool ListView::init() {
    if (!ScrollContainer::init()) return false;
    relayout();
    return true;
}

void ListView::setDirection(ScrollDirection direction) {
    if (direction == getDirection()) return;
    setDirectionInternal(direction);
    // Makes relayout show the leading end on the new axis. Going to vertical, the old inner height
    // equals the view's, so topGap comes out as 0.
    getInnerContainer()->setPosition(0, 0);
    relayout();
}

void ListView::setItemsMargin(float margin) {
    margin_ = std::max(0.0f, margin);
    relayout();
}

void ListView::pushBackDefaultItem() { insertDefaultItem(static_cast<int>(items_.size())); }

void ListView::insertDefaultItem(int index) {
    if (!model_) {
        log("ListView: no item model to copy");
        return;
    }
    // The cast gives null both for a null clone and for one that is not a widget, so one test
    // covers both.
    Widget* copy = dynamic_cast<Widget*>(cloneNode(model_.get()));
    if (!copy) {
        log("ListView: the item model could not be copied");
        return;
    }
    insertCustomItem(copy, index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<int>(items_.size())); }

void ListView::insertCustomItem(Widget* item, int index) {
    if (!item) {
        log("ListView: null item ignored");
        return;
    }
    if (index < 0 || index > static_cast<int>(items_.size())) {
        log("ListView: insert index %d outside 0..%zu ignored", index, items_.size());
        return;
    }
    if (item->getParent()) {
        log("ListView: item \"%s\" already has a parent", item->getName().c_str());
        return;
    }
    getInnerContainer()->addChild(item);
    items_.insert(items_.begin() + index, item);
    relayout();
}

void ListView::removeItem(int index) {
    Widget* item = getItem(index);
    if (!item) {
        log("ListView: no item %d to remove", index);
        return;
    }
    // Erased before it is detached, so that onContentRemoved no longer finds it and does not lay
    // the list out a second time.
    items_.erase(items_.begin() + index);
    item->removeFromParent();
    relayout();
}

void ListView::removeAllItems() {
    std::vector<Widget*> old;
    // The swap empties items_ first, so detaching a child cannot change the vector being walked.
    old.swap(items_);
    for (Widget* item : old) item->removeFromParent();
    relayout();
}

void ListView::onContentRemoved(Node* child) {
    auto it = std::find(items_.begin(), items_.end(), child);
    if (it == items_.end()) return;
    items_.erase(it);
    relayout();
}

Widget* ListView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

int ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ListView::setContentSize(const Size& size) {
    ScrollContainer::setContentSize(size);
    // The size can be set before the inner container exists, and relayout needs one.
    if (getInnerContainer()) relayout();
}

void ListView::relayout() {
    Layout* inner = getInnerContainer();
    const Size view = getContentSize();
    // Copied before setInnerSize changes them; the scroll offset at the end is worked out from the
    // old values.
    const Size oldInner = inner->getContentSize();
    const Vec2 oldPos = inner->getPosition();
    bool vertical = getDirection() == ScrollDirection::Vertical;

    float length = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Size s = scaledSize(items_[i]);
        length += (vertical ? s.height : s.width) + (i ? margin_ : 0.0f);
    }
    Size innerSize = vertical ? Size(view.width, std::max(view.height, length))
                              : Size(std::max(view.width, length), view.height);
    setInnerSize(innerSize);

    // Vertical lists fill downwards from the top because y grows upwards. Three items 40 high with
    // margin 10 in a view of 100 give a length of 140 and bottom edges at 100, 50 and 0.
    float cursor = vertical ? innerSize.height : 0.0f;
    for (Widget* item : items_) {
        Size s = scaledSize(item);
        if (vertical) {
            cursor -= s.height;
            placeBox(item, {(innerSize.width - s.width) / 2, cursor});
            cursor -= margin_;
        } else {
            placeBox(item, {cursor, (innerSize.height - s.height) / 2});
            cursor += s.width + margin_;
        }
    }

    if (vertical) {
        // Keep the top edge where it was on screen; a fresh list (zero inner size) shows its top.
        float topGap = oldInner.height > 0 ? oldPos.y + oldInner.height - view.height : 0.0f;
        // With a view of 100, an inner height of 140 and a position of -10, topGap is 30. Growing
        // to 190 gives 100 - 190 + 30 = -60, still 30 below the top.
        setInnerContainerPosition({0, view.height - innerSize.height + topGap});
    } else {
        setInnerContainerPosition({oldPos.x, 0});
    }
}

void ListView::jumpToItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor) {
    Widget* item = getItem(index);
    if (!item) {
        log("ListView: jump to item %d outside the list (%zu items) ignored", index, items_.size());
        return;
    }
    Rect box = item->getBoundingBox();
    Vec2 itemPoint(box.minX() + itemAnchor.x * box.size.width, box.minY() + itemAnchor.y * box.size.height);
    const Size& view = getContentSize();
    Vec2 viewPoint(ratioInView.x * view.width, ratioInView.y * view.height);
    // An inner point shows in the view at its own coordinate plus the container's position, hence
    // the subtraction. The middle of an item spanning 50 to 90 is 70; to show it at the middle of
    // a view of 100, the position is 50 - 70 = -20.
    setInnerContainerPosition(viewPoint - itemPoint);
}

}  // namespace eng::ui
