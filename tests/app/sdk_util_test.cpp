#include "app/SDKUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/MyLabel.h"
#include "app/SettingsKeys.h"
#include "app/TimeRecorder.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/notification_center.h"
#include "engine/save_journal.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "jni/stand_ins.h"
#include "support/writer_gate.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::drainHostCalls;

// Written as a subtraction because 2147483648 does not fit in an int and cannot be negated as one.
constexpr int kNoCallback = -2147483647 - 1;  // the stand-in's showVideo then answers nothing
constexpr int64_t kDaySeconds = 86400;

class SdkUtilTest : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The veil's spinner shows this picture, so it has to be known before the first video
        // request.
        eng::TextureCache::instance().registerPicture("loading.png", {64, 64});
        listener_ = eng::Node::create();
        // The node serves as the key under which the callback is registered and removed. The
        // fixture's own reference keeps it alive beyond the frame that created it.
        eng::NotificationCenter::instance().add(listener_.get(), [this](eng::Object*) { ++posts; }, "VideoCallback");
    }
    void TearDown() override {
        // The callback captures the fixture, so it is taken out before the base class tears the
        // rest down.
        eng::NotificationCenter::instance().removeAll(listener_.get());
        StandInTest::TearDown();
    }

    SDKUtil* sdk() { return SDKUtil::getInstance(); }
    // A video request whose result the test delivers itself.
    eng::ui::Layout* requestVideo(VideoType type = kOneLifeVideo) {
        test::setHostVideoResult(kNoCallback);
        sdk()->playVideo(nullptr, nullptr, type);
        drainHostCalls();
        // Null when no scene is running. The pointer is not counted, so a test that looks at the
        // veil after its removal has to hold a RefPtr of its own.
        return sdk()->loadingVeil.get();
    }
    // Looks at direct children only. The layer that runEmptyScene puts on the scene is not a
    // Layout, so on such a scene the number is that of the veils.
    static std::size_t layoutsOn(const eng::Node* node) {
        std::size_t n = 0;
        for (const eng::Node* child : node->getChildren()) n += std::string(child->kindName()) == "Layout";
        return n;
    }

    // VideoCallback notifications received; tests that loop over cases set it back to 0 for each
    // one.
    int posts = 0;

private:
    eng::RefPtr<eng::Node> listener_;
};

TEST_F(SdkUtilTest, PlayVideoCoversTheRunningSceneAndRequestsTheVideo) {
    runEmptyScene();
    eng::ui::Layout* veil = requestVideo(kOneLifeVideo);
    ASSERT_NE(veil, nullptr);
    const eng::Size win = director().getWinSize();
    EXPECT_EQ(veil->getParent(), director().getRunningScene());
    EXPECT_EQ(veil->getLocalZOrder(), 100);
    EXPECT_EQ(veil->getContentSize().width, win.width);
    EXPECT_EQ(veil->getContentSize().height, win.height);
    EXPECT_EQ(veil->getBackGroundColorType(), eng::ui::BackgroundType::Solid);
    EXPECT_TRUE((veil->getBackGroundColor() == eng::Color3B{0, 0, 0}));
    EXPECT_EQ(veil->getBackGroundColorOpacity(), 100);
    EXPECT_TRUE(veil->isTouchEnabled());
    EXPECT_EQ(sdk()->videoType, 11);
    EXPECT_TRUE(sdk()->ownActivity);

    ASSERT_EQ(veil->getChildrenCount(), 1u);
    auto* spinner = dynamic_cast<eng::Sprite*>(veil->getChildren()[0]);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPicturePath(), "loading.png");
    EXPECT_EQ(spinner->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(spinner->getPositionX(), 0.5f * win.width);
    EXPECT_FLOAT_EQ(spinner->getPositionY(), 0.6f * win.height);
    // Half a turn in 1.5 seconds, so 120 degrees a second on average. The tolerance of one degree
    // allows for time advancing in whole frames.
    stepSeconds(1.5);
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 1.0f);
}

TEST_F(SdkUtilTest, PlayVideoAsksTheHostForThatPlacement) {
    runEmptyScene();
    test::setHostVideoResult(kNoCallback);
    // Called directly, since requestVideo would drain the very call this test wants to see.
    sdk()->playVideo(nullptr, nullptr, kRetryVideo);
    EXPECT_THAT(drainHostCalls(), ElementsAre("showVideo(17)"));
}

TEST_F(SdkUtilTest, TheVeilSwallowsTouchesMeantForTheSceneBelow) {
    eng::Layer* layer = runEmptyScene();
    eng::ui::Layout* below = eng::ui::Layout::create();
    below->setContentSize(director().getWinSize());
    below->setTouchEnabled(true);
    int taps = 0;
    // A tap delivers more than one event; counting only the end makes one tap count once.
    below->addTouchEventListener([&](eng::Widget*, eng::TouchEventType type) { taps += type == eng::TouchEventType::Ended; });
    layer->addChild(below);
    tap(360, 640);
    // Shows that the layout does receive taps, so the unchanged count after the request can only
    // be the veil's doing.
    ASSERT_EQ(taps, 1);
    requestVideo();
    tap(360, 640);
    EXPECT_EQ(taps, 1);
}

TEST_F(SdkUtilTest, EachVeilLeavesThreeSecondsAfterItAppeared) {
    runEmptyScene();
    eng::Scene* scene = director().getRunningScene();
    // Held here because the test asks for the veil's parent and reference count after the scene
    // and the facade have let go of it.
    eng::RefPtr<eng::ui::Layout> first = requestVideo();
    stepSeconds(1.0);
    eng::RefPtr<eng::ui::Layout> second = requestVideo();
    EXPECT_EQ(layoutsOn(scene), 2u);
    // The first veil is now 3.05 seconds old and gone, the second 2.05 and still up. One more
    // second brings the second to 3.05.
    stepSeconds(2.05);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), scene);
    // The facade keeps only the newest veil, and the first one's timer must not clear that
    // reference when it runs out.
    EXPECT_EQ(sdk()->loadingVeil.get(), second.get());
    stepSeconds(1.0);
    EXPECT_EQ(layoutsOn(scene), 0u);
    EXPECT_FALSE(sdk()->loadingVeil);
    EXPECT_EQ(first->referenceCount(), 1);  // only this test holds them now
    EXPECT_EQ(second->referenceCount(), 1);
}

// A result handed to getVideoResult, with the notifications and the "fail" log lines it must
// cause.
struct ResultCase {
    int result;
    int posts;
    std::size_t fails;
};

TEST_F(SdkUtilTest, AnyResultRemovesTheVeilAndOnlyASuccessPostsOnce) {
    // Only 1 is a success. The 2 is handled just like the 0: one log line and no post.
    const ResultCase cases[] = {{0, 0, 1}, {1, 1, 0}, {2, 0, 1}};
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.result);
        posts = 0;
        eng::Log::clear();
        runEmptyScene();
        eng::RefPtr<eng::ui::Layout> veil = requestVideo();
        // Calls the handler directly, without the SDK callback that the tests further down go
        // through.
        sdk()->getVideoResult(c.result);
        EXPECT_EQ(veil->getParent(), nullptr);
        EXPECT_FALSE(sdk()->loadingVeil);
        EXPECT_EQ(posts, c.posts);
        EXPECT_EQ(eng::Log::count("fail"), c.fails);
        stepFrames(1);  // the new veil's creation reference leaves with the frame
        EXPECT_EQ(veil->referenceCount(), 1);
    }
}

TEST_F(SdkUtilTest, AResultWithoutAVeilStillPosts) {
    requestVideo();  // no running scene: no veil
    sdk()->getVideoResult(1);
    EXPECT_EQ(posts, 1);
}

// Each answer is tried after the steps before it; only an answer to an open request posts.
struct AnswerCase {
    const char* what;
    bool requestFirst;
    std::vector<int> answers;
    int posts;
};

TEST_F(SdkUtilTest, AnAnswerPaysOnlyTheOpenRequestItAnswers) {
    // In the second case the first 1 is paid and closes the request, so the next 1 finds nothing
    // open and the count stays at 1. In the third the 0 closes it unpaid, and the 1 that follows
    // cannot reopen it.
    const AnswerCase cases[] = {
        {"unasked", false, {1}, 0},
        {"answered twice", true, {1, 1}, 1},
        {"a failure closes the request", true, {0, 1}, 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        director().reset();
        posts = 0;
        eng::Log::clear();
        // The reset dropped the fixture's registration, so each case registers a listener of its
        // own and removes it at the end.
        eng::RefPtr<eng::Node> listener = eng::Node::create();
        eng::NotificationCenter::instance().add(listener.get(), [this](eng::Object*) { ++posts; }, "VideoCallback");
        runEmptyScene();
        if (c.requestFirst) requestVideo(kVideoBoxVideo);
        for (int answer : c.answers) test::fireSdkCallback("video", answer, kVideoBoxVideo, false);
        stepFrames(1);
        EXPECT_EQ(posts, c.posts);
        EXPECT_FALSE(sdk()->videoRequestOpen);
        // Holds in all three cases, since each one has exactly one answer that comes when no
        // request is open.
        EXPECT_TRUE(eng::Log::containsSubstring("with no open request, ignored"));
        eng::NotificationCenter::instance().removeAll(listener.get());
    }
}

TEST_F(SdkUtilTest, AResultAfterTheSceneTookTheVeilOffLeavesTheSceneAlone) {
    eng::Layer* layer = runEmptyScene();
    eng::Scene* scene = director().getRunningScene();
    eng::ui::Layout* veil = requestVideo();
    // The facade's reference keeps the veil alive here. The result then has only that reference to
    // drop and must not remove anything else, so the layer stays as the scene's single child.
    scene->removeChild(veil);
    sdk()->getVideoResult(1);
    EXPECT_FALSE(sdk()->loadingVeil);
    EXPECT_EQ(posts, 1);
    EXPECT_THAT(scene->getChildren(), ElementsAre(layer));
}

// The veil's scene is replaced, so the scene and everything else it held is freed before the
// result comes; the facade's own reference must keep the veil alive for the result.
TEST_F(SdkUtilTest, ALateResultAfterASceneChangeFindsALiveVeil) {
    // One answer comes before the veil's time is up and one half a second after it, when a timer
    // that was still running would have removed the veil.
    const double waitsAfterChange[] = {0.0, SDKUtil::kVeilSeconds + 0.5};
    for (double wait : waitsAfterChange) {
        SCOPED_TRACE(wait);
        posts = 0;
        runEmptyScene();
        requestVideo(kWinBonusVideo);
        // Replaces the scene that carries the veil, which leaves the veil without a parent.
        runEmptyScene();
        stepSeconds(wait);
        // The old scene's cleanup stopped the veil's timer, so only the result lets it go.
        ASSERT_TRUE(sdk()->loadingVeil);
        EXPECT_EQ(sdk()->loadingVeil->getParent(), nullptr);
        // The one reference left is the facade's; without it the result would reach for a freed
        // node.
        EXPECT_EQ(sdk()->loadingVeil->referenceCount(), 1);
        test::fireSdkCallback("video", 1, kWinBonusVideo, true);
        stepFrames(1);
        EXPECT_FALSE(sdk()->loadingVeil);
        EXPECT_EQ(posts, 1);
        // The old veil must not have moved over to the new scene.
        EXPECT_EQ(layoutsOn(director().getRunningScene()), 0u);
    }
}

TEST_F(SdkUtilTest, ResultInsideTheRequestRemovesTheVeilAtOnce) {
    runEmptyScene();
    // The result comes before playVideo returns. The veil must therefore already be up and stored
    // when the host is called; one added afterwards would miss its result and stay on the scene.
    sdk()->playVideo(nullptr, nullptr, kExtraMovesVideo);  // the stand-in answers 1 inside showVideo
    EXPECT_FALSE(sdk()->loadingVeil);
    EXPECT_EQ(layoutsOn(director().getRunningScene()), 0u);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sdk()->videoType, 15);
}

// A missing scene costs only the veil: the host is still asked, and the log says why nothing
// covers the screen.
TEST_F(SdkUtilTest, WithoutARunningSceneTheVideoIsRequestedWithoutAVeil) {
    test::setHostVideoResult(kNoCallback);
    sdk()->playVideo(nullptr, nullptr, kChestVideo);
    EXPECT_FALSE(sdk()->loadingVeil);
    EXPECT_THAT(drainHostCalls(), ElementsAre("showVideo(20)"));
    EXPECT_TRUE(eng::Log::contains("SDKUtil::playVideo: no running scene, no veil"));
}

// The day's count before one successful video, the player's highest level, and the count expected
// afterwards.
struct CountCase {
    int watched;
    int highestLevel;
    int after;
};

TEST_F(SdkUtilTest, TheDailyVideoCountGrowsToEightFromLevelTwentySix) {
    // Level 26 is the first that counts, so 0 at level 25 stays 0. The count goes from 7 to 8 and
    // stops there, and a stored 999 is left as it is, not cut down to 8.
    const CountCase cases[] = {
        {0, 26, 1}, {7, 26, 8}, {8, 26, 8}, {0, 25, 0}, {7, 1000, 8}, {999, 30, 999},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.watched << " at level " << c.highestLevel);
        director().reset();  // fresh player data; the notification listener is registered again
        posts = 0;
        eng::RefPtr<eng::Node> listener = eng::Node::create();
        eng::NotificationCenter::instance().add(listener.get(), [this](eng::Object*) { ++posts; }, "VideoCallback");
        DataManager* data = DataManager::getInstance();
        data->setWatchVideo(c.watched);
        data->setMaxLv(0, c.highestLevel);
        requestVideo();
        sdk()->getVideoResult(1);
        EXPECT_EQ(data->getWatchVideo(), c.after);
        // The reward is posted in every case, also when the video is not counted.
        EXPECT_EQ(posts, 1);
        const bool counted = c.after != c.watched;
        // The reset left no saved text, so an empty one means that the result did not save. That
        // is expected for 8 at level 26, 0 at level 25 and 999 at level 30, where the count does
        // not change.
        EXPECT_EQ(data->getsaveDate().empty(), !counted);
        if (counted) {
            // The file is compared only after the frame's commit, as the save reaches the disk
            // with it.
            commitFrame();
            EXPECT_EQ(writableFileText("data.dat"), data->getsaveDate());
            EXPECT_NE(data->getsaveDate().find("\"watchvideo\":" + std::to_string(c.after)), std::string::npos);
        }
        eng::NotificationCenter::instance().removeAll(listener.get());
    }
}

// Finds the first message among the scene's direct children, or null, which is how a test shows
// that no message came up.
MyLabel* messageOn(const eng::Node* scene) {
    for (eng::Node* child : scene->getChildren()) {
        if (auto* label = dynamic_cast<MyLabel*>(child)) return label;
    }
    return nullptr;
}

TEST_F(SdkUtilTest, WithNoVideoReadyTheOfferShowsTheMessageAndRequestsNothing) {
    runEmptyScene();
    test::setHostAnswer("hasVideo", false);
    EXPECT_FALSE(sdk()->playVideoWhenReady(kFreeBoostersVideo));
    // The 1 is not the placement, which is 18 for this video. With the answer no, showVideo must
    // not follow.
    EXPECT_THAT(drainHostCalls(), ElementsAre("hasVideo(1)"));
    EXPECT_FALSE(sdk()->loadingVeil);
    // The player stays in the game, so the trip must not be marked as the game's own.
    EXPECT_FALSE(sdk()->ownActivity);
    MyLabel* message = messageOn(director().getRunningScene());
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->getToastLabel(), nullptr);
    EXPECT_EQ(message->getToastLabel()->getString(), "ADs is loading......");
    EXPECT_EQ(message->getLocalZOrder(), SDKUtil::kMessageZOrder);
    EXPECT_FLOAT_EQ(message->getPositionX(), 0.5f * director().getWinSize().width);
}

TEST_F(SdkUtilTest, WithAVideoReadyTheOfferRequestsIt) {
    runEmptyScene();
    test::setHostVideoResult(kNoCallback);
    EXPECT_TRUE(sdk()->playVideoWhenReady(kFreeBoostersVideo));
    // The host is asked first and the video requested second; ElementsAre checks that order too.
    EXPECT_THAT(drainHostCalls(), ElementsAre("hasVideo(1)", "showVideo(18)"));
    EXPECT_TRUE(sdk()->loadingVeil);
    EXPECT_EQ(messageOn(director().getRunningScene()), nullptr);
}

// One funnel point: the player's status, the date stamp of the first login relative to today, how
// far the clock then moves, and the exact host calls expected. An empty list means that nothing
// may go out.
struct FunnelCase {
    const char* label;
    bool newPlayer;
    int stampFromToday;  // days from today's stamp; kUnset leaves the key unwritten
    int64_t clockDaysLater;
    const char* name;
    std::vector<std::string> sent;
};

// Far from the offsets the cases use, -2000 to 1, so it cannot be mistaken for one of them.
constexpr int kUnset = 1 << 20;

TEST_F(SdkUtilTest, FunnelPointsCarryStatusDayAndLevelAndSkipNegativeDays) {
    // The number after the name is the day, counted from 1: the stamp's own day sends 1, and three
    // days after 30 December, in the next year, sends 4. A stamp ahead of today sends nothing. The
    // 32 characters of the long name lose their last five, and the status prefix does not count
    // towards the 27.
    const FunnelCase cases[] = {
        {"new player on the stamp's day", true, 0, 0, "Load_Complete", {"dataPoint(new-Load_Complete,1,42)"}},
        {"old player", false, 0, 0, "LoseLevel_Tap", {"dataPoint(old-LoseLevel_Tap,1,42)"}},
        {"first use stamps today", false, kUnset, 0, "Load_Complete", {"dataPoint(old-Load_Complete,1,42)"}},
        {"three days on, over the year end", true, 0, 3, "Load_Complete", {"dataPoint(new-Load_Complete,4,42)"}},
        {"stamp ahead of today", true, 1, 0, "Load_Complete", {}},
        {"stamp two years back", true, -2000, 0, "Load_Complete", {}},
        {"27 characters fit, more are cut", true, 0, 0, "CarnivalLoseLevel_Tap_ABCDEFGHIJ",
         {"dataPoint(new-CarnivalLoseLevel_Tap_ABCDE,1,42)"}},
    };
    for (const FunnelCase& c : cases) {
        SCOPED_TRACE(c.label);
        director().reset();
        // Set before the stamp is written, since currentDateStamp depends on the clock.
        eng::Clock::setManual(test::kTestEpoch - 2 * kDaySeconds);  // 30 December 2025
        settings::set(settings::kNewPlayer, c.newPlayer);
        if (c.stampFromToday != kUnset) {
            settings::set(settings::kNewLoginTime, TimeRecorder::currentDateStamp() + c.stampFromToday);
        }
        // Moves only after the stamp is stored, so the stamp keeps the earlier date and the days
        // between them are what the point reports.
        advanceClock(c.clockDaysLater * kDaySeconds);
        // The highest level goes out as the last number of each point, here 42.
        DataManager::getInstance()->setMaxLv(0, 42);
        sdk()->dataPoint(c.name);
        EXPECT_EQ(drainHostCalls(), c.sent);
    }
}

// A null name must be caught before the text is put together; it leaves a log line and no host
// call.
TEST_F(SdkUtilTest, AFunnelPointWithoutANameSendsNothing) {
    sdk()->dataPoint(nullptr);
    EXPECT_THAT(drainHostCalls(), IsEmpty());
    EXPECT_TRUE(eng::Log::contains("SDKUtil::dataPoint: no name, nothing sent"));
}

// A call on the facade and the exact host calls it must make, in order. An empty list says that
// the call must not reach the host.
struct HostCallCase {
    const char* label;
    std::function<void(SDKUtil*)> call;
    std::vector<std::string> sent;
};

void expectSent(const HostCallCase& c) {
    SCOPED_TRACE(c.label);
    c.call(SDKUtil::getInstance());
    // Draining also clears the record for the next row, so a call that should not have gone out
    // fails the row that made it.
    EXPECT_EQ(drainHostCalls(), c.sent);
}

TEST_F(SdkUtilTest, LevelReportsGoOutForLevelsOneTo1890Only) {
    // Both ends are tried from either side: 1 and 1890 go out, 0 and 1891 do not. A negative level
    // is held back as well and named in the log.
    const HostCallCase cases[] = {
        {"start 1", [](SDKUtil* s) { s->startLevel(1); }, {"UMStartLevel(1)"}},
        {"start 1890", [](SDKUtil* s) { s->startLevel(1890); }, {"UMStartLevel(1890)"}},
        {"start 1891", [](SDKUtil* s) { s->startLevel(1891); }, {}},
        {"finish 1890", [](SDKUtil* s) { s->finishLevel(1890); }, {"UMFinishLevel(1890)"}},
        {"finish 1891", [](SDKUtil* s) { s->finishLevel(1891); }, {}},
        {"fail 37", [](SDKUtil* s) { s->failLevel(37); }, {"UMFailLevel(37)"}},
        {"fail 2000", [](SDKUtil* s) { s->failLevel(2000); }, {}},
        {"start 0", [](SDKUtil* s) { s->startLevel(0); }, {}},
        {"fail -3", [](SDKUtil* s) { s->failLevel(-3); }, {}},
    };
    for (const HostCallCase& c : cases) expectSent(c);
    EXPECT_TRUE(eng::Log::contains("SDKUtil::failLevel: level -3 is not a level, nothing sent"));
}

TEST_F(SdkUtilTest, AdvertsReachTheHostByPlacement) {
    // The rows run in order on the same player data. The preload rows set the highest level to 5
    // and then to 6, the first at which a preload goes out. Of the two native adverts only
    // placement 5 reaches the host, for showing as well as hiding, and hiding the banner sends
    // nothing.
    const HostCallCase cases[] = {
        {"interstitial", [](SDKUtil* s) { s->addInterstitialEvent(kLevelLostInterstitial); }, {"showInters(3)"}},
        {"preload below level 6",
         [](SDKUtil* s) {
             DataManager::getInstance()->setMaxLv(0, 5);
             s->loadInterstitial(kLevelWonInterstitial);
         },
         {}},
        {"preload at level 6",
         [](SDKUtil* s) {
             DataManager::getInstance()->setMaxLv(0, 6);
             s->loadInterstitial(kLevelWonInterstitial);
         },
         {"loadInters(2)"}},
        {"native 5", [](SDKUtil* s) { s->addNativeEvent(kTitleNativeAd); }, {"showNative(5)"}},
        {"native 6", [](SDKUtil* s) { s->addNativeEvent(kHubNativeAd); }, {}},
        {"hide native 5", [](SDKUtil* s) { s->hideNative(kTitleNativeAd); }, {"hideNative(5)"}},
        {"hide native 6", [](SDKUtil* s) { s->hideNative(kHubNativeAd); }, {}},
        {"hide banner", [](SDKUtil* s) { s->hideBanner(kHubBanner); }, {}},
        {"open advert", [](SDKUtil* s) { s->showOpenAd(); }, {"showOpenAd()"}},
        {"close open advert", [](SDKUtil* s) { s->closeOpenAd(); }, {"closeOpenAd()"}},
        {"rating page", [](SDKUtil* s) { s->gotoRate(); }, {"UMUserAgent(rate,rate)"}},
        {"social page", [](SDKUtil* s) { s->gotoFB(); }, {"UMUserAgent(like,like)"}},
        {"share", [](SDKUtil* s) { s->FacebookShare(); }, {"FacebookShare()"}},
        {"fetch cloud save", [](SDKUtil* s) { s->firebaseGetDate(); }, {"firebaseGetDate()"}},
    };
    for (const HostCallCase& c : cases) expectSent(c);
}

TEST_F(SdkUtilTest, AnalyticsSendTheirTextsAndNumbersAsDecimalText) {
    // The Fire functions supply the event name themselves and share one host call with three text
    // parameters. Those not needed go out empty, as in the level up row, and numbers become
    // decimal text with their sign, so -3 stays "-3".
    const HostCallCase cases[] = {
        {"user event", [](SDKUtil* s) { s->addUserEvent("bonus", "life_ad_click"); }, {"UMUserAgent(bonus,life_ad_click)"}},
        {"video funnel", [](SDKUtil* s) { s->dataPointVideo("video_watch", "map"); }, {"dataPointVideo(video_watch,map)"}},
        {"event", [](SDKUtil* s) { s->FirebaselogEvent("game_lose_retry_click", "", "", ""); },
         {"FirebaselogEvent(game_lose_retry_click,,,)"}},
        {"level up", [](SDKUtil* s) { s->FireLevelUp("lv", 12); }, {"FirebaselogEvent(level_up,lv,12,)"}},
        {"earn", [](SDKUtil* s) { s->FireEarnCurrency("coin", 50); }, {"FirebaselogEvent(earn_virtual_currency,coin,50,)"}},
        {"spend", [](SDKUtil* s) { s->FireSpendCurrency("coin", "hammer", -3); },
         {"FirebaselogEvent(spend_virtual_currency,coin,hammer,-3)"}},
        {"tutorial begin", [](SDKUtil* s) { s->FireTutorialBegan(4); }, {"FirebaselogEvent(tutorial_begin,4,,)"}},
        {"tutorial complete", [](SDKUtil* s) { s->FireTutorialComplete(4); }, {"FirebaselogEvent(tutorial_complete,4,,)"}},
        {"select content", [](SDKUtil* s) { s->FireSelectContent("hat", "7"); }, {"FirebaselogEvent(select_content,hat,7,)"}},
        {"post score", [](SDKUtil* s) { s->FirePostScore("level", 3, 90000); }, {"FirebaselogEvent(post_score,level,3,90000)"}},
    };
    for (const HostCallCase& c : cases) expectSent(c);
}

TEST_F(SdkUtilTest, TheShareQueryReturnsTheHostsAnswer) {
    EXPECT_FALSE(sdk()->isFacebookShare());
    test::setHostAnswer("isFacebookShare", true);
    EXPECT_TRUE(sdk()->isFacebookShare());
    // Two queries make two host calls: the answer is asked for each time and not remembered, which
    // is why the changed answer shows at once.
    EXPECT_THAT(drainHostCalls(), ElementsAre("isFacebookShare()", "isFacebookShare()"));
}

// A call on the facade and whether it must set ownActivity.
struct ActivityCase {
    const char* label;
    std::function<void(SDKUtil*)> call;
    bool sendsPlayerAway;
};

TEST_F(SdkUtilTest, OnlyAdvertsVideosAndPagesMarkTheTripAsOurOwn) {
    runEmptyScene();
    // The video row shall leave its request unanswered, so the flag is checked as the request
    // itself leaves it.
    test::setHostVideoResult(kNoCallback);
    const ActivityCase cases[] = {
        {"interstitial", [](SDKUtil* s) { s->addInterstitialEvent(kSettingsClosedInterstitial); }, true},
        {"video", [](SDKUtil* s) { s->playVideo(nullptr, nullptr, kDailyRewardVideo); }, true},
        {"rating page", [](SDKUtil* s) { s->gotoRate(); }, true},
        {"social page", [](SDKUtil* s) { s->gotoFB(); }, true},
        {"native advert", [](SDKUtil* s) { s->addNativeEvent(kTitleNativeAd); }, false},
        {"preload", [](SDKUtil* s) { s->loadInterstitial(kLevelWonInterstitial); }, false},
        {"open advert", [](SDKUtil* s) { s->showOpenAd(); }, false},
        {"share", [](SDKUtil* s) { s->FacebookShare(); }, false},
        {"user event", [](SDKUtil* s) { s->addUserEvent("bonus", "x"); }, false},
    };
    for (const ActivityCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The calls only ever set the flag here, so a true from the social page row would
        // otherwise carry over to the native advert row, which expects false.
        sdk()->ownActivity = false;
        c.call(sdk());
        EXPECT_EQ(sdk()->ownActivity, c.sendsPlayerAway);
    }
}

TEST_F(SdkUtilTest, TheCloudUploadCarriesExactlyTheTextJustSaved) {
    DataManager* data = DataManager::getInstance();
    data->setMoney(1234);
    data->setLifeType(0, 2);
    sdk()->firebaseSaveDate();
    const std::string saved = writableFileText("data.dat");
    // Two empty texts would pass the comparison below, so the file must hold something first.
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, data->getsaveDate());
    EXPECT_NE(saved.find("\"money\":1234"), std::string::npos);
    // The file, the text in memory and the argument sent to the host have to be the same text,
    // byte for byte.
    EXPECT_THAT(drainHostCalls(), ElementsAre("firebaseSaveDate(" + saved + ")"));
    EXPECT_TRUE(eng::Log::contains("---------firebaseSaveDate!!!"));
}

TEST_F(SdkUtilTest, TheCloudUploadLeavesOnlyOnceItsSaveIsOnDisk) {
    DataManager::getInstance()->setMoney(1234);
    // Made before the upload is asked for, so that the save it causes is the one held back.
    test::WriterGate gate;
    sdk()->firebaseSaveDate();
    // Waits until the writer has really stopped at the gate. Without this the frame below could
    // pass before the write began, and the empty record would prove nothing.
    ASSERT_TRUE(gate.waitUntilHeld());
    stepFrames(1);
    EXPECT_THAT(drainHostCalls(), ::testing::IsEmpty()) << "the upload waits for the held writer";
    gate.open();
    // Opening the gate only lets the writer go on. The file and the record are read after it has
    // finished, so the checks do not race with it.
    eng::SaveJournal::waitUntilWritten();
    const std::string saved = writableFileText("data.dat");
    EXPECT_NE(saved.find("\"money\":1234"), std::string::npos);
    EXPECT_THAT(drainHostCalls(), ElementsAre("firebaseSaveDate(" + saved + ")"));
    // Had the call or the frame waited for the writer, the gate could not have been opened by the
    // test and would have been forced.
    EXPECT_FALSE(gate.forced()) << "the call and the frame went on while the writer was held";
}

TEST_F(SdkUtilTest, FixedAnswersForTheWinPopupAndTheLayoutOffset) {
    EXPECT_EQ(sdk()->getFireIntersWin(), 2);
    EXPECT_EQ(sdk()->getScaling_Ratio_Width(), 0.0f);
}

TEST_F(SdkUtilTest, AResetDropsTheVeilAndClearsTheFlags) {
    runEmptyScene();
    requestVideo();
    // The request has already set the veil and ownActivity. This flag is set by hand, so all three
    // differ from what the reset must leave.
    sdk()->wentToBackground = true;
    director().reset();
    // The sdk() helper fetches the instance anew on each call, so no pointer from before the reset
    // is used here.
    EXPECT_FALSE(sdk()->loadingVeil);
    EXPECT_FALSE(sdk()->ownActivity);
    EXPECT_FALSE(sdk()->wentToBackground);
}

}  // namespace
