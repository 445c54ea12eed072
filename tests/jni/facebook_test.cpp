#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "jni/stand_ins.h"
#include "social/FacebookInterface.h"
#include "social/FacebookMgr.h"

namespace {

using ::testing::ElementsAre;
using test::drainHostCalls;

// The optional text keeps a null answer apart from an empty one, which a plain string would merge.
struct Reply {
    int code;
    std::optional<std::string> text;
    bool operator==(const Reply& o) const { return code == o.code && text == o.text; }
};

class RecordingObserver : public Observer {
public:
    void OnNotify(int event, const char* text) override {
        // The text is copied here because the pointer is only good for the duration of the call.
        replies.push_back({event, text ? std::optional<std::string>(text) : std::nullopt});
    }
    std::vector<Reply> replies;
};

class FacebookTest : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // Registered after the base SetUp, since a director reset empties the manager's observer
        // list. The manager keeps a raw pointer to this fixture member.
        FacebookMgr::GetInstance()->AddObserver(&observer);
    }
    RecordingObserver observer;
};

TEST_F(FacebookTest, LoginSendsCodeZeroAndAJavaNull) {
    FacebookMgr::GetInstance()->Login();
    EXPECT_THAT(drainHostCalls(), ElementsAre("login(0,<null>)"));
    EXPECT_EQ(test::lastHostText(1), std::nullopt);
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::Login"));
}

TEST_F(FacebookTest, LoginPassesGivenPermissionsAsText) {
    FacebookInterface::login(0, "public_profile");
    EXPECT_THAT(drainHostCalls(), ElementsAre("login(0,public_profile)"));
}

TEST_F(FacebookTest, LogoutSendsCodeTwo) {
    FacebookMgr::GetInstance()->Logout();
    EXPECT_THAT(drainHostCalls(), ElementsAre("logout(2)"));
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::Logout"));
}

TEST_F(FacebookTest, IsLoginIsThePluginsAnswer) {
    test::setHostAnswer("isLogin", true);
    EXPECT_TRUE(FacebookMgr::GetInstance()->IsLogin());
    test::setHostAnswer("isLogin", false);
    EXPECT_FALSE(FacebookMgr::GetInstance()->IsLogin());
    // The scripted answer is true again, so the false below can only come from the handling of the
    // exception.
    test::setHostAnswer("isLogin", true);
    test::setHostThrowing("isLogin", true);
    EXPECT_FALSE(FacebookMgr::GetInstance()->IsLogin());
    EXPECT_FALSE(test::exceptionPending());
}

TEST_F(FacebookTest, AnswerOnTheMainThreadReachesObserversAtOnce) {
    // The last argument false fires on the calling thread, so no frame has to pass before the
    // observer is checked.
    test::fireSocialCallback(0, u"success1234", false);
    EXPECT_THAT(observer.replies, ElementsAre(Reply{0, "success1234"}));
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::OnGetResponse 0 [success1234]"));
}

TEST_F(FacebookTest, AnswerFromAJavaThreadIsACopyHandledInTheNextFrame) {
    test::fireSocialCallback(10086, u"{\"level\":12}", true);
    EXPECT_TRUE(observer.replies.empty());
    // The Java string and its characters are gone by now; only the copy can arrive.
    test::collectGarbage();
    stepFrames(1);
    EXPECT_THAT(observer.replies, ElementsAre(Reply{10086, "{\"level\":12}"}));
}

TEST_F(FacebookTest, NullTextIsLoggedAsNullAndPassedOnAsNull) {
    test::fireSocialCallback(10087, std::nullopt, true);
    stepFrames(1);
    EXPECT_THAT(observer.replies, ElementsAre(Reply{10087, std::nullopt}));
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::OnGetResponse 10087 [NULL]"));
}

TEST_F(FacebookTest, TextIsLoggedAsAnArgumentNeverAsTheFormat) {
    // Used as a format, this text would read arguments that do not exist, and %n would write to
    // memory.
    test::fireSocialCallback(0, u"%s%n%d", false);
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::OnGetResponse 0 [%s%n%d]"));
    EXPECT_THAT(observer.replies, ElementsAre(Reply{0, "%s%n%d"}));
}

TEST_F(FacebookTest, TextOutsideTheBasicPlaneArrivesAsUtf8) {
    // U+1F600 is two UTF-16 units in Java but must arrive as the four bytes F0 9F 98 80. The
    // modified UTF-8 of JNI's own string functions would give six bytes instead.
    test::fireSocialCallback(0, u"success\U0001F600", false);
    EXPECT_THAT(observer.replies, ElementsAre(Reply{0, "success\xF0\x9F\x98\x80"}));
}

TEST_F(FacebookTest, AnswerWithNoObserverIsOnlyLogged) {
    FacebookMgr::GetInstance()->DelObserver(&observer);
    // Empty text is logged as [], unlike a null, which is logged as [NULL].
    test::fireSocialCallback(2, u"", false);
    EXPECT_TRUE(observer.replies.empty());
    EXPECT_TRUE(eng::Log::contains("FacebookMgr::OnGetResponse 2 []"));
}

TEST_F(FacebookTest, ResetForgetsObservers) {
    director().reset();
    EXPECT_EQ(FacebookMgr::GetInstance()->ObserverCount(), 0u);
}

}  // namespace
