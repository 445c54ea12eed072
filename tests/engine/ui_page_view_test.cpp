/*
 * Drives a PageView of three empty pages with simulated touches and checks page geometry, the
 * current index, the inner container's offset, the reported scroll events and which widget ends up
 * with a touch. SetUp puts a fresh view into an empty scene, so a test starts with the container
 * at 0 and no events recorded. A released drag settles over a number of frames, so the tests step
 * kTurnFrames before they read the final offset. Two parameterised suites run tables of drags, one
 * around the turning threshold and one over a vertical list on the first page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "engine/ui_button.h"
#include "engine/ui_layout.h"
#include "engine/ui_list_view.h"
#include "engine/ui_page_view.h"
#include "support/engine_test.h"

namespace {

using eng::Size;
using eng::TouchEventType;
using eng::Vec2;
using eng::Widget;
namespace ui = eng::ui;

constexpr float kW = 720;  // page width
// Has to stay even: the slide test splits it into 9, 8 and 1 frames and expects exactly half a
// page after the first 9.
constexpr int kTurnFrames = 18;  // kPageTurnSeconds at 60 frames a second

class PageViewTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runEmptyScene();
        // Buttons take their size from this picture, so it is registered before a test creates
        // one. A button centred on a point reaches 50 sideways and 25 up and down.
        eng::TextureCache::instance().registerPicture("ui/btn.png", {100, 50});
        view_ = ui::PageView::create();
        view_->setContentSize({kW, 1280});
        // The panels get no size here; the view stretches them to its own 720 by 1280.
        for (int i = 0; i < 3; ++i) view_->addPage(ui::Layout::create());
        layer_->addChild(view_);
        // Kept as plain integers so that a test can compare the sequence with the numeric codes.
        view_->addEventListener([this](eng::Node*, ui::ScrollEventType t) { events_.push_back(static_cast<int>(t)); });
    }
    // The container moves left as the page number grows: 0 shows page 0, -720 page 1 and -1440
    // page 2.
    float innerX() const { return view_->getInnerContainerPosition().x; }
    // A vertical list on page 0, the window from y 400 to 800 over `items` 100-high items, each
    // with a button at its centre; it shows its top (item 0, the button at (360, 750)).
    ui::ListView* listOnFirstPage(int items = 8) {
        ui::ListView* list = ui::ListView::create();
        list->setContentSize({kW, 400});
        list->setPosition(0, 400);
        // With the default 8 items the content is 800 high in a 400-high window, which leaves 400
        // points of scrolling. Item 0 covers y 700 to 800 on the page.
        for (int i = 0; i < items; ++i) {
            ui::Layout* item = ui::Layout::create();
            item->setContentSize({kW, 100});
            ui::Button* b = ui::Button::create("ui/btn.png");
            b->setPosition(360, 50);
            item->addChild(b, 0, "Button_1");
            list->pushBackCustomItem(item);
        }
        view_->getItem(0)->addChild(list);
        return list;
    }

    eng::Layer* layer_ = nullptr;
    ui::PageView* view_ = nullptr;
    std::vector<int> events_;
};

TEST_F(PageViewTest, PagesTakeTheViewSizeAndAreFoundByIndex) {
    EXPECT_EQ(view_->getItem(2)->getContentSize(), Size(kW, 1280));
    EXPECT_FLOAT_EQ(view_->getItem(2)->getPositionX(), 2 * kW);
    EXPECT_EQ(view_->getItem(3), nullptr);
    // Resizing lays the existing pages out again: page 1 moves from x 720 to 500 and the container
    // becomes 3 * 500 = 1500 wide.
    view_->setContentSize({500, 900});
    EXPECT_EQ(view_->getItem(1)->getContentSize(), Size(500, 900));
    EXPECT_FLOAT_EQ(view_->getItem(1)->getPositionX(), 500);
    EXPECT_EQ(view_->getInnerContainerSize(), Size(1500, 900));
}

// The index does not simply mirror the offset. An untouched view shows page 0 and still reports
// -1, so a caller must handle -1 before using the index to look up a page.
TEST_F(PageViewTest, CurrentIndexIsMinusOneUntilTheViewIsTurned) {
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
    EXPECT_FLOAT_EQ(innerX(), 0);
    tap(360, 640);
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
    // 60 points is below the 240 needed to turn, so the offset returns to 0, but settling on a
    // page sets the index from -1 to 0.
    drag({360, 640}, {300, 640}, 2);  // a short drag snaps back but turns the view
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(innerX(), 0);
}

// The index names the target as soon as the call is made, while the offset lags behind. Code that
// needs the page to be in place has to wait for isTurning() to become false.
TEST_F(PageViewTest, ScrollToPageSetsTheIndexAtTheCallAndSlidesInTheTurnTime) {
    view_->scrollToPage(1);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(view_->isTurning());
    stepFrames(kTurnFrames / 2);
    EXPECT_FLOAT_EQ(innerX(), -kW / 2);
    // 9 + 8 = 17 frames leave the turn one frame short, so the next single frame must finish it.
    stepFrames(kTurnFrames / 2 - 1);
    EXPECT_TRUE(view_->isTurning());
    stepFrames(1);
    EXPECT_FALSE(view_->isTurning());
    EXPECT_FLOAT_EQ(innerX(), -kW);
    // A turn started from code reports no scroll events, unlike a drag.
    EXPECT_TRUE(events_.empty());
    // Valid targets are 0 to 2. Anything past them is logged and leaves the index as it was.
    view_->scrollToPage(3);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(eng::Log::containsSubstring("PageView: scroll to page 3 outside the 3 pages ignored"));
    // Jumps without a slide, so the offset is right with no frames stepped.
    view_->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(innerX(), -2 * kW);
}

// The container follows the finger one to one: 100 points left gives -100. The two moves give the
// two 4s between the 9 and the 10, so a listener sees one event per move.
TEST_F(PageViewTest, DragReportsTheOldScrollCodesAndMovesTheInnerContainer) {
    touchBegin(600, 640);
    touchMove(500, 640);
    EXPECT_FLOAT_EQ(innerX(), -100);
    touchMove(400, 640);
    touchEnd(400, 640);
    EXPECT_EQ(events_, (std::vector<int>{9, 4, 4, 10}));
}

struct Snap {
    float dragX;  // finger travel, negative = towards the next page
    int page;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Snap. A
// failing case is then printed as a drag and a page.
void PrintTo(const Snap& s, std::ostream* os) { *os << "drag " << s.dragX << " -> page " << s.page; }

class PageViewSnapTest : public PageViewTest, public ::testing::WithParamInterface<Snap> {};

// Starts on the middle page, so that a drag can turn in either direction. The final offset is
// checked as well as the index, because the index alone would not show a slide that stopped short.
TEST_P(PageViewSnapTest, TurnsPastAThirdOfThePageWidth) {
    view_->setCurrentPageIndex(1);
    drag({360, 640}, {360 + GetParam().dragX, 640}, 4);
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), GetParam().page) << GetParam().dragX;
    EXPECT_FLOAT_EQ(innerX(), -kW * static_cast<float>(GetParam().page));
}

// A third of 720 is 240, so the cases sit one point to each side: 239 snaps back to page 1, while
// 241 goes to page 2 or page 0 by direction. The exact value 240 has no case.
INSTANTIATE_TEST_SUITE_P(Drags, PageViewSnapTest,
                         ::testing::Values(Snap{-239, 1}, Snap{-241, 2}, Snap{239, 1}, Snap{241, 0},
                                           Snap{-700, 2}));

TEST_F(PageViewTest, LastPageDoesNotTurnFurther) {
    view_->setCurrentPageIndex(2);
    // 500 points left is well past 240, yet there is no page 3, so the view slides back to -1440.
    drag({600, 640}, {100, 640}, 4);
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(innerX(), -2 * kW);
}

TEST_F(PageViewTest, ButtonOnAPageIsTappedAndASidewaysDragTakesItsTouch) {
    ui::Button* b = ui::Button::create("ui/btn.png");
    b->setPosition(360, 640);
    view_->getItem(0)->addChild(b);
    std::vector<TouchEventType> seen;
    b->addTouchEventListener([&](Widget*, TouchEventType t) { seen.push_back(t); });
    tap(360, 640);
    EXPECT_EQ(seen.back(), TouchEventType::Ended);
    seen.clear();
    // The button covers y 615 to 665. Released at 600 the finger is outside it, which is why the
    // button reports Cancelled; the empty event list shows that the page view did not take the
    // touch.
    drag({360, 640}, {360, 600}, 4);  // across the page axis: stays the button's
    EXPECT_EQ(seen.back(), TouchEventType::Cancelled);
    EXPECT_TRUE(events_.empty());
    seen.clear();
    // Four moves of 75 points each. The first one already hands the touch to the page view, so the
    // button sees no Moved between Began and Cancelled. The full 300 points exceed 240 and turn
    // the page.
    drag({360, 640}, {60, 640}, 4);
    EXPECT_EQ(seen, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Cancelled}));
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, VerticalListOnAPageKeepsVerticalDragsAndGivesUpSidewaysOnes) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize({kW, 400});
    list->setPosition(0, 400);
    // The list lets its touches through, so the page view can follow the same finger. The
    // direction of the drag then has to decide which of the two moves.
    list->setSwallowTouches(false);
    for (int i = 0; i < 8; ++i) {
        ui::Layout* item = ui::Layout::create();
        item->setContentSize({kW, 100});
        list->pushBackCustomItem(item);
    }
    view_->getItem(0)->addChild(list);
    float top = list->getInnerContainerPosition().y;
    // 150 points up stay within the 400 the list can scroll, so the content follows the finger
    // exactly.
    drag({360, 500}, {360, 650}, 3);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 150);
    EXPECT_FLOAT_EQ(innerX(), 0);
    drag({600, 500}, {200, 500}, 4);
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, PagesAndWhatIsOnThemAreFoundByNameTagAndPath) {
    view_->setName("PageView_1");
    for (int i = 0; i < 3; ++i) {
        // Names run from Panel_2 to Panel_4 and tags from 10 to 12, so page index 1 is Panel_3
        // with tag 11.
        view_->getItem(i)->setName("Panel_" + std::to_string(i + 2));
        view_->getItem(i)->setTag(10 + i);
    }
    eng::Node* chest = eng::Node::create();
    view_->getItem(1)->addChild(chest, 0, "chest");
    // Lookups on the view reach the pages although they hang under the inner container, and a path
    // does not name that container either.
    EXPECT_EQ(view_->getChildByName("Panel_3"), view_->getItem(1));
    EXPECT_EQ(view_->getChildByName<ui::Layout>("Panel_4"), view_->getItem(2));
    EXPECT_EQ(view_->getChildByTag(10), view_->getItem(0));
    EXPECT_EQ(ui::findChildByPath(layer_, {"PageView_1", "Panel_3", "chest"}), chest);
    EXPECT_EQ(view_->getChildByName("Panel_9"), nullptr);
    EXPECT_EQ(view_->getChildByTag(99), nullptr);

    // Removal closes the gap: Panel_4, with tag 12, moves from index 2 to 1. Page indexes must not
    // be kept across a removal.
    view_->removeChildByName("Panel_3");
    ASSERT_EQ(view_->getPages().size(), 2u);
    EXPECT_EQ(view_->getItem(1)->getName(), "Panel_4");
    EXPECT_EQ(view_->getChildByName("Panel_3"), nullptr);
    view_->removeChildByTag(12);
    EXPECT_EQ(view_->getPages().size(), 1u);
}

TEST_F(PageViewTest, AddingAPanelAsAChildMakesAPageAndAnythingElseStaysOnTheView) {
    ui::Layout* named = ui::Layout::create();
    ui::Layout* tagged = ui::Layout::create();
    ui::Layout* plain = ui::Layout::create();
    // Each form of addChild has to make a page. The new ones take indexes 3, 4 and 5 in the order
    // of the calls; the z order of 2 is stored but does not affect the index.
    view_->addChild(named, 0, "Panel_5");
    view_->addChild(tagged, 2, 7);
    view_->addChild(plain);
    ASSERT_EQ(view_->getPages().size(), 6u);
    EXPECT_EQ(view_->getItem(3), named);
    EXPECT_EQ(view_->getItem(4), tagged);
    EXPECT_EQ(view_->getItem(5), plain);
    EXPECT_EQ(named->getParent(), view_->getInnerContainer());
    EXPECT_EQ(named->getContentSize(), Size(kW, 1280));
    EXPECT_FLOAT_EQ(plain->getPositionX(), 5 * kW);
    EXPECT_EQ(tagged->getTag(), 7);
    EXPECT_EQ(tagged->getLocalZOrder(), 2);
    EXPECT_EQ(view_->getChildByName("Panel_5"), named);

    eng::Node* arrow = eng::Node::create();
    view_->addChild(arrow, 1, "arrow");
    // A list view is a container too, but it stays a direct child of the view and adds no page.
    ui::ListView* list = ui::ListView::create();
    view_->addChild(list, 0, "list");
    EXPECT_EQ(arrow->getParent(), view_);
    EXPECT_EQ(list->getParent(), view_);
    EXPECT_EQ(view_->getPages().size(), 6u);

    // Adding a page twice is refused with a log line, so the count stays at 6.
    view_->addChild(named);  // already a page
    EXPECT_EQ(view_->getPages().size(), 6u);
    EXPECT_TRUE(eng::Log::contains("PageView: page \"Panel_5\" already has a parent"));
}

struct ListDrag {
    const char* what;
    std::vector<Vec2> path;  // began, moves, ended at the last point
    int page;                // the page shown once the turn has run
    float listTravel;        // how far the list's content went up
    int items = 8;           // 4 or fewer fit the window: nothing to scroll
};

void PrintTo(const ListDrag& d, std::ostream* os) { *os << d.what; }

class PageViewListDragTest : public PageViewTest, public ::testing::WithParamInterface<ListDrag> {};

TEST_P(PageViewListDragTest, AListThatScrollsKeepsItsTouchAndASidewaysSwipeStillTurnsThePage) {
    ui::ListView* list = listOnFirstPage(GetParam().items);
    float top = list->getInnerContainerPosition().y;
    const std::vector<Vec2>& path = GetParam().path;
    // The paths bend, which the straight drag() helper cannot express, so the touches are sent
    // point by point.
    touchBegin(path.front().x, path.front().y);
    for (std::size_t i = 1; i < path.size(); ++i) touchMove(path[i].x, path[i].y);
    touchEnd(path.back().x, path.back().y);
    stepFrames(kTurnFrames);
    // If the list kept the touch the page view was not turned and still reports -1. That counts as
    // page 0 here, so one table column serves both outcomes.
    EXPECT_EQ(std::max(0, view_->getCurrentPageIndex()), GetParam().page);
    EXPECT_FLOAT_EQ(innerX(), -kW * static_cast<float>(GetParam().page));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + GetParam().listTravel);
}

// The first two paths travel 320 and 340 points sideways, enough to turn a page, but the list took
// the touch first and moves by the finger's whole rise: 790 - 750 = 40 and 650 - 600 = 50. In the
// last case 2 items are 200 high in a 400-high window, so the list has no use for the touch and
// the page turns.
INSTANTIATE_TEST_SUITE_P(
    Drags, PageViewListDragTest,
    ::testing::Values(
        ListDrag{"on a button: up, taken by the list, then drifting sideways",
                 {{360, 750}, {360, 765}, {380, 790}, {200, 790}, {40, 790}}, 0, 40},
        ListDrag{"on the list: up, then drifting sideways",
                 {{360, 600}, {362, 620}, {300, 640}, {100, 650}, {20, 650}}, 0, 50},
        ListDrag{"on the list: sideways with a little jitter", {{600, 600}, {560, 603}, {400, 605}, {100, 606}}, 1, 0},
        ListDrag{"on a button: sideways", {{360, 750}, {340, 752}, {200, 752}, {60, 752}}, 1, 0},
        ListDrag{"on a list with nothing to scroll: up, then sideways",
                 {{600, 600}, {602, 620}, {540, 640}, {300, 650}, {100, 650}}, 1, 0, 2}));

TEST_F(PageViewTest, AListThatStartsSwallowingOnceItScrollsTakesADiagonalDragFromThePageView) {
    // The life-case page: the list lets touches through to the page view until it has scrolled
    // 5 points, then swallows them until the drag ends.
    ui::ListView* list = listOnFirstPage();
    list->setSwallowTouches(false);
    float scrollStart = 0;
    // The listener holds scrollStart by reference, so the variable must outlive both drags below.
    // Swallowing is switched off again at the end; otherwise the next touch would not reach the
    // page view.
    list->addEventListener([list, &scrollStart](eng::Node*, ui::ScrollEventType t) {
        float y = list->getInnerContainerPosition().y;
        if (t == ui::ScrollEventType::ScrollingBegan) scrollStart = y;
        if (t == ui::ScrollEventType::Scrolling && std::fabs(y - scrollStart) > 5) list->setSwallowTouches(true);
        if (t == ui::ScrollEventType::ScrollingEnded) list->setSwallowTouches(false);
    });
    float top = list->getInnerContainerPosition().y;
    // Five moves of 60 left and 40 up. The first already scrolls the list 40 points, past the 5,
    // so the page view loses the touch although 300 points sideways would have turned it.
    drag({500, 500}, {200, 700}, 5);
    stepFrames(kTurnFrames);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 200);
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_EQ(view_->getCurrentPageIndex(), ui::kNoPage);
    EXPECT_TRUE(events_.empty()) << "cut off before its first move";
    EXPECT_FALSE(list->isSwallowTouches());

    // The finger rises 2 points in all, below the 5, so swallowing stays off and the 500 points
    // sideways turn the page.
    drag({600, 500}, {100, 502}, 4);  // sideways: the list never scrolls 5 points
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, PagesCanBeHidden) {
    view_->getItem(1)->setVisible(false);
    EXPECT_FALSE(view_->getItem(1)->isVisible());
    EXPECT_TRUE(view_->getItem(0)->isVisible());
}

}  // namespace
