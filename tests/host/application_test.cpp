/*
 * Checks how the engine's application singleton, the director and the host's launch calls fit
 * together. Applications built directly cover the instance pointer and the frame-rate setters. The
 * launch fixture goes through host::launchApplication, steps frames, and reads the outcome from
 * the director and the running LoadingScene. That state is global, so each launch is closed with
 * host::endApplication, which the fixture's TearDown calls even when an ASSERT leaves a test
 * early.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/LoadingScene.h"
#include "app/shell_test.h"
#include "engine/application.h"
#include "engine/log.h"
#include "host/launch.h"
#include "support/engine_test.h"

namespace {

class PlainApplication : public eng::Application {
public:
    bool didFinishLaunching() override { return true; }
};

using ApplicationTest = test::EngineTest;

TEST_F(ApplicationTest, TheNewestApplicationIsTheInstanceAndSurvivesTheOldOnesTeardown) {
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    auto first = std::make_unique<PlainApplication>();
    EXPECT_EQ(eng::Application::getInstance(), first.get());
    auto second = std::make_unique<PlainApplication>();
    // The instance already names the second application here, so a destructor that set it to null
    // unconditionally would fail the next check.
    first.reset();
    EXPECT_EQ(eng::Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, FrameRateSetters) {
    PlainApplication app;
    app.setFramesPerSecond(30);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
    app.setAnimationInterval(0.02);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 0.02);
    // Zero and negative values are refused: the interval stays at 0.02, and two log lines are
    // expected, one for each refusal.
    app.setFramesPerSecond(0);
    app.setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 0.02);
    EXPECT_EQ(eng::Log::lines().size(), 2u);
}

// The host drives the game's own delegate, as a phone's activity would.
class HostLaunchTest : public test::ShellTest {
protected:
    void TearDown() override {
        // Runs before the base teardown. The first launch test has already ended its application
        // by then, so a second call with nothing to end must do no harm.
        host::endApplication();
        ShellTest::TearDown();
    }
    LoadingScene* bootScene() { return screen<LoadingScene>(); }
};

TEST_F(HostLaunchTest, TheNativeEntryAndTheLaunchRunTheGameUntilTheNativeExit) {
    ASSERT_TRUE(host::launchApplication(test::testEnv(), {}));
    eng::Application* app = eng::Application::getInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(director().getViewName(), "Object01");
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director().getContextAttributes().depth, 24);
    EXPECT_EQ(director().getVisibleSize(), eng::Size(720, 1280));
    stepFrames(1);
    EXPECT_NE(bootScene(), nullptr);

    app->didEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    app->willEnterForeground();
    EXPECT_TRUE(director().isAnimating());

    host::endApplication();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    EXPECT_EQ(LoadingScene::preloadThreadsRunning(), 0) << "the exit waits for the boot's thread";
}

// The full 1280-point height is always shown, so the visible width follows the screen's shape.
TEST_F(HostLaunchTest, TheFrameSizeSetsTheVisibleWidthAndSurvivesARestart) {
    // The expected width is 1280 * width / height of the frame: 1080 / 2400 gives 576 and 1536 /
    // 2048 gives 960.
    const struct {
        const char* phone;
        std::optional<eng::Size> frame;
        float visibleWidth;
    } cases[] = {
        {"default", std::nullopt, 720},
        {"narrow", eng::Size(1080, 2400), 576},
        {"wide", eng::Size(1536, 2048), 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        host::LaunchOptions options;
        options.frame = c.frame;
        ASSERT_TRUE(host::launchApplication(test::testEnv(), options));
        stepFrames(1);
        EXPECT_EQ(director().getVisibleSize(), eng::Size(c.visibleWidth, 1280));
        ASSERT_NE(bootScene(), nullptr);
        EXPECT_FLOAT_EQ(bootScene()->getContentSize().width, c.visibleWidth);

        // No frame is stepped after the restart, so the size must hold as soon as the call
        // returns.
        ASSERT_TRUE(host::restartApplication(test::testEnv(), options));
        EXPECT_EQ(director().getVisibleSize(), eng::Size(c.visibleWidth, 1280));
        host::endApplication();
        // All cases share one fixture, so the director is reset by hand to keep one case's state
        // out of the next.
        director().reset();
    }
}

TEST(HostFrameSize, IsTwoWholePixelCountsJoinedByAnX) {
    EXPECT_EQ(host::parseFrameSize("1080x2400"), eng::Size(1080, 2400));
    EXPECT_EQ(host::parseFrameSize("1x16384"), eng::Size(1, 16384));
    // Both counts run from 1 to 16384, in plain digits with a lower-case x. The last entry does
    // not even fit in 64 bits, so overflow must be refused rather than wrapped.
    for (const char* bad : {"", "x", "1080", "1080x", "x2400", "1080X2400", "0x100", "-5x100", "+5x100", "10.5x20",
                            "1080x2400x3", "1080 x2400", "16385x100", "99999999999999999999x1"})
        EXPECT_EQ(host::parseFrameSize(bad), std::nullopt) << bad;
}

}  // namespace
