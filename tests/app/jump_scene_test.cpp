/*
 * Checks the covered change from one screen to the next, frame by frame at 60 frames a second.
 * leaveUi() fades a cover in over the running scene, blocks its input and then runs the action it
 * was given, which replaces the scene; enterUi(), called by the new layer, starts with an opaque
 * cover, waits and fades it out. The two halves share no object, so the change looks unbroken only
 * because both covers are opaque at the switch.
 */
#include <string>
#include <vector>

#include "app/AudioUtils.h"
#include "app/JumpScene.h"
#include "engine/actions.h"
#include "engine/audio_engine.h"
#include "engine/event_dispatcher.h"
#include "engine/keyboard_listener.h"
#include "engine/sprite.h"
#include "engine/touch_listener.h"
#include "shell_test.h"

namespace {

// A screen that reveals itself under the cover, as every arrived-at screen does.
class ArrivingLayer : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) return false;
        // Called during init, so the cover is already there when the scene is first shown.
        JumpScene::enterUi(this);
        return true;
    }
};

// Accepts null, so the result of arrived() can be passed straight in, and looks at direct children
// only.
eng::Node* coverOf(eng::Node* parent) {
    if (!parent) return nullptr;
    for (eng::Node* child : parent->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child); sprite && sprite->getPicturePath() == "loading1.png")
            return child;
    return nullptr;
}

int guochangPlays() {
    int n = 0;
    for (const auto& call : eng::AudioEngine::calls(eng::AudioEngine::Op::Play)) n += call.path == "music/guochang.mp3";
    return n;
}

class JumpSceneTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The flag is static and one test turns it off, so it is set again before each test.
        AudioUtils::sound = true;
    }
    // leaveUi on a running empty scene whose switch builds an ArrivingLayer scene.
    void leaveToArrivingScene() {
        runEmptyScene();
        // The action runs later, from the cover's sequence, and notes in the fixture that the
        // switch took place.
        JumpScene::leaveUi(eng::CallFunc::create([this] {
            switched = true;
            eng::Scene* next = eng::Scene::create();
            next->addChild(eng::make<ArrivingLayer>());
            director().replaceScene(next);
        }));
    }
    // Gives null until the switch, because the first child of the empty scene is not an
    // ArrivingLayer.
    ArrivingLayer* arrived() {
        eng::Scene* scene = director().getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<ArrivingLayer*>(scene->getChildren()[0]) : nullptr;
    }
    bool switched = false;
};

TEST_F(JumpSceneTest, SwitchRunsAtSevenTenthsAndTheNewCoverIsGoneAtOnePointSeven) {
    leaveToArrivingScene();
    // This cover belongs to the scene being left, so the pointer must not be used once the switch
    // has run.
    eng::Node* cover = coverOf(director().getRunningScene());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getLocalZOrder(), 1000);
    EXPECT_EQ(cover->getOpacity(), 0);

    // 41 frames are 0.683 s and the 42nd reaches 0.7 s, which pins the switch to a single frame.
    stepFrames(41);  // 0.683 s
    EXPECT_FALSE(switched);
    EXPECT_EQ(cover->getOpacity(), 255) << "opaque from 0.5 s";
    stepFrames(1);  // 0.7 s
    EXPECT_TRUE(switched);
    ASSERT_NE(arrived(), nullptr);
    eng::Node* reveal = coverOf(arrived());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->getOpacity(), 255);

    stepFrames(30);  // 1.2 s: still opaque
    ASSERT_NE(coverOf(arrived()), nullptr);
    EXPECT_EQ(coverOf(arrived())->getOpacity(), 255);
    // 42 + 30 + 29 = 101 frames, or 1.683 s; the next frame ends the fade, one second after the
    // switch.
    stepFrames(29);  // 1.683 s: fading, still there
    EXPECT_NE(coverOf(arrived()), nullptr);
    stepFrames(1);  // 1.7 s
    EXPECT_EQ(coverOf(arrived()), nullptr);
    // One sound for leaving and one for arriving.
    EXPECT_EQ(guochangPlays(), 2);
}

TEST_F(JumpSceneTest, CoverScalesOnlyOnScreensWiderThanTheDesign) {
    struct Case {
        float framePixelsWide;
        float expectedScale;
    };
    // The scale is the width over 720 but never below 1: 960 gives 1.33, while at 591 the picture
    // keeps its size and overhangs both sides equally.
    for (Case c : {Case{960, 960.0f / 720}, Case{591, 1.0f}, Case{720, 1.0f}}) {
        SCOPED_TRACE(c.framePixelsWide);
        director().setFrameSize({c.framePixelsWide, 1280});
        eng::Layer* layer = runEmptyScene();
        JumpScene::enterUi(layer);
        eng::Node* cover = coverOf(layer);
        ASSERT_NE(cover, nullptr);
        EXPECT_FLOAT_EQ(cover->getScale(), c.expectedScale);
        EXPECT_FLOAT_EQ(cover->getPositionX(), c.framePixelsWide / 2);
    }
}

TEST_F(JumpSceneTest, SoundsOffKeepTheTimingAndPlayNothing) {
    AudioUtils::sound = false;
    leaveToArrivingScene();
    // The same 42 frames as with sound, so the switch does not wait on the audio.
    stepFrames(42);
    EXPECT_TRUE(switched);
    EXPECT_EQ(guochangPlays(), 0);
}

TEST_F(JumpSceneTest, NothingOfTheScreenBeingLeftActsUnderTheCover) {
    eng::Layer* layer = runEmptyScene();
    std::vector<std::string> heard;
    eng::TouchListener* touches = eng::TouchListener::create();
    // Returning true claims the touch, which is what entitles this listener to the later end or
    // cancel.
    touches->onBegan = [&](const eng::Touch&) {
        heard.push_back("began");
        return true;
    };
    touches->onEnded = [&](const eng::Touch&) { heard.push_back("ended"); };
    touches->onCancelled = [&](const eng::Touch&) { heard.push_back("cancelled"); };
    eng::KeyboardListener* keys = eng::KeyboardListener::create();
    keys->onKeyReleased = [&](int) { heard.push_back("key"); };
    director().getEventDispatcher().addListener(touches, layer);
    director().getEventDispatcher().addListener(keys, layer);

    touchBegin(100, 100);  // a finger down as the switch begins
    JumpScene::leaveUi(eng::CallFunc::create([] {}));
    // The touch was cancelled when leaving began, so lifting the finger must not reach the
    // listener as an end.
    touchEnd(100, 100);
    stepFrames(1);
    tap(360, 640);
    pressBack();
    // Input is tried again at about 0.62 s, when the cover is opaque but the switch has not yet
    // run.
    stepSeconds(0.6);
    tap(360, 640);
    pressBack();
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(JumpSceneTest, BadArgumentsAreLoggedAndHarmless) {
    JumpScene::leaveUi(nullptr);
    JumpScene::enterUi(nullptr);
    bool ran = false;
    // With no scene to cover, the action still has to run, and at once, or the change of screen
    // would be lost.
    JumpScene::leaveUi(eng::CallFunc::create([&] { ran = true; }));  // no running scene
    EXPECT_TRUE(ran);
    EXPECT_TRUE(eng::Log::containsSubstring("JumpScene::leaveUi"));
}

}  // namespace
