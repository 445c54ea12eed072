/*
 * Lays pages side by side, each the size of the view, and turns them by sliding the inner
 * container. current_ is the page chosen, set as soon as a turn begins, while turn_ holds the
 * slide under way. A new turn, a direct jump and the start of a drag each call stopTurn first, so
 * two slides never compete for the container. Changes of pages or size go through relayout, which
 * leaves the position alone during a slide or a drag.
 */
#include "engine/ui_page_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/action.h"
#include "engine/log.h"

namespace eng::ui {

// Moves the container's x in a straight line between two positions. The view pointer is not a
// counted reference, so stopTurn clears it through detach before letting the action go.
class PageView::TurnAction : public IntervalAction {
public:
    TurnAction() = default;
    bool init(PageView* view, float fromX, float toX) {
        view_ = view;
        from_ = fromX;
        to_ = toX;
        return initWithDuration(kPageTurnSeconds);
    }
    void update(double t) override {
        if (!view_) return;
        auto x = static_cast<float>(from_ + (to_ - from_) * t);
        view_->getInnerContainer()->setPositionX(x);
        if (t >= 1.0) {
            // turnFinished drops the view's reference to this action, so the pointer is copied and
            // the member cleared beforehand, and nothing touches the action afterwards.
            PageView* view = view_;
            view_ = nullptr;
            view->turnFinished();
        }
    }
    void detach() { view_ = nullptr; }

private:
    PageView* view_ = nullptr;
    double from_ = 0, to_ = 0;
};

PageView* PageView::create() { return make<PageView>(); }

bool PageView::init() {
    if (!ScrollContainer::init()) return false;
    setDirectionInternal(ScrollDirection::Horizontal);
    return true;
}

void PageView::addPage(Layout* page) { insertPage(page, static_cast<int>(pages_.size())); }

Layout* PageView::asNewPage(Node* child) const {
    auto* page = dynamic_cast<Layout*>(child);
    // The inner container is a panel too and would otherwise become a page inside itself. Scroll
    // containers are added as ordinary children.
    if (!page || page == getInnerContainer() || dynamic_cast<ScrollContainer*>(child)) return nullptr;
    return page;
}

void PageView::addChild(Node* child, int localZOrder) {
    Layout* page = asNewPage(child);
    if (!page) {
        ScrollContainer::addChild(child, localZOrder);
        return;
    }
    // insertPage refuses a panel that already has a parent, so its order is left untouched here;
    // the tag and name overloads take the same care.
    if (!page->getParent()) page->setLocalZOrder(localZOrder);
    addPage(page);
}

void PageView::addChild(Node* child, int localZOrder, int tag) {
    if (!asNewPage(child)) {
        ScrollContainer::addChild(child, localZOrder, tag);
        return;
    }
    if (!child->getParent()) child->setTag(tag);
    addChild(child, localZOrder);
}

void PageView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!asNewPage(child)) {
        ScrollContainer::addChild(child, localZOrder, name);
        return;
    }
    if (!child->getParent()) child->setName(name);
    addChild(child, localZOrder);
}

void PageView::insertPage(Layout* page, int index) {
    if (!page) {
        log("PageView: null page ignored");
        return;
    }
    if (index < 0 || index > static_cast<int>(pages_.size())) {
        log("PageView: page index %d outside 0..%zu ignored", index, pages_.size());
        return;
    }
    if (page->getParent()) {
        log("PageView: page \"%s\" already has a parent", page->getName().c_str());
        return;
    }
    getInnerContainer()->addChild(page);
    pages_.insert(pages_.begin() + index, page);
    relayout();
}

void PageView::removePageAtIndex(int index) {
    Layout* page = getItem(index);
    if (!page) {
        log("PageView: no page %d to remove", index);
        return;
    }
    // Out of the vector before it is detached, so onContentRemoved finds nothing and the index is
    // corrected only once.
    pages_.erase(pages_.begin() + index);
    page->removeFromParent();
    // With three pages and the last one current, removing it moves current_ from 2 to 1; removing
    // the only page gives kNoPage.
    if (current_ >= static_cast<int>(pages_.size())) current_ = pages_.empty() ? kNoPage : static_cast<int>(pages_.size()) - 1;
    relayout();
}

void PageView::removeAllPages() {
    stopTurn();
    std::vector<Layout*> old;
    old.swap(pages_);
    for (Layout* page : old) page->removeFromParent();
    current_ = kNoPage;
    relayout();
}

void PageView::onContentRemoved(Node* child) {
    auto it = std::find(pages_.begin(), pages_.end(), child);
    if (it == pages_.end()) return;
    pages_.erase(it);
    if (current_ >= static_cast<int>(pages_.size())) current_ = pages_.empty() ? kNoPage : static_cast<int>(pages_.size()) - 1;
    relayout();
}

Layout* PageView::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

void PageView::setContentSize(const Size& size) {
    ScrollContainer::setContentSize(size);
    if (getInnerContainer()) relayout();
}

void PageView::relayout() {
    const Size view = getContentSize();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Layout* page = pages_[i];
        page->setContentSize(view);
        // Read after the resize, since the anchor's offset in points depends on the page's size.
        // In a view 300 wide, page 2 starts at x = 600.
        Vec2 a = page->getAnchorPointInPoints();
        page->setPosition(static_cast<float>(i) * view.width + a.x, a.y);
    }
    // Counts at least one page, so an empty view still has an inner container as big as itself.
    setInnerSize({view.width * static_cast<float>(std::max<std::size_t>(1, pages_.size())), view.height});
    // A slide or drag in progress owns the position; setting it here would make the content jump.
    if (!isTurning() && !isDragging()) setInnerContainerPosition({pageX(shownPage()), 0});
}

void PageView::scrollToPage(int index) {
    if (!getItem(index)) {
        log("PageView: scroll to page %d outside the %zu pages ignored", index, pages_.size());
        return;
    }
    current_ = index;
    startTurn(index);
}

void PageView::setCurrentPageIndex(int index) {
    if (!getItem(index)) {
        log("PageView: page %d outside the %zu pages ignored", index, pages_.size());
        return;
    }
    // A slide left running would overwrite the new position at its next update.
    stopTurn();
    current_ = index;
    setInnerContainerPosition({pageX(index), 0});
}

void PageView::startTurn(int index) {
    stopTurn();
    float from = getInnerContainer()->getPositionX();
    float to = pageX(index);
    // Already in place, so no action is made and turn_ stays null after stopTurn.
    if (from == to) return;
    auto* action = make<TurnAction>(this, from, to);
    turn_ = action;
    runAction(action);
}

bool PageView::isTurning() const {
    // A cleaned-up view has had its actions stopped, which forgets their target.
    return turn_ && turn_->getTarget() != nullptr;
}

void PageView::stopTurn() {
    if (!turn_) return;
    // Moving the reference out clears turn_ at once and keeps the action alive until it has been
    // stopped. The container stays wherever the slide had brought it.
    RefPtr<Action> action = std::move(turn_);
    static_cast<TurnAction*>(action.get())->detach();
    if (action->getTarget()) stopAction(action.get());
}

void PageView::turnFinished() { turn_.reset(); }

void PageView::onDragStarted() {
    stopTurn();
    float w = getContentSize().width;
    float x = getInnerContainer()->getPositionX();
    // Rounds to the nearest page, as a drag may catch a slide halfway: at x = -430 with a width of
    // 300, -x / w is about 1.43, so page 1. A zero width would divide by zero and counts as page
    // 0.
    dragFromPage_ = w > 0 ? static_cast<int>(std::lround(-x / w)) : 0;
}

void PageView::onDragFinished(bool moved) {
    if (!moved || pages_.empty()) return;
    float w = getContentSize().width;
    float travel = getInnerContainer()->getPositionX() - pageX(dragFromPage_);
    int target = dragFromPage_;
    // Moving the content left makes travel negative and leads to the next page. A drag turns one
    // page at most, and travel of exactly the threshold turns none.
    if (travel < -w * kPageTurnFraction) ++target;
    if (travel > w * kPageTurnFraction) --target;
    // Keeps the target in range at the first and last page, and also if pages were removed during
    // the drag.
    target = std::clamp(target, 0, static_cast<int>(pages_.size()) - 1);
    current_ = target;
    startTurn(target);
}

void PageView::onExit() {
    // Leaving the tree ends a slide where it was headed, so a page view added again is not stuck.
    if (isTurning()) {
        stopTurn();
        setInnerContainerPosition({pageX(shownPage()), 0});
    }
    ScrollContainer::onExit();
}

void PageView::describe(std::string& out) const {
    ScrollContainer::describe(out);
    char buf[32];
    // During a slide this is already the page being turned to, not the one the view is leaving.
    std::snprintf(buf, sizeof buf, " page=%d", current_);
    out += buf;
}

}  // namespace eng::ui
