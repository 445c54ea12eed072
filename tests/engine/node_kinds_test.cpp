/*
 * Exercises node types that need more than a plain sprite: colour layers, clipping nodes, progress
 * bars, motion streaks and screen capture. Pictures come from a fixture folder, and time moves
 * only when a test steps frames, so actions and callbacks finish at known points. Two small
 * actions defined here drive scale and position, and a counting sprite shows when a stencil is
 * destroyed. Many checks read the tree dump or the log as well as the getters, so the wording of
 * both is part of what is tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/clipping_node.h"
#include "engine/color_layer.h"
#include "engine/file_utils.h"
#include "engine/motion_streak.h"
#include "engine/progress_timer.h"
#include "engine/screen_capture.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "support/engine_test.h"

namespace {

// Small stand-ins for the action catalogue: linear scale and move.
class TestScaleTo : public eng::IntervalAction {
public:
    static TestScaleTo* create(double seconds, float from, float to) {
        return eng::make<TestScaleTo>(seconds, from, to);
    }
    bool init(double seconds, float from, float to) {
        from_ = from;
        to_ = to;
        return initWithDuration(seconds);
    }
    // Works from the two end values instead of adding to the current scale, so steps do not
    // accumulate error. From 6 to 1, t = 0.5 gives 3.5 and t = 1 gives 1.
    void update(double t) override { target_->setScale(from_ + (to_ - from_) * static_cast<float>(t)); }

private:
    float from_ = 1, to_ = 1;
};

class TestMoveBy : public eng::IntervalAction {
public:
    static TestMoveBy* create(double seconds, eng::Vec2 by) { return eng::make<TestMoveBy>(seconds, by); }
    bool init(double seconds, eng::Vec2 by) {
        by_ = by;
        return initWithDuration(seconds);
    }
    // The base call is needed because this class never sets target_ itself, though update() uses
    // it. The start position is read here and not in init(), so the move is relative to where the
    // node stands when the action starts.
    void startWithTarget(eng::Node* target) override {
        IntervalAction::startWithTarget(target);
        start_ = target->getPosition();
    }
    void update(double t) override { target_->setPosition(start_ + by_ * static_cast<float>(t)); }

private:
    eng::Vec2 by_, start_;
};

// Number of TrackedSprite objects alive, kept by the constructor and destructor. Tests use it to
// see a sprite's destruction without touching a pointer that may be dead.
int g_trackedAlive = 0;
class TrackedSprite : public eng::Sprite {
public:
    TrackedSprite() { ++g_trackedAlive; }
    ~TrackedSprite() override { --g_trackedAlive; }
};

class NodeKindsTest : public test::EngineTest {
protected:
    // The base set-up runs first, so nothing it does can replace the asset root chosen here. The
    // counter is reset because a global keeps its value from one test to the next.
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::setAssetRoot(fixturePath("pictures"));
        g_trackedAlive = 0;
    }
};

TEST_F(NodeKindsTest, ColorLayerFillsTheWindowAndPlacesItsCorner) {
    director().setFrameSize({1080, 1920});
    eng::ColorLayer* layer = eng::ColorLayer::create({0, 0, 0, 150});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), director().getWinSize());
    // The alpha of the colour given to create() doubles as the layer's opacity.
    EXPECT_EQ(layer->getOpacity(), 150);
    EXPECT_EQ(layer->getColor4B(), (eng::Color4B{0, 0, 0, 150}));
    layer->setPosition(10, 20);
    // The position names the layer's lower-left corner, so the box starts right at it. A centred
    // anchor would shift the box by half the size.
    EXPECT_EQ(layer->getBoundingBox().origin, eng::Vec2(10, 20));

    eng::ColorLayer* sized = eng::ColorLayer::create({255, 0, 0, 255}, 100, 40);
    EXPECT_EQ(sized->getContentSize(), eng::Size(100, 40));
    EXPECT_NE(eng::dumpTree(sized).find("ColorLayer z=0 pos=(0,0) size=100x40 color=(255,0,0)"), std::string::npos);
    // Without a colour the layer is fully transparent.
    EXPECT_EQ(eng::ColorLayer::create()->getOpacity(), 0);
}

TEST_F(NodeKindsTest, ClippingStencilEntersWithTheNodeSoItsActionsRun) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* stencil = eng::Sprite::create("shapes/square.png");
    ASSERT_NE(stencil, nullptr);
    stencil->setPosition(100, 100);
    stencil->setScale(6);
    stencil->runAction(TestScaleTo::create(0.5, 6, 1));
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    ASSERT_NE(clip, nullptr);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    // Holds a reference to the clip during the ten frames it spends without a parent.
    eng::RefPtr<eng::ClippingNode> keep(clip);

    stepFrames(10);  // not in the scene yet: the stencil's action waits
    EXPECT_FLOAT_EQ(stencil->getScale(), 6);
    layer->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    // The action lasts 0.5 seconds and must be over after these 30 frames. The 10 earlier frames
    // must not have counted towards it.
    stepFrames(30);
    EXPECT_FLOAT_EQ(stencil->getScale(), 1);
    // The 64x64 picture is centred on (100, 100), so the box starts at 100 - 32 = 68. It is
    // measured at the final scale of 1.
    EXPECT_EQ(clip->getStencilBoundingBox(), eng::Rect(68, 68, 64, 64));
    EXPECT_NE(eng::dumpTree(clip).find("inverted alpha=0.5 stencil=Sprite(\"shapes/square.png\")"), std::string::npos);
}

TEST_F(NodeKindsTest, StencilLayerBoxIsTheUnionOfItsSprites) {
    eng::Node* holes = eng::Node::create();
    eng::Sprite* a = eng::Sprite::create("shapes/square.png");
    eng::Sprite* b = eng::Sprite::create("shapes/square.png");
    a->setPosition(32, 32);
    b->setPosition(232, 132);
    holes->addChild(a);
    holes->addChild(b);
    eng::ClippingNode* clip = eng::ClippingNode::create(holes);
    clip->setPosition(1000, 0);
    // The 64x64 squares cover 0 to 64 on both axes, and 200 to 264 by 100 to 164; their union is
    // 264x164. The first box leaves out the clipping node's own position, while the world box adds
    // its 1000.
    EXPECT_EQ(clip->getStencilBoundingBox(), eng::Rect(0, 0, 264, 164));
    EXPECT_EQ(clip->getStencilWorldBoundingBox(), eng::Rect(1000, 0, 264, 164));
}

TEST_F(NodeKindsTest, RemovingTheClippingNodeTakesTheStencilAlong) {
    eng::Layer* layer = runEmptyScene();
    auto* stencil = eng::make<TrackedSprite>(std::string("shapes/square.png"));
    ASSERT_NE(stencil, nullptr);
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    layer->addChild(clip);
    stencil->runAction(TestScaleTo::create(1.0, 6, 1));
    stepFrames(1);
    EXPECT_EQ(g_trackedAlive, 1);
    // The stencil is destroyed during this call, as the count shows, so its pointer must not be
    // used afterwards. Its running action must go too; the last frame step checks that nothing
    // still acts on the dead sprite.
    clip->removeFromParent();
    EXPECT_EQ(g_trackedAlive, 0);
    EXPECT_EQ(director().getActionManager().totalActions(), 0u);
    stepFrames(1);
}

TEST_F(NodeKindsTest, StencilWithAParentIsRefused) {
    eng::Layer* layer = runEmptyScene();
    eng::Sprite* sprite = eng::Sprite::create("shapes/square.png");
    layer->addChild(sprite);
    // Creation still succeeds when the stencil already has a parent: the result is a clipping node
    // without a stencil, plus a log line.
    eng::ClippingNode* clip = eng::ClippingNode::create(sprite);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
    EXPECT_TRUE(eng::Log::containsSubstring("ClippingNode: stencil"));
}

TEST_F(NodeKindsTest, ProgressTimerKeepsAFloatPercentage) {
    eng::ProgressTimer* bar = eng::ProgressTimer::create(eng::Sprite::create("shapes/wide.png"));
    ASSERT_NE(bar, nullptr);
    bar->setType(eng::ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    int loaded = 47, total = 83;
    // The casts keep the fraction: 47 * 100 / 83 is about 56.627, while integer division would
    // give 56. The dump rounds it to one decimal.
    bar->setPercentage(static_cast<float>(loaded) * 100.0f / static_cast<float>(total));
    EXPECT_NEAR(bar->getPercentage(), 56.626, 0.001);
    EXPECT_EQ(bar->getContentSize(), eng::Size(120, 30));
    EXPECT_NE(eng::dumpTree(bar).find(" bar percent=56.6 picture=\"shapes/wide.png\""), std::string::npos);
    // Values above 100 are clamped to 100.
    bar->setPercentage(140);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(eng::ProgressTimer::create(nullptr), nullptr);
    EXPECT_TRUE(eng::Log::contains("ProgressTimer: no sprite given"));
}

TEST_F(NodeKindsTest, MotionStreakStoresItsStyleAndMovesByActions) {
    eng::Layer* layer = runEmptyScene();
    eng::MotionStreak* streak = eng::MotionStreak::create(0.5f, 1, 30, {255, 200, 0}, "shapes/wide.png");
    ASSERT_NE(streak, nullptr);
    streak->setAdditiveBlend(true);
    EXPECT_FLOAT_EQ(streak->getFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(streak->getMinSegment(), 1);
    EXPECT_FLOAT_EQ(streak->getStroke(), 30);
    EXPECT_EQ(streak->getColor(), (eng::Color3B{255, 200, 0}));
    layer->addChild(streak);
    streak->runAction(TestMoveBy::create(0.5, {300, 0}));
    stepFrames(30);
    // The streak starts at (0, 0), so moving by (300, 0) for the full 0.5 seconds ends exactly
    // there.
    EXPECT_EQ(streak->getPosition(), eng::Vec2(300, 0));
    EXPECT_NE(eng::dumpTree(streak).find("fade=0.5 stroke=30 picture=\"shapes/wide.png\" additive"), std::string::npos);

    EXPECT_EQ(eng::MotionStreak::create(0.5f, 1, 30, {}, "missing/streak.png"), nullptr);
    EXPECT_TRUE(eng::Log::contains("MotionStreak: picture not found: missing/streak.png"));
}

TEST_F(NodeKindsTest, ScreenCaptureWritesAPlaceholderAndCompletesOneFrameLater) {
    director().setFrameSize({720, 1280});
    int calls = 0;
    bool succeeded = false;
    std::string file;
    // The callback writes to locals by reference, so it has to run before the test returns. It
    // must not run inside this call, which is why the count is still 0 right after it.
    eng::ScreenCapture::captureScreen(
        [&](bool ok, const std::string& path) {
            ++calls;
            succeeded = ok;
            file = path;
        },
        "shot.png");
    EXPECT_EQ(calls, 0);
    stepFrames(1);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(succeeded);
    // The callback gets the full path in the writable folder, not the bare name that was passed
    // in.
    EXPECT_EQ(file, eng::FileUtils::getWritablePath() + "shot.png");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The placeholder loads as a picture of the frame's size.
    eng::Texture* texture = eng::TextureCache::instance().addImage(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), eng::Size(720, 1280));
    // Further frames must not call the callback again.
    stepFrames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeKindsTest, ScreenCaptureFailureCanBeForced) {
    eng::ScreenCapture::setForcedFailure(true);
    int calls = 0;
    // Starts as true so that the false checked below can only come from the callback.
    bool succeeded = true;
    eng::ScreenCapture::captureScreen(
        [&](bool ok, const std::string&) {
            ++calls;
            succeeded = ok;
        },
        "fail.png");
    stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(std::filesystem::exists(writableDir() / "fail.png"));
    // The forced failure is static state that would outlast this test. Resetting the director must
    // clear it.
    director().reset();
    EXPECT_FALSE(eng::ScreenCapture::isForcedFailure());
}

}  // namespace
