// A horizontal row of pages (panels), each as big as the view, shown one at a time.
//
// Decisions:
// - The current index is -1 until the view has been turned: by scrollToPage, setCurrentPageIndex
//   or a drag. Until then page 0 shows.
// - scrollToPage sets the current index at the call; the content then slides there in
//   kPageTurnSeconds (linear), and a drag during the slide stops it where it is.
// - A drag moves the pages with the finger; at the lift the view turns to the neighbouring page
//   when the drag went further than kPageTurnFraction of the page width towards it, otherwise it
//   returns to the page it started from. Either way the view counts as turned.
#pragma once

#include <string>
#include <vector>

#include "engine/ui_scroll_container.h"

namespace eng::ui {

inline constexpr double kPageTurnSeconds = 0.3;  // an animated page turn
inline constexpr float kPageTurnFraction = 1.0f / 3.0f;  // of the page width, to turn on release
inline constexpr int kNoPage = -1;

class PageView : public ScrollContainer {
public:
    static PageView* create();
    bool init() override;

    // The page takes the view's size and goes after the others; a page that already has a
    // parent is refused (logged).
    void addPage(Layout* page);
    // A panel added as a child becomes the last page (its z-order, tag or name as given); any
    // other node, a scroll view included, stays a child of the view itself.
    using ScrollContainer::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void insertPage(Layout* page, int index);
    void removePageAtIndex(int index);
    void removeAllPages();
    // Null outside the pages.
    Layout* getItem(int index) const;
    const std::vector<Layout*>& getPages() const { return pages_; }

    int getCurrentPageIndex() const { return current_; }
    // Animated; an index outside the pages is logged and ignored.
    void scrollToPage(int index);
    // At once, without animation.
    void setCurrentPageIndex(int index);
    bool isTurning() const;

    void setContentSize(const Size& size) override;
    const char* kindName() const override { return "PageView"; }
    void describe(std::string& out) const override;

protected:
    void onDragStarted() override;
    void onDragFinished(bool moved) override;
    void onExit() override;
    void onContentRemoved(Node* child) override;

private:
    class TurnAction;
    void relayout();
    // `child` as a page to add, or null when it is no page (or is the inner container itself).
    Layout* asNewPage(Node* child) const;
    int shownPage() const { return current_ < 0 ? 0 : current_; }
    float pageX(int index) const { return -static_cast<float>(index) * getContentSize().width; }
    void startTurn(int index);
    void stopTurn();
    void turnFinished();

    std::vector<Layout*> pages_;  // children of the inner container, in page order
    int current_ = kNoPage;
    int dragFromPage_ = 0;
    RefPtr<Action> turn_;
};

}  // namespace eng::ui
