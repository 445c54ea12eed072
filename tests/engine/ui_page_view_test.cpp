#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"
#include "engine/ui_button.h"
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
constexpr int kTurnFrames = 18;  // kPageTurnSeconds at 60 frames a second

class PageViewTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runEmptyScene();
        eng::TextureCache::instance().registerPicture("ui/btn.png", {100, 50});
        view_ = ui::PageView::create();
        view_->setContentSize({kW, 1280});
        for (int i = 0; i < 3; ++i) view_->addPage(ui::Layout::create());
        layer_->addChild(view_);
        view_->addEventListener([this](eng::Node*, ui::ScrollEventType t) { events_.push_back(static_cast<int>(t)); });
    }
    float innerX() const { return view_->getInnerContainerPosition().x; }

    eng::Layer* layer_ = nullptr;
    ui::PageView* view_ = nullptr;
    std::vector<int> events_;
};

TEST_F(PageViewTest, PagesTakeTheViewSizeAndAreFoundByIndex) {
    EXPECT_EQ(view_->getItem(2)->getContentSize(), Size(kW, 1280));
    EXPECT_FLOAT_EQ(view_->getItem(2)->getPositionX(), 2 * kW);
    EXPECT_EQ(view_->getItem(3), nullptr);
    view_->setContentSize({500, 900});
    EXPECT_EQ(view_->getItem(1)->getContentSize(), Size(500, 900));
    EXPECT_FLOAT_EQ(view_->getItem(1)->getPositionX(), 500);
    EXPECT_EQ(view_->getInnerContainerSize(), Size(1500, 900));
}

TEST_F(PageViewTest, CurrentIndexIsMinusOneUntilTheViewIsTurned) {
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
    EXPECT_FLOAT_EQ(innerX(), 0);
    tap(360, 640);
    EXPECT_EQ(view_->getCurrentPageIndex(), -1);
    drag({360, 640}, {300, 640}, 2);  // a short drag snaps back but turns the view
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(innerX(), 0);
}

TEST_F(PageViewTest, ScrollToPageSetsTheIndexAtTheCallAndSlidesInTheTurnTime) {
    view_->scrollToPage(1);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(view_->isTurning());
    stepFrames(kTurnFrames / 2);
    EXPECT_FLOAT_EQ(innerX(), -kW / 2);
    stepFrames(kTurnFrames / 2 - 1);
    EXPECT_TRUE(view_->isTurning());
    stepFrames(1);
    EXPECT_FALSE(view_->isTurning());
    EXPECT_FLOAT_EQ(innerX(), -kW);
    EXPECT_TRUE(events_.empty());
    view_->scrollToPage(3);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(eng::Log::containsSubstring("PageView: scroll to page 3 outside the 3 pages ignored"));
    view_->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(innerX(), -2 * kW);
}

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

void PrintTo(const Snap& s, std::ostream* os) { *os << "drag " << s.dragX << " -> page " << s.page; }

class PageViewSnapTest : public PageViewTest, public ::testing::WithParamInterface<Snap> {};

TEST_P(PageViewSnapTest, TurnsPastAThirdOfThePageWidth) {
    view_->setCurrentPageIndex(1);
    drag({360, 640}, {360 + GetParam().dragX, 640}, 4);
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), GetParam().page) << GetParam().dragX;
    EXPECT_FLOAT_EQ(innerX(), -kW * static_cast<float>(GetParam().page));
}

INSTANTIATE_TEST_SUITE_P(Drags, PageViewSnapTest,
                         ::testing::Values(Snap{-239, 1}, Snap{-241, 2}, Snap{239, 1}, Snap{241, 0},
                                           Snap{-700, 2}));

TEST_F(PageViewTest, LastPageDoesNotTurnFurther) {
    view_->setCurrentPageIndex(2);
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
    drag({360, 640}, {360, 600}, 4);  // across the page axis: stays the button's
    EXPECT_EQ(seen.back(), TouchEventType::Cancelled);
    EXPECT_TRUE(events_.empty());
    seen.clear();
    drag({360, 640}, {60, 640}, 4);
    EXPECT_EQ(seen, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Cancelled}));
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, VerticalListOnAPageKeepsVerticalDragsAndGivesUpSidewaysOnes) {
    ui::ListView* list = ui::ListView::create();
    list->setContentSize({kW, 400});
    list->setPosition(0, 400);
    list->setSwallowTouches(false);
    for (int i = 0; i < 8; ++i) {
        ui::Layout* item = ui::Layout::create();
        item->setContentSize({kW, 100});
        list->pushBackCustomItem(item);
    }
    view_->getItem(0)->addChild(list);
    float top = list->getInnerContainerPosition().y;
    drag({360, 500}, {360, 650}, 3);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 150);
    EXPECT_FLOAT_EQ(innerX(), 0);
    drag({600, 500}, {200, 500}, 4);
    stepFrames(kTurnFrames);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, PagesCanBeHidden) {
    view_->getItem(1)->setVisible(false);
    EXPECT_FALSE(view_->getItem(1)->isVisible());
    EXPECT_TRUE(view_->getItem(0)->isVisible());
}

}  // namespace
