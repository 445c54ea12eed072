// A host whose class path lacks the SDK class and whose social plug-in lacks the methods the game
// calls (its login has another signature). Every request is silent and the queries answer their
// neutral values.
#include <gtest/gtest.h>

#include <functional>

#include "app/SDKInterface.h"
#include "engine/log.h"
#include "jni/stand_ins.h"
#include "social/FacebookInterface.h"
#include "social/FacebookMgr.h"
#include "tilecore_build_paths.h"

namespace {

// A process can hold one VM, and this class path differs from the one StandInTest uses. These
// tests therefore need a process of their own: run after a StandInTest, javaVmWith answers null
// and the assertion in SetUp stops the test.
class BareHostTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(test::javaVmWith(buildpaths::kBareClassPath), nullptr);
        test::resetHost();
    }
};

TEST_F(BareHostTest, QueriesGiveNeutralAnswers) {
    // The neutral answer differs by query: a host that cannot be asked counts as having a video,
    // while sharing and login count as unavailable.
    EXPECT_TRUE(SDKInterface::hasVideo(1));
    EXPECT_FALSE(SDKInterface::isFacebookShare());
    EXPECT_FALSE(FacebookInterface::isLogin());
    EXPECT_FALSE(FacebookMgr::GetInstance()->IsLogin());
    EXPECT_FALSE(test::exceptionPending());
}

TEST_F(BareHostTest, EveryRequestIsSilent) {
    const std::function<void()> calls[] = {
        [] { SDKInterface::showInters(3); },
        [] { SDKInterface::loadInters(2); },
        [] { SDKInterface::showNative(5); },
        [] { SDKInterface::hideNative(5); },
        [] { SDKInterface::showVideo(11); },
        [] { SDKInterface::startLevel("1"); },
        [] { SDKInterface::finishLevel("1"); },
        [] { SDKInterface::failLevel("1"); },
        [] { SDKInterface::umUserEvent("a", "b"); },
        [] { SDKInterface::dataPoint("f", 1, 2); },
        [] { SDKInterface::dataPointVideo("a", "b"); },
        [] { SDKInterface::firebaselogEvent("e", "1", "2", "3"); },
        [] { SDKInterface::firebaseSaveDate("{}"); },
        [] { SDKInterface::firebaseGetDate(); },
        [] { SDKInterface::FacebookShare(); },
        [] { SDKInterface::showOpenAd(); },
        [] { SDKInterface::closeOpenAd(); },
        [] { FacebookInterface::login(0, nullptr); },
        [] { FacebookInterface::logout(); },
    };
    for (const auto& call : calls) {
        call();
        // Checked after each call, because a pending Java exception makes most later JNI calls
        // illegal and would blur which request left it.
        EXPECT_FALSE(test::exceptionPending());
    }
    // One drain after the loop is enough, since an entry left by one of the requests would still
    // be in the record.
    EXPECT_TRUE(test::drainHostCalls().empty());
    // A request that finds no Java method must not leave work queued for the main loop either.
    EXPECT_EQ(director().pendingJobs(), 0u);
}

// The log line does not depend on the plug-in: it is written although neither request reaches a
// Java method.
TEST_F(BareHostTest, TheManagerStillLogsItsRequests) {
    FacebookMgr::GetInstance()->Login();
    FacebookMgr::GetInstance()->Logout();
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::Login"));
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::Logout"));
    EXPECT_TRUE(test::drainHostCalls().empty());
}

}  // namespace
