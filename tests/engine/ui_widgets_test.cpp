/*
 * Checks the size, picture, state and touch behaviour of the basic widgets: buttons, texts,
 * images, loading bars and panels. The fixture registers three pictures by path and size, and the
 * expected boxes are worked out from those sizes. Most tests read a widget that is in no scene;
 * those that send touches first add it to the layer, which is what makes it reachable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/log.h"
#include "engine/texture.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_layout_panel.h"
#include "engine/ui_loading_bar.h"
#include "engine/ui_text.h"
#include "support/engine_test.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::TouchEventType;
using eng::Widget;
namespace ui = eng::ui;

class UiWidgetTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runEmptyScene();
        auto& cache = eng::TextureCache::instance();
        // The three sizes differ, so a widget's size tells which picture it has taken.
        cache.registerPicture("ui/btn.png", {100, 50});
        cache.registerPicture("ui/btn_on.png", {120, 60});
        cache.registerPicture("ui/bar.png", {300, 20});
    }
    eng::Layer* layer_ = nullptr;
};

TEST_F(UiWidgetTest, ButtonTakesThePictureSizeAndOnePictureServesAllStates) {
    ui::Button* b = ui::Button::create("ui/btn.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    EXPECT_EQ(b->getPressedPicture(), "ui/btn.png");
    EXPECT_EQ(b->getDisabledPicture(), "ui/btn.png");
    // Creation fails with null and a log line when the picture is not known, so the result needs a
    // check where the path may be wrong.
    EXPECT_EQ(ui::Button::create("ui/none.png"), nullptr);
    EXPECT_TRUE(eng::Log::contains("Button: normal picture not found: ui/none.png"));
}

// A size set by hand sticks: the 480 by 240 button keeps it when its picture changes. A button
// that was never sized follows each new picture, here from 100 by 50 to 120 by 60.
TEST_F(UiWidgetTest, ExplicitButtonSizeSurvivesATextureChange) {
    ui::Button* b = ui::Button::create("ui/btn.png");
    b->setContentSize({480, 240});
    b->loadTextures("ui/btn_on.png");
    EXPECT_EQ(b->getContentSize(), Size(480, 240));
    EXPECT_EQ(b->getNormalPicture(), "ui/btn_on.png");

    ui::Button* free = ui::Button::create("ui/btn.png");
    free->loadTextureNormal("ui/btn_on.png");
    EXPECT_EQ(free->getContentSize(), Size(120, 60));
}

TEST_F(UiWidgetTest, ButtonShowsPressedWhileHeldAndDisabledTakesNoTouch) {
    ui::Button* b = ui::Button::create("ui/btn.png", "ui/btn_on.png");
    b->setPosition(100, 100);
    b->setTag(4);
    layer_->addChild(b);
    int ended = 0;
    b->addTouchEventListener([&](Widget* sender, TouchEventType t) {
        // Adds the sender's tag, so one counter proves both the sender and the number of taps: 4
        // after one tap, 8 if a later one got through.
        if (t == TouchEventType::Ended) ended += sender->getTag();
    });
    touchBegin(100, 100);
    EXPECT_EQ(b->getShownPicture(), "ui/btn_on.png");
    touchEnd(100, 100);
    EXPECT_EQ(b->getShownPicture(), "ui/btn.png");
    EXPECT_EQ(ended, 4);

    b->setEnabled(false);
    EXPECT_EQ(b->getShownPicture(), "ui/btn.png");
    tap(100, 100);
    EXPECT_EQ(ended, 4);
    // Hidden first and enabled after, so that the last tap can be stopped by the visibility alone.
    b->setVisible(false);
    b->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(ended, 4);
}

// Each character counts as half the font size and each line as 1.2 times it. At size 20, "ab" is 2
// * 10 wide and 24 high; the second string has a longest line of 4 characters and two lines,
// giving 40 by 48.
TEST_F(UiWidgetTest, TextMeasuresLikeALabelAndFollowsItsString) {
    ui::Text* t = ui::Text::create("ab", "fonts/a.ttf", 20);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(20, 24));
    t->setString("abcd\nx");
    EXPECT_EQ(t->getContentSize(), Size(40, 48));
    t->setScaleX(0.5f);
    // Scale changes the bounding box, 40 * 0.5 = 20, and not the content size.
    EXPECT_FLOAT_EQ(t->getBoundingBox().size.width, 20);
    t->setFontName("fonts/b.ttf");
    EXPECT_EQ(t->getFontName(), "fonts/b.ttf");
    EXPECT_EQ(t->getString(), "abcd\nx");
}

TEST_F(UiWidgetTest, BitmapTextChangesItsFontFileAtRunTime) {
    ui::TextBMFont* t = ui::TextBMFont::create("12", "fonts/levelbtn.fnt");
    EXPECT_EQ(t->getContentSize(), Size(32, 38.4f));
    t->setFntFile("fonts/ranklbtn.fnt");
    EXPECT_EQ(t->getFntFile(), "fonts/ranklbtn.fnt");
    t->setString("123");
    EXPECT_EQ(t->getString(), "123");
    // The width grows with the string at 16 points a character: 32 for two and 48 for three.
    EXPECT_FLOAT_EQ(t->getContentSize().width, 48);
    t->setFntFile("");
    EXPECT_EQ(t->getFntFile(), "fonts/ranklbtn.fnt");
}

// An image is centred on its position, so its box starts at the position less half the size. For
// 100 by 50 at (50, 50) that is (0, 25); for 300 by 20 it is (-100, 40).
TEST_F(UiWidgetTest, ImageSetsItsPictureAndCarriesChildren) {
    ui::ImageView* image = ui::ImageView::create("ui/btn.png");
    ASSERT_NE(image, nullptr);
    image->setPosition(50, 50);
    EXPECT_EQ(image->getBoundingBox(), Rect(0, 25, 100, 50));
    EXPECT_TRUE(image->loadTexture("ui/bar.png"));
    EXPECT_EQ(image->getBoundingBox(), Rect(-100, 40, 300, 20));
    // A failed load returns false and leaves the former picture in place.
    EXPECT_FALSE(image->loadTexture("ui/none.png"));
    EXPECT_EQ(image->getPicturePath(), "ui/bar.png");
    image->addChild(eng::Node::create(), 0, "coin");
    EXPECT_NE(image->getChildByName("coin"), nullptr);
}

TEST_F(UiWidgetTest, LoadingBarPercentIsClampedToTheBar) {
    ui::LoadingBar* bar = ui::LoadingBar::create("ui/bar.png");
    ASSERT_NE(bar, nullptr);
    struct Case { float in, out; };
    // Out-of-range values land on the nearer end. NaN compares false with every number and can
    // slip through a plain range check, so it has its own case and must come out as 0.
    for (Case c : {Case{40, 40}, Case{1667, 100}, Case{-5, 0}, Case{100, 100},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        bar->setPercent(c.in);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.out) << c.in;
    }
}

// The fill is 25 percent of the side the direction runs along. The default gives 200 * 0.25 = 50
// from the left, Up gives 100 * 0.25 = 25 from the bottom, and Right puts the same 50 against the
// far edge, at x = 200 - 50 = 150.
TEST_F(UiWidgetTest, LoadingBarFillsFromItsDirection) {
    ui::LoadingBar* bar = ui::LoadingBar::create("ui/bar.png", 25);
    bar->setContentSize({200, 100});
    EXPECT_EQ(bar->getFilledRect(), Rect(0, 0, 50, 100));
    bar->setDirection(ui::BarDirection::Up);
    EXPECT_EQ(bar->getFilledRect(), Rect(0, 0, 200, 25));
    bar->setDirection(ui::BarDirection::Right);
    EXPECT_EQ(bar->getFilledRect(), Rect(150, 0, 50, 100));
    // Changing the picture does not undo a size set by hand.
    bar->loadTexture("ui/btn.png");
    EXPECT_EQ(bar->getPicturePath(), "ui/btn.png");
    EXPECT_EQ(bar->getContentSize(), Size(200, 100));
}

TEST_F(UiWidgetTest, TouchEnabledPanelSwallowsEveryTouchInsideItsRectangle) {
    ui::Button* below = ui::Button::create("ui/btn.png");
    below->setPosition(100, 100);
    layer_->addChild(below);
    int taps = 0;
    below->addTouchEventListener([&](Widget*, TouchEventType t) { taps += t == TouchEventType::Ended; });

    ui::Layout* veil = ui::Layout::create();
    veil->setContentSize({720, 640});
    // The higher z puts the panel in front of the button, so it is asked first once its touch is
    // on.
    layer_->addChild(veil, 1);
    tap(100, 100);
    EXPECT_EQ(taps, 1);  // touch off: the panel lets touches through
    veil->setTouchEnabled(true);
    tap(100, 100);
    EXPECT_EQ(taps, 1);
    // The panel now starts at y 200, so the point at y 100 lies below it and the button is reached
    // again, with the panel's touch still on.
    veil->setPosition(0, 200);
    tap(100, 100);
    EXPECT_EQ(taps, 2);
}

TEST_F(UiWidgetTest, PanelPlacesItsAnchorAndWidgetsCascadeOpacity) {
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize({200, 100});
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(360, 640);
    // With the anchor in the middle the box starts at 360 - 100 = 260 and 590 = 640 - 50.
    EXPECT_EQ(panel->getBoundingBox(), Rect(260, 590, 200, 100));
    panel->setBackGroundColorType(ui::BackgroundType::Solid);
    panel->setBackGroundColor({255, 0, 0});
    panel->setBackGroundColorOpacity(150);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 150);

    // The list type is spelled out because the elements are pointers to different classes, from
    // which no common type can be deduced.
    for (Widget* w : std::initializer_list<Widget*>{panel, ui::Button::create(), ui::Text::create(),
                                                    ui::TextBMFont::create(), ui::ImageView::create(),
                                                    ui::LoadingBar::create()})
        EXPECT_TRUE(w->isCascadeOpacityEnabled()) << w->kindName();
    ui::Button* b = ui::Button::create("ui/btn.png");
    panel->addChild(b);
    panel->setOpacity(128);
    // The button's own opacity is full, so it shows the panel's 128. The background's 150 plays no
    // part in what children inherit.
    EXPECT_EQ(b->getDisplayedOpacity(), 128);
}

}  // namespace
