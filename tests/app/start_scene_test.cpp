/*
 * Drives the title scene with taps, back presses, login answers and frame steps, and checks what
 * it shows, stores and asks of the host. Login answers travel as text through FacebookMgr, which
 * passes them to its observers; the scene is one of them from its start until it is destroyed.
 * Host calls are recorded in one list that is emptied by each drain, so where a test drains
 * decides which calls it judges. Some tests go on into the home scene to check the hand-over under
 * the cover.
 */
#include <gmock/gmock.h>

#include "app/DataManager.h"
#include "app/SettingsKeys.h"
#include "app/StartScene.h"
#include "engine/ui_button.h"
#include "hub/LevelScene.h"
#include "hub/SetLayer.h"
#include "levelplay/LevelPopups.h"
#include "shell_test.h"
#include "social/FBLoginLink.h"
#include "social/FacebookMgr.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StartSceneTest : public test::ShellTest {
protected:
    // Drops the host calls made while the scene starts, so a later exact list holds only what the
    // test itself caused. Settings and host answers that shape the first look have to be set
    // before this call. The result is null if the running scene has no StartScene child.
    StartScene* open() {
        runScene(StartScene::createScene());
        test::drainHostCalls();
        return screen<StartScene>();
    }
    // Searches the direct children only; null means that no login popup is up.
    static FBLoginLink* linkPopup(StartScene* title) {
        for (eng::Node* child : title->getChildren())
            if (auto* popup = dynamic_cast<FBLoginLink*>(child)) return popup;
        return nullptr;
    }
};

// An answer that starts with success carries the account id right after it. Over a stored 1234,
// success5678 stores 5678 and opens the popup, while success1234 finds the same account and opens
// nothing. A null text, success further inside the text, or success with no id after it leaves the
// stored id alone.
TEST_F(StartSceneTest, LoginAnswersTable) {
    struct Case {
        const char* name;
        const char* storedId;
        std::optional<std::string> text;
        bool opensPopup;
        const char* idAfter;
        const char* logLine;  // expected, or null
    } cases[] = {
        {"first login", "", "success1234", true, "1234", "----showSuccessLayer"},
        {"another account", "1234", "success5678", true, "5678", "----showSuccessLayer"},
        {"same account", "1234", "success1234", false, "1234", "no tong bu!"},
        {"null text", "1234", std::nullopt, false, "1234", nullptr},
        {"failure text mentioning success", "1234", "login failed: no success", false, "1234", nullptr},
        {"success without an id", "1234", "success", false, "1234", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts over. The log is cleared too, or the line of an earlier row with the
        // same text would satisfy the check below.
        eng::Director::instance().reset();
        eng::Log::clear();
        settings::set(settings::kUserId, c.storedId);
        StartScene* title = open();
        ASSERT_NE(title, nullptr);
        // An empty optional goes out as a null pointer, which is a different case from an empty
        // text.
        FacebookMgr::GetInstance()->OnGetResponse(kSocialLoginCode, c.text ? c.text->c_str() : nullptr);
        EXPECT_EQ(settings::get(settings::kUserId), c.idAfter);
        if (c.logLine) {
            EXPECT_TRUE(eng::Log::contains(c.logLine));
        }
        // Thirty frames make the 0.5 s, so a frame is 1/60 s and 29 of them stop at about 0.483 s,
        // one frame short of the popup.
        stepFrames(29);
        EXPECT_EQ(linkPopup(title), nullptr) << "not before 0.5 s";
        stepFrames(1);
        EXPECT_EQ(linkPopup(title) != nullptr, c.opensPopup);
        if (c.opensPopup) {
            EXPECT_EQ(linkPopup(title)->getLocalZOrder(), 500);
            // The list reaches back to open(), so this also proves that the login answer itself
            // made no host call.
            EXPECT_THAT(test::drainHostCalls(), ElementsAre("firebaseGetDate()"));
        }
    }
}

TEST_F(StartSceneTest, LoginShowsTheLogoutButtonWithoutItsDecorations) {
    StartScene* title = open();
    eng::ui::Button* social = title->getSocialButton();
    // The glow has to be there first, or its absence after the login would prove nothing.
    ASSERT_NE(social->getChildByName(StartScene::kGlowName), nullptr);
    FacebookMgr::GetInstance()->OnGetResponse(kSocialLoginCode, "success42");
    EXPECT_EQ(social->getNormalPicture(), "facebook/logout.png");
    EXPECT_EQ(social->getChildByName(StartScene::kGlowName), nullptr);
    EXPECT_EQ(social->getChildByName(StartScene::kBadgeName), nullptr);

    // Goes straight to the scene's own observer method instead of through FacebookMgr.
    title->OnNotify(kSocialLogoutCode, "");
    EXPECT_EQ(social->getNormalPicture(), "facebook/facebookbtn.png");
    EXPECT_EQ(title->getStartButton()->getNumberOfRunningActions(), 0u) << "the start pulse stops";
}

TEST_F(StartSceneTest, ALoggedInStartShowsTheLogoutButtonStillAndBare) {
    // The host's answer must be in place before open(), since this test is about the look the
    // scene starts with.
    test::setHostAnswer("isLogin", true);
    StartScene* title = open();
    eng::ui::Button* social = title->getSocialButton();
    EXPECT_EQ(social->getNormalPicture(), "facebook/logout.png");
    EXPECT_EQ(social->getChildByName(StartScene::kGlowName), nullptr);
    EXPECT_EQ(social->getChildByName(StartScene::kBadgeName), nullptr);
    EXPECT_EQ(social->getNumberOfRunningActions(), 0u) << "no wobble";
    EXPECT_EQ(title->getStartButton()->getNumberOfRunningActions(), 1u) << "the start button still pulses";
}

TEST_F(StartSceneTest, TappingTheSocialButtonLogsInOrOutByTheLoginState) {
    StartScene* title = open();
    tapNode(title->getSocialButton());
    EXPECT_EQ(callsStartingWith(test::drainHostCalls(), "login(").size(), 1u);
    EXPECT_EQ(title->getSocialButton()->getNormalPicture(), "facebook/facebookbtn.png") << "the answer changes it";

    // The second half repeats the tap with a host that reports a login. The reset ends the first
    // scene, so the title and its button are fetched again.
    eng::Director::instance().reset();
    test::setHostAnswer("isLogin", true);
    title = open();
    eng::ui::Button* social = title->getSocialButton();
    tapNode(social);
    std::vector<std::string> calls = test::drainHostCalls();
    // Other host calls may stand beside the logout, so this looks for one entry instead of
    // matching the whole list.
    EXPECT_THAT(calls, Contains("logout(2)"));
    EXPECT_THAT(callsStartingWith(calls, "login("), IsEmpty());
    EXPECT_TRUE(eng::Log::contains("nEvent: 2 , nParam: "));
    EXPECT_EQ(social->getNormalPicture(), "facebook/facebookbtn.png");
    EXPECT_EQ(social->getPosition(), eng::Vec2(director().getVisibleSize().width / 2, 350));
    EXPECT_EQ(title->getStartButton()->getNumberOfRunningActions(), 0u) << "the start pulse stops";
    EXPECT_GE(social->getNumberOfRunningActions(), 1u) << "the social button pulses";
}

TEST_F(StartSceneTest, WithoutTheFirstLoginRewardTheButtonKeepsOnlyItsWobble) {
    settings::set(settings::kFacebookFirstLogin, false);
    StartScene* title = open();
    eng::ui::Button* social = title->getSocialButton();
    EXPECT_EQ(social->getChildByName(StartScene::kGlowName), nullptr);
    EXPECT_EQ(social->getChildByName(StartScene::kBadgeName), nullptr);
    EXPECT_EQ(social->getNumberOfRunningActions(), 1u);
}

TEST_F(StartSceneTest, BackKeyClosesSettingsElseTogglesTheNativeAdvert) {
    StartScene* title = open();
    tapNode(title->getChildByName(StartScene::kSettingsButtonName));
    ASSERT_NE(dynamic_cast<SetLayer*>(title->getChildByTag(StartScene::kSettingsTag)), nullptr);
    pressBack();
    stepFrames(1);
    EXPECT_EQ(title->getChildByTag(StartScene::kSettingsTag), nullptr);
    // The press that closed the settings is used up by that and must not reach the advert as well.
    EXPECT_THAT(test::drainHostCalls(), IsEmpty());

    // With no settings open, each press flips the advert, and the first one shows it.
    pressBack();
    pressBack();
    pressBack();
    EXPECT_THAT(test::drainHostCalls(), ElementsAre("showNative(5)", "hideNative(5)", "showNative(5)"));
}

TEST_F(StartSceneTest, StartButtonLeadsUnderTheCoverToTheHomeSceneAndDisablesTheBackKey) {
    DataManager::getInstance()->init();
    StartScene* title = open();
    tapNode(title->getStartButton());
    EXPECT_FALSE(title->getStartButton()->isTouchEnabled());
    pressBack();
    EXPECT_THAT(test::drainHostCalls(), IsEmpty());
    // A second tap while the cover runs must not start another switch.
    tapNode(title->getStartButton());

    stepSeconds(0.7);
    LevelScene* home = screen<LevelScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(LevelScene::myLevelScene, home);
    // Both static pointers follow the switch: the home scene has set its own, and the title's is
    // cleared.
    EXPECT_EQ(StartScene::mystartScene, nullptr);
}

TEST_F(StartSceneTest, TheSettingsOpenedAndClosedUnderTheStartCoverLeaveTheHomeSceneFree) {
    DataManager::getInstance()->init();
    StartScene* title = open();
    tapNode(title->getStartButton());
    tapNode(title->getChildByName(StartScene::kSettingsButtonName));
    // The test above finds the home scene after 0.7 s. A closing begun at about 0.45 s would last
    // until about 0.78 s, when the title is already gone, and the steps here add up to 0.8 s.
    stepSeconds(0.45);  // its 0.33 s closing would end after the switch
    // A missing popup is tolerated, as the tap under the cover need not have opened one.
    if (eng::Node* popup = title->getChildByTag(StartScene::kSettingsTag))
        tapNode(levelpopup::find<eng::Node>(popup, "Button_5"));
    stepSeconds(0.35);
    ASSERT_NE(screen<LevelScene>(), nullptr);
    // The flag is static and outlives the title, so a value left true by the cut-off closing would
    // carry over into the home scene.
    EXPECT_FALSE(LevelScene::rewarding);
}

TEST_F(StartSceneTest, FromTheHomeSceneTheTitleRevealsItselfUnderTheCover) {
    DataManager::getInstance()->init();
    runScene(LevelScene::createScene());
    runScene(StartScene::createScene());
    StartScene* title = screen<StartScene>();
    // The cover is recognised by its picture's name in the text dump of the title's nodes.
    EXPECT_NE(eng::dumpTree(title).find("loading1.png"), std::string::npos);
    EXPECT_EQ(LevelScene::myLevelScene, nullptr);
}

TEST_F(StartSceneTest, LeavesTheSocialObserversWhenDestroyed) {
    open();
    EXPECT_EQ(FacebookMgr::GetInstance()->ObserverCount(), 1u);
    runEmptyScene();
    EXPECT_EQ(FacebookMgr::GetInstance()->ObserverCount(), 0u);
    // With no observer left the answer must pass without effect; a title still listed would be
    // called after its destruction.
    FacebookMgr::GetInstance()->OnGetResponse(kSocialLoginCode, "success1");
}

}  // namespace
