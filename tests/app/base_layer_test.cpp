/*
 * Sends touches to popups built on BaseLayer, lying above a plain button, and checks who receives
 * them and how a pressed button looks and sounds. The fixture puts the lower button on an empty
 * scene, and show() lays a popup over it at a given height. Taps are counted on both sides, so a
 * swallowed touch shows as a count that did not move.
 */
#include "app/AudioUtils.h"
#include "app/BaseLayer.h"
#include "engine/audio_engine.h"
#include "engine/ui_button.h"
#include "shell_test.h"

namespace {

class Popup : public BaseLayer {
public:
    bool init() override {
        if (!BaseLayer::init()) return false;
        button = eng::ui::Button::create("popup/button.png");
        button->setPosition(360, 300);
        addChild(button, 1);
        button->addTouchEventListener([this](eng::Widget* sender, eng::TouchEventType type) {
            // The base class supplies just the feedback for the touch; the popup does its own work
            // on Ended, which a touch that slid off does not deliver.
            BaseLayer::TouchCallBack(sender, type);
            if (type == eng::TouchEventType::Ended) ++taps;
        });
        return true;
    }
    eng::ui::Button* button = nullptr;
    int taps = 0;
};

class BaseLayerTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AudioUtils::sound = true;
        screenLayer = runEmptyScene();
        beneath = eng::ui::Button::create("popup/button.png");
        beneath->setPosition(360, 900);
        beneath->addTouchEventListener([this](eng::Widget*, eng::TouchEventType type) {
            if (type == eng::TouchEventType::Ended) ++beneathTaps;
        });
        screenLayer->addChild(beneath);
    }
    Popup* show(int z = 500) {
        Popup* popup = eng::make<Popup>();
        screenLayer->addChild(popup, z);
        return popup;
    }
    eng::Layer* screenLayer = nullptr;
    eng::ui::Button* beneath = nullptr;
    int beneathTaps = 0;
};

TEST_F(BaseLayerTest, PopupSwallowsTouchesMeantForWhatLiesBeneath) {
    tapNode(beneath);
    EXPECT_EQ(beneathTaps, 1);
    Popup* popup = show();
    EXPECT_EQ(popup->getDimLayer()->getOpacity(), BaseLayer::kDimAlpha);
    tapNode(beneath);
    EXPECT_EQ(beneathTaps, 1);
    tapNode(popup->button);
    EXPECT_EQ(popup->taps, 1) << "the popup's own widgets still get their touches";
    popup->removeFromParent();
    tapNode(beneath);
    // Removing the popup must also end its hold on touches, otherwise the screen below would stay
    // dead.
    EXPECT_EQ(beneathTaps, 2);
}

TEST_F(BaseLayerTest, UpperPopupBlocksTheLowerOneUntilItIsGone) {
    Popup* lower = show(500);
    Popup* upper = show(501);
    // Moved out of the way so that the tap on the lower button meets the upper popup's backdrop
    // and not its button, which would block it for a different reason.
    upper->button->setPositionY(100);
    tapNode(lower->button);
    EXPECT_EQ(lower->taps, 0);
    upper->removeFromParent();
    tapNode(lower->button);
    EXPECT_EQ(lower->taps, 1);
}

TEST_F(BaseLayerTest, FadedBackdropStillSwallows) {
    Popup* popup = show();
    // Blocking must not depend on the backdrop being seen: at opacity 0 it is invisible but still
    // takes the touch.
    popup->setLayerFade(0);
    EXPECT_EQ(popup->getDimLayer()->getOpacity(), 0);
    tapNode(beneath);
    EXPECT_EQ(beneathTaps, 0);
}

TEST_F(BaseLayerTest, SlidingOffAButtonRestoresItWithABounceAndNoClick) {
    Popup* popup = show();
    // Measured before the touch, because the press shrinks the button and with it the box.
    eng::Rect box = popup->button->getWorldBoundingBox();
    touchBegin(box.midX(), box.midY());
    EXPECT_EQ(popup->button->getColor(), (eng::Color3B{250, 250, 255}));
    // The shrinking is an action and needs some frames to show, whereas the tint is there at once.
    stepFrames(3);
    EXPECT_LT(popup->button->getScale(), 1.0f);
    eng::AudioEngine::clearCalls();
    touchMove(10, 10);
    touchEnd(10, 10);
    // The scale is back at 1 before any frame has run. A single action remains, so the press
    // action is gone and cannot shrink the button again.
    EXPECT_FLOAT_EQ(popup->button->getScale(), 1.0f);
    EXPECT_EQ(popup->button->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(popup->button->getNumberOfRunningActions(), 1u) << "the short bounce";
    EXPECT_TRUE(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).empty());
    EXPECT_EQ(popup->taps, 0);
    // Long enough for the bounce to finish, which has to end at the normal scale.
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(popup->button->getScale(), 1.0f);
}

TEST_F(BaseLayerTest, SwellFeedbackGrowsAtOnceAndClicksOnRelease) {
    Popup* popup = show();
    eng::AudioEngine::clearCalls();
    // Called directly, without a touch or a frame in between, so the scale must be set immediately
    // and not by an action.
    BaseLayer::TouchCallBack2(popup->button, eng::TouchEventType::Began);
    EXPECT_FLOAT_EQ(popup->button->getScale(), BaseLayer::kSwellScale);
    BaseLayer::TouchCallBack2(popup->button, eng::TouchEventType::Ended);
    EXPECT_FLOAT_EQ(popup->button->getScale(), 1.0f);
    EXPECT_EQ(eng::AudioEngine::calls(eng::AudioEngine::Op::Play).size(), 1u);
}

}  // namespace
