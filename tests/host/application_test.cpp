#include <gtest/gtest.h>

#include <memory>

#include "engine/application.h"
#include "engine/log.h"
#include "host/demo_application.h"
#include "host/runner.h"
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
    app.setFramesPerSecond(0);
    app.setAnimationInterval(-1);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 0.02);
    EXPECT_EQ(eng::Log::lines().size(), 2u);
}

TEST_F(ApplicationTest, DemoLaunchSetsUpTheViewAndRunsItsScene) {
    host::demoMain(nullptr);
    eng::Application* app = eng::Application::getInstance();
    ASSERT_NE(app, nullptr);
    app->initContextAttributes();
    ASSERT_TRUE(app->didFinishLaunching());
    EXPECT_EQ(director().getViewName(), "Object01");
    EXPECT_FALSE(director().isDisplayStats());
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director().getDesignResolution(), eng::Size(720, 1280));
    EXPECT_EQ(director().getContextAttributes().depth, 24);
    stepFrames(1);
    EXPECT_NE(host::findNodeByPath(director().getRunningScene(), "menu/play"), nullptr);

    app->didEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    app->willEnterForeground();
    EXPECT_TRUE(director().isAnimating());

    host::demoExit();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    EXPECT_TRUE(eng::Log::contains("demo: application destroyed"));
}

}  // namespace
