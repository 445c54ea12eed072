/*
 * Runs a ListView inside an empty scene and checks how it copies, holds, places and scrolls its
 * items. Items are deep copies of a model panel, stacked from the top down in an inner container,
 * and scrolling moves that container behind a fixed window. The tests read the container's
 * position and the recorded scroll events after jumps, drags and taps. A model has to be set
 * before default items can be added, and the container's size follows from the items.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/texture.h"
#include "engine/ui_button.h"
#include "engine/ui_clone.h"
#include "engine/ui_image.h"
#include "engine/ui_layout.h"
#include "engine/ui_list_view.h"
#include "engine/ui_text.h"
#include "support/engine_test.h"

namespace {

using eng::Size;
using eng::TouchEventType;
using eng::Vec2;
using eng::Widget;
namespace ui = eng::ui;
using ui::ScrollEventType;

// Each test starts with an empty 400 by 300 list already in the running scene. The layer holds the
// list as its child, so the raw pointers here are not deleted by the fixture.
class ListViewTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runEmptyScene();
        eng::TextureCache::instance().registerPicture("ui/btn.png", {100, 50});
        eng::TextureCache::instance().registerPicture("ui/item.png", {60, 60});
        // A 400x300 window at (100, 100) over 100-point-high items.
        list_ = ui::ListView::create();
        list_->setContentSize({400, 300});
        list_->setPosition(100, 100);
        layer_->addChild(list_);
        // Events are stored as numbers so that a whole sequence can be compared at once. In the
        // sequences below, 9 opens a drag, 4 is a scroll step and 10 closes the drag.
        list_->addEventListener([this](eng::Node*, ScrollEventType t) { events_.push_back(static_cast<int>(t)); });
    }
    ui::Layout* model() {
        ui::Layout* m = ui::Layout::create();
        m->setContentSize({400, 100});
        ui::ImageView* pic = ui::ImageView::create("ui/item.png");
        // The picture is 60 by 60, so a copy that fell back to the picture's size would not pass
        // for 80 by 80.
        pic->setContentSize({80, 80});
        m->addChild(pic, 1, "biaoti");
        ui::Button* go = ui::Button::create("ui/btn.png");
        go->setPosition(350, 50);
        go->setTag(3);
        m->addChild(go, 2, "go");
        m->addChild(ui::Text::create("Chapter", "", 20), 0, "Text_1");
        return m;
    }
    // Sets a fresh model and then appends n copies. Items already in the list stay, because
    // setting a model does not clear it.
    void fill(int n) {
        list_->setItemModel(model());
        for (int i = 0; i < n; ++i) list_->pushBackDefaultItem();
    }
    // With content taller than the window this runs from 300 minus the content height, at the top
    // of the list, up to 0 at the bottom.
    float innerY() const { return list_->getInnerContainerPosition().y; }

    eng::Layer* layer_ = nullptr;
    ui::ListView* list_ = nullptr;
    std::vector<int> events_;
};

// A copy must share no child with its model. Pointers are compared for difference, then names,
// tags, z order and sizes for equality.
TEST_F(ListViewTest, ModelCopiesAreDeepAndKeepNamesPicturesAndSizes) {
    ui::Layout* m = model();
    auto* copy = dynamic_cast<ui::Layout*>(ui::cloneNode(m));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, m);
    EXPECT_EQ(copy->getContentSize(), Size(400, 100));
    auto* pic = copy->getChildByName<ui::ImageView>("biaoti");
    ASSERT_NE(pic, nullptr);
    EXPECT_NE(pic, m->getChildByName("biaoti"));
    EXPECT_EQ(pic->getPicturePath(), "ui/item.png");
    EXPECT_EQ(pic->getContentSize(), Size(80, 80));
    auto* go = copy->getChildByName<ui::Button>("go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getTag(), 3);
    EXPECT_EQ(go->getLocalZOrder(), 2);
    EXPECT_EQ(go->getPosition(), Vec2(350, 50));
    EXPECT_TRUE(go->isTouchEnabled());
    EXPECT_EQ(copy->getChildByName<ui::Text>("Text_1")->getString(), "Chapter");
}

TEST_F(ListViewTest, ModelCopiesKeepLabelsWholeAndLeaveAnimatedNodesOut) {
    ui::Layout* m = model();
    // The label gets uncommon values for font size, width, alignment, outline and colour, so a
    // setting that the copy drops shows up as a difference.
    eng::Label* count = eng::Label::createWithTTF("x3", "fonts/GROBOLD.ttf", 32, {200, 0},
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::BOTTOM);
    count->enableOutline({165, 42, 42, 255}, 3);
    count->setLineHeight(50);
    count->setTextColor({255, 255, 0, 255});
    count->setPosition(40, 20);
    m->addChild(count, 25, "count");
    m->addChild(eng::Label::createWithBMFont("fonts/levelbtn.fnt", "12"), 0, "level");
    m->addChild(eng::ParticleSystem::create(fixturePath("content/burst.plist")), 3, "sparkle");

    auto* copy = dynamic_cast<ui::Layout*>(ui::cloneNode(m));
    ASSERT_NE(copy, nullptr);
    auto* label = copy->getChildByName<eng::Label>("count");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label, count);
    EXPECT_EQ(label->getString(), "x3");
    EXPECT_EQ(label->getFontFile(), "fonts/GROBOLD.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 32);
    EXPECT_EQ(label->getDimensions(), Size(200, 0));
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), eng::TextVAlignment::BOTTOM);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 50);
    EXPECT_TRUE(label->isOutlineEnabled());
    EXPECT_EQ(label->getOutlineWidth(), 3);
    // One channel is enough to tell the colours apart from plain white or black: green is 42 in
    // the outline, and blue is 0 in the yellow text.
    EXPECT_EQ(label->getOutlineColor().g, 42);
    EXPECT_EQ(label->getTextColor().b, 0);
    // The size depends on the text, font and line settings together, so equal sizes confirm that
    // they were carried over as a set.
    EXPECT_EQ(label->getContentSize(), count->getContentSize());
    EXPECT_EQ(label->getPosition(), Vec2(40, 20));
    EXPECT_EQ(label->getLocalZOrder(), 25);
    auto* level = copy->getChildByName<eng::Label>("level");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isBitmapFont());
    EXPECT_EQ(level->getBMFontFilePath(), "fonts/levelbtn.fnt");
    EXPECT_EQ(level->getContentSize(), Size(32, 38.4f));

    // A node that cannot be copied is dropped and logged, while its siblings and the panel itself
    // are still copied.
    EXPECT_EQ(copy->getChildByName("sparkle"), nullptr);
    EXPECT_TRUE(eng::Log::contains("UI copy: a ParticleSystem (\"sparkle\") cannot be copied; left out"));
}

// Items sit in the inner container, yet lookups on the list find them as if they were its own
// children. That is why a path can go from "ListView" straight to "Panel_1".
TEST_F(ListViewTest, ItemsAreFoundByNameAndTagThroughTheList) {
    fill(3);
    list_->getItem(1)->setName("Panel_1");
    list_->getItem(2)->setTag(42);
    list_->setName("ListView");
    EXPECT_EQ(list_->getChildByName("Panel_1"), list_->getItem(1));
    EXPECT_EQ(list_->getChildByTag(42), list_->getItem(2));
    EXPECT_EQ(ui::findChildByPath(layer_, {"ListView", "Panel_1", "go"}), list_->getItem(1)->getChildByName("go"));
    // Removing by name through the list has to update the item array as well, leaving 2 of the 3
    // items.
    list_->removeChildByName("Panel_1");
    EXPECT_EQ(list_->getItems().size(), 2u);
}

TEST_F(ListViewTest, PushInsertAtZeroGetAndRemoveAll) {
    // Without a model this adds nothing and logs the reason; the later count of 3 comes from
    // fill(2) and one insert.
    list_->pushBackDefaultItem();
    EXPECT_TRUE(eng::Log::contains("ListView: no item model to copy"));
    fill(2);
    list_->getItem(0)->setName("first");
    // Inserting at 0 pushes the others down, so the item named "first" moves from index 0 to index
    // 1.
    list_->insertDefaultItem(0);
    list_->getItem(0)->setName("top");
    ASSERT_EQ(list_->getItems().size(), 3u);
    EXPECT_EQ(list_->getItem(1)->getName(), "first");
    EXPECT_EQ(list_->getItem(3), nullptr);
    EXPECT_EQ(list_->getItem(-1), nullptr);
    // Items run from the top down.
    EXPECT_GT(list_->getItem(0)->getPositionY(), list_->getItem(1)->getPositionY());
    // Index 9 is beyond the three items, so nothing is inserted and the count stays at 3.
    list_->insertDefaultItem(9);
    EXPECT_EQ(list_->getItems().size(), 3u);
    list_->removeAllItems();
    EXPECT_TRUE(list_->getItems().empty());
    EXPECT_EQ(list_->getInnerContainer()->getChildrenCount(), 0u);
    // An empty list gives its container the window's size, not a height of 0.
    EXPECT_EQ(list_->getInnerContainerSize(), Size(400, 300));
}

// Items can leave without going through the list's own methods. The array must follow the
// container's children, or it would still hold widgets that are gone; getIndex() answers -1 for a
// widget not in it.
TEST_F(ListViewTest, ItemRemovedFromItsParentDirectlyLeavesTheList) {
    fill(3);
    Widget* middle = list_->getItem(1);
    middle->removeFromParent();
    ASSERT_EQ(list_->getItems().size(), 2u);
    EXPECT_EQ(list_->getIndex(middle), -1);
    list_->getInnerContainer()->removeAllChildren();
    EXPECT_TRUE(list_->getItems().empty());
}

TEST_F(ListViewTest, InnerContainerFitsTheItemsAndStartsAtTheTop) {
    fill(5);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(400, 500));
    // Five items make 500, so the top position is 300 - 500 = -200. It is right straight after
    // filling, with no frame step needed.
    EXPECT_FLOAT_EQ(innerY(), -200);
    list_->setScrollBarEnabled(false);
    list_->setScrollBarOpacity(0);
    EXPECT_FALSE(list_->isScrollBarEnabled());
    EXPECT_EQ(list_->getScrollBarOpacity(), 0);
}

TEST_F(ListViewTest, JumpToItemPutsTheItemAnchorAtTheViewRatio) {
    fill(10);  // items 100 high, item i's bottom at 900 - 100 i in the 1000-high container
    // The anchor (0.5, 0) is the item's bottom middle, and the ratio (0, 0) is the window's bottom
    // left. Item 5 has its bottom at 900 - 500 = 400, so the container moves to -400.
    list_->jumpToItem(5, {0, 0}, {0.5f, 0});
    EXPECT_FLOAT_EQ(innerY(), -400);
    list_->jumpToItem(0, {0, 0}, {0.5f, 0});  // clamped: the top is as far as it goes
    // Item 0 would need -900, but the lowest position allowed is 300 - 1000 = -700.
    EXPECT_FLOAT_EQ(innerY(), -700);
    // Valid indexes are 0 to 9. Both calls fall just outside, so they leave the position alone.
    list_->jumpToItem(10, {0, 0}, {0.5f, 0});
    list_->jumpToItem(-1, {0, 0}, {0.5f, 0});
    EXPECT_FLOAT_EQ(innerY(), -700);
    EXPECT_TRUE(eng::Log::containsSubstring("ListView: jump to item 10 outside the list"));
}

TEST_F(ListViewTest, DragScrollsAndReportsBeganScrollingEnded) {
    fill(5);
    // The 100 point drag is split into 4 moves of 25. Each gives one scroll event, and the
    // container rises from -200 to -100.
    drag({300, 200}, {300, 300}, 4);
    EXPECT_FLOAT_EQ(innerY(), -100);
    EXPECT_EQ(events_, (std::vector<int>{9, 4, 4, 4, 4, 10}));
    events_.clear();
    drag({300, 200}, {300, 400}, 2);  // the first move reaches the bottom end, the second is clamped
    EXPECT_FLOAT_EQ(innerY(), 0);
    // The first move covers the remaining 100 points and reports the end once. The clamped move
    // changes nothing and adds no event.
    EXPECT_EQ(events_, (std::vector<int>{9, 4, static_cast<int>(ScrollEventType::ScrolledToBottom), 10}));
}

TEST_F(ListViewTest, HorizontalListReportsItsLeftAndRightEnds) {
    // The direction is set before filling, so the items are laid side by side: 2 times 400 gives
    // the width of 800.
    list_->setDirection(ui::ScrollDirection::Horizontal);
    fill(2);  // 800 wide in a 400 window
    EXPECT_EQ(list_->getInnerContainerSize(), Size(800, 300));
    // One move of 400 to the left takes x from 0 to its limit, 400 - 800 = -400, which reports the
    // right end as 3. The drag back reports the left end as 2.
    drag({450, 150}, {50, 150}, 1);
    EXPECT_FLOAT_EQ(list_->getInnerContainerPosition().x, -400);
    drag({110, 150}, {510, 150}, 1);
    EXPECT_EQ(events_, (std::vector<int>{9, 4, 3, 10, 9, 4, 2, 10}));
}

TEST_F(ListViewTest, TapOnAnItemButtonReachesTheButton) {
    fill(5);
    int taps = 0;
    auto* go = list_->getItem(0)->getChildByName<ui::Button>("go");
    go->addTouchEventListener([&](Widget*, TouchEventType t) { taps += t == TouchEventType::Ended; });
    tapNode(go);
    EXPECT_EQ(taps, 1);
    // A tap without movement must not count as a scroll, so not even the opening event may be
    // recorded.
    EXPECT_TRUE(events_.empty());
}

TEST_F(ListViewTest, DragPastTheCancelDistanceTakesTheTouchFromTheButton) {
    fill(5);
    std::vector<std::string> seen;
    auto* go = list_->getItem(1)->getChildByName<ui::Button>("go");
    go->addTouchEventListener([&](Widget*, TouchEventType t) {
        seen.push_back(t == TouchEventType::Began ? "began" : t == TouchEventType::Moved ? "moved"
                       : t == TouchEventType::Ended ? "ended" : "cancelled");
    });
    eng::Rect box = go->getWorldBoundingBox();
    float x = box.midX(), y = box.midY();
    touchBegin(x, y);
    // Moving by exactly the cancel distance is not yet past it: the button still gets the move and
    // the list stays at -200.
    touchMove(x, y + eng::kScrollCancelDistance);
    EXPECT_FLOAT_EQ(innerY(), -200);
    // Now the list takes over and the button is cancelled, so lifting the finger gives it no
    // "ended". The list follows the full 30 points from the start of the touch, not just the part
    // past the limit: -200 + 30 = -170.
    touchMove(x, y + 30);
    touchEnd(x, y + 30);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_FLOAT_EQ(innerY(), -170);
}

TEST_F(ListViewTest, ItemScrolledOutOfTheWindowCannotBeTapped) {
    fill(5);
    int taps = 0;
    auto* go = list_->getItem(0)->getChildByName<ui::Button>("go");
    go->addTouchEventListener([&](Widget*, TouchEventType t) { taps += t == TouchEventType::Ended; });
    // Item 4 has its bottom at 0, so the container goes to 0 and the window shows heights 0 to
    // 300. Item 0 spans 400 to 500 there, wholly outside, and touches at its place must not reach
    // its button.
    list_->jumpToItem(4, {0, 0}, {0.5f, 0});  // item 0 is now above the window
    tapNode(go);
    EXPECT_EQ(taps, 0);
}

TEST_F(ListViewTest, ListFromAFileTakesItsModelFromTheLayout) {
    // The fixture does not set an asset root, so this test has to do so before it loads by
    // relative path.
    eng::FileUtils::setAssetRoot(fixturePath(""));
    eng::Node* root = ui::LayoutLoader::createNode("layouts/lists.csb");
    ASSERT_NE(root, nullptr);
    auto* list = root->getChildByName<ui::ListView>("ListView");
    // The model is itself a panel in the loaded tree. The list adds copies of it, so the two calls
    // below give two separate items from one panel.
    list->setItemModel(root->getChildByName<ui::Layout>("Panel_modle"));
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    ASSERT_EQ(list->getItems().size(), 2u);
    // The button is 80 by 40 here although its picture is registered as 100 by 50, so the copy
    // keeps the size set in the layout.
    EXPECT_EQ(list->getItem(0)->getChildByName<ui::Button>("go")->getContentSize(), Size(80, 40));
    EXPECT_EQ(list->getItem(0)->getChildByName<ui::ImageView>("biaoti")->getPicturePath(), "ui/item.png");
}

}  // namespace
