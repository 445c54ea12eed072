#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/SDKInterface.h"
#include "app/SDKUtil.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/notification_center.h"
#include "jni/stand_ins.h"

namespace {

using ::testing::ElementsAre;
using test::drainHostCalls;

class SdkInterfaceTest : public test::StandInTest {};

// The recorded text holds the Java method's name, which can differ from the wrapper's:
// startLevel("1890") must show up as UMStartLevel(1890).
struct WrapperCase {
    const char* name;
    std::function<void()> call;
    const char* recorded;
};

TEST_F(SdkInterfaceTest, EveryWrapperReachesItsJavaMethodWithItsArguments) {
    const WrapperCase cases[] = {
        {"showInters", [] { SDKInterface::showInters(3); }, "showInters(3)"},
        {"loadInters", [] { SDKInterface::loadInters(2); }, "loadInters(2)"},
        {"showNative", [] { SDKInterface::showNative(5); }, "showNative(5)"},
        {"hideNative", [] { SDKInterface::hideNative(5); }, "hideNative(5)"},
        {"hasVideo", [] { SDKInterface::hasVideo(1); }, "hasVideo(1)"},
        {"showVideo", [] { SDKInterface::showVideo(11); }, "showVideo(11)"},
        {"startLevel", [] { SDKInterface::startLevel("1890"); }, "UMStartLevel(1890)"},
        {"finishLevel", [] { SDKInterface::finishLevel("12"); }, "UMFinishLevel(12)"},
        {"failLevel", [] { SDKInterface::failLevel("13"); }, "UMFailLevel(13)"},
        {"umUserEvent", [] { SDKInterface::umUserEvent("bonus", "back_to_game"); }, "UMUserAgent(bonus,back_to_game)"},
        {"dataPoint", [] { SDKInterface::dataPoint("new-login", 1, 26); }, "dataPoint(new-login,1,26)"},
        {"dataPointVideo", [] { SDKInterface::dataPointVideo("a", "b"); }, "dataPointVideo(a,b)"},
        {"firebaselogEvent", [] { SDKInterface::firebaselogEvent("level_up", "p1", "p2", "p3"); },
         "FirebaselogEvent(level_up,p1,p2,p3)"},
        {"firebaseSaveDate", [] { SDKInterface::firebaseSaveDate("{\"coin\":5}"); }, "firebaseSaveDate({\"coin\":5})"},
        {"firebaseGetDate", [] { SDKInterface::firebaseGetDate(); }, "firebaseGetDate()"},
        {"isFacebookShare", [] { SDKInterface::isFacebookShare(); }, "isFacebookShare()"},
        {"FacebookShare", [] { SDKInterface::FacebookShare(); }, "FacebookShare()"},
        {"showOpenAd", [] { SDKInterface::showOpenAd(); }, "showOpenAd()"},
        {"closeOpenAd", [] { SDKInterface::closeOpenAd(); }, "closeOpenAd()"},
    };
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // Draining inside the loop ties the record to this wrapper and proves that it made exactly
        // one host call.
        EXPECT_THAT(drainHostCalls(), ElementsAre(c.recorded));
        EXPECT_FALSE(test::exceptionPending());
    }
}

// The first pair of answers is the reverse of the neutral ones, true for hasVideo and false for
// isFacebookShare, so a call that failed to reach the host would be noticed. The second pair rules
// out fixed results.
TEST_F(SdkInterfaceTest, QueriesReturnTheHostsAnswer) {
    test::setHostAnswer("hasVideo", false);
    test::setHostAnswer("isFacebookShare", true);
    EXPECT_FALSE(SDKInterface::hasVideo(1));
    EXPECT_TRUE(SDKInterface::isFacebookShare());
    test::setHostAnswer("hasVideo", true);
    test::setHostAnswer("isFacebookShare", false);
    EXPECT_TRUE(SDKInterface::hasVideo(1));
    EXPECT_FALSE(SDKInterface::isFacebookShare());
}

// These wrappers turn a null into an empty Java string, unlike FacebookInterface::login, which
// sends a Java null.
TEST_F(SdkInterfaceTest, NullTextIsSentAsEmptyText) {
    SDKInterface::umUserEvent(nullptr, "name");
    EXPECT_THAT(drainHostCalls(), ElementsAre("UMUserAgent(,name)"));
    // The last call's text is still available after the drain, and comparing with an empty string
    // rather than none shows that Java got no null.
    EXPECT_EQ(test::lastHostText(0), std::u16string());
}

// Checked in both encodings: 11 bytes of UTF-8 become 6 UTF-16 units in Java, the emoji taking two
// of them, and the drained record turns them back into the same bytes.
TEST_F(SdkInterfaceTest, TextOutsideTheBasicPlaneReachesJavaUnchanged) {
    const char* text = "\xC3\xB1-\xE2\x82\xAC-\xF0\x9F\x98\x80";  // n-tilde, euro sign, a 4-byte emoji
    SDKInterface::dataPointVideo(text, "plain");
    EXPECT_EQ(test::lastHostText(0), std::u16string(u"\u00F1-\u20AC-\U0001F600"));
    EXPECT_THAT(drainHostCalls(), ElementsAre(std::string("dataPointVideo(") + text + ",plain)"));
}

TEST_F(SdkInterfaceTest, MalformedUtf8IsReplacedNotDropped) {
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape. The cut-off pair E2 82 at the end gives one replacement character, not one per
    // byte.
    SDKInterface::startLevel("a\xFF" "b\xE2\x82");
    EXPECT_EQ(test::lastHostText(0), std::u16string(u"a\uFFFDb\uFFFD"));
}

// The method is the Java name, since the throwing switch and the log line both go by it.
struct ThrowingCase {
    const char* method;
    std::function<bool()> call;  // the wrapper's answer, or true for void wrappers
    bool expected;
};

TEST_F(SdkInterfaceTest, AThrowingMethodLeavesNoPendingExceptionAndAnswersNeutrally) {
    // Both scripted answers are the opposite of what the cases expect, so a match can only come
    // from the fallback after the exception.
    test::setHostAnswer("hasVideo", false);
    test::setHostAnswer("isFacebookShare", true);
    const ThrowingCase cases[] = {
        {"showInters", [] { SDKInterface::showInters(3); return true; }, true},
        {"UMUserAgent", [] { SDKInterface::umUserEvent("a", "b"); return true; }, true},
        {"hasVideo", [] { return SDKInterface::hasVideo(1); }, true},
        {"isFacebookShare", [] { return SDKInterface::isFacebookShare(); }, false},
    };
    for (const ThrowingCase& c : cases) {
        SCOPED_TRACE(c.method);
        test::setHostThrowing(c.method, true);
        EXPECT_EQ(c.call(), c.expected);
        EXPECT_FALSE(test::exceptionPending());
        EXPECT_TRUE(eng::Log::containsSubstring(std::string("jni: cleared a Java exception from ") +
                                                "com/quorvalen/QuorvalenSdk." + c.method));
        // Switched off again so that one case's exception cannot affect the next.
        test::setHostThrowing(c.method, false);
    }
    // Discards whatever the throwing calls recorded, so the last check sees just the call made
    // after them and shows that the bridge still works.
    drainHostCalls();
    SDKInterface::closeOpenAd();
    EXPECT_THAT(drainHostCalls(), ElementsAre("closeOpenAd()"));
}

// The facade acts only on an answer to an open request; these tests call the host directly.
void openVideoRequest() { SDKUtil::getInstance()->videoRequestOpen = true; }

TEST_F(SdkInterfaceTest, VideoCallbackInsideShowVideoIsHandledAtOnce) {
    // The host now answers from inside showVideo, on the same thread. The failure is therefore
    // logged before the call returns and no job is queued.
    test::setHostVideoResult(0);
    openVideoRequest();
    SDKInterface::showVideo(7);
    EXPECT_EQ(eng::Log::count("fail"), 1u);
    EXPECT_EQ(director().pendingJobs(), 0u);
}

TEST_F(SdkInterfaceTest, VideoCallbackFromAJavaThreadIsHandledInTheNextFrame) {
    openVideoRequest();
    // Result 2 is handled as a failure, as result 0 is. The missing log line before the frame
    // shows that the Java thread did not run the handler itself.
    test::fireSdkCallback("video", 2, 11, true);
    EXPECT_FALSE(eng::Log::contains("fail"));
    EXPECT_EQ(director().pendingJobs(), 1u);
    stepFrames(1);
    EXPECT_EQ(eng::Log::count("fail"), 1u);
    EXPECT_EQ(director().pendingJobs(), 0u);
}

TEST_F(SdkInterfaceTest, OnlyASuccessfulVideoPostsOneVideoCallback) {
    eng::Node* listener = runEmptyScene();
    int posts = 0;
    eng::NotificationCenter::instance().add(listener, [&](eng::Object*) { ++posts; }, "VideoCallback");
    openVideoRequest();
    test::fireSdkCallback("video", 0, 11, false);
    EXPECT_EQ(posts, 0);
    // The flag is set again before each firing, so a step does not depend on what the previous
    // answer did to it.
    openVideoRequest();
    test::fireSdkCallback("video", 1, 11, false);
    EXPECT_EQ(posts, 1);
    // This one failure line comes from result 0 above; result 1 adds none.
    EXPECT_EQ(eng::Log::count("fail"), 1u);
    openVideoRequest();
    test::fireSdkCallback("video", 1, 11, true);
    // An answer from a Java thread posts nothing until the frame runs, so the count stays at 1 and
    // then becomes 2.
    EXPECT_EQ(posts, 1);
    stepFrames(1);
    EXPECT_EQ(posts, 2);
    // The callback refers to the local counter, so it has to be removed before the test returns.
    eng::NotificationCenter::instance().removeAll(listener);
}

TEST_F(SdkInterfaceTest, AdCallbackSetsOwnActivity) {
    // Starts from false, so the true below can only come from the callback.
    SDKUtil::getInstance()->ownActivity = false;
    test::fireSdkCallback("ad", 0, 0, false);
    EXPECT_TRUE(SDKUtil::getInstance()->ownActivity);
    EXPECT_TRUE(eng::Log::contains("AdCallBack OK"));
}

TEST_F(SdkInterfaceTest, AdCallbackFromAJavaThreadWaitsForTheMainLoop) {
    SDKUtil::getInstance()->ownActivity = false;
    test::fireSdkCallback("ad", 0, 0, true);
    EXPECT_FALSE(SDKUtil::getInstance()->ownActivity);
    stepFrames(1);
    EXPECT_TRUE(SDKUtil::getInstance()->ownActivity);
}

// The whole log is compared, so the test also fails if the set-up or the callback writes another
// line.
TEST_F(SdkInterfaceTest, HasCallbackLogsItsMarkerThenTheResult) {
    test::fireSdkCallback("has", 1, 0, false);
    std::vector<std::string> lines = eng::Log::lines();
    EXPECT_THAT(lines, ElementsAre("here here here", "getHasResult : 1"));
}

TEST_F(SdkInterfaceTest, DateCallbackIsAcceptedAndIgnored) {
    test::fireSdkCallback("date", 1767225600, 0, true);
    // The frame gives a queued handler its chance to run; without it an empty log would prove
    // nothing about the callback.
    stepFrames(1);
    EXPECT_TRUE(eng::Log::lines().empty());
    EXPECT_FALSE(test::exceptionPending());
}

TEST_F(SdkInterfaceTest, ResetClearsOwnActivity) {
    SDKUtil::getInstance()->ownActivity = true;
    director().reset();
    EXPECT_FALSE(SDKUtil::getInstance()->ownActivity);
}

}  // namespace
