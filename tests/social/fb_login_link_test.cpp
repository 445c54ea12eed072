/*
 * Plays the cloud's part against the login popup: a test opens the popup on an empty scene, hands
 * a code and a text to FacebookMgr, and at once checks the close button, the skeleton, the saved
 * progress and the coins. No frame is stepped between an answer and its checks, so the popup has
 * to react inside the call. Code 10086 merges the cloud copy, and 10087 also pays the first-login
 * reward while kFacebookFirstLogin is set. The popup observes FacebookMgr while it is open, which
 * is why the same answer changes nothing once no popup is there.
 */
#include <gmock/gmock.h>

#include <climits>
#include <string>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SettingsKeys.h"
#include "app/SpinAnimation.h"
#include "app/StartScene.h"
#include "app/shell_test.h"
#include "engine/armature.h"
#include "engine/skeleton.h"
#include "engine/ui_button.h"
#include "social/FBLoginLink.h"
#include "social/FacebookMgr.h"

namespace {

using ::testing::ElementsAre;

class FBLoginLinkTest : public test::ShellTest {
protected:
    // The skeleton data and the armature files are registered before any test calls open(), since
    // the popup's animation and its reward show are looked up by those names.
    void SetUp() override {
        ShellTest::SetUp();
        DataManager::getInstance()->init();
        SpinAnimation::getInstance()->addSkeletonData(FBLoginLink::kSkeletonKey, "ani/facebooklink/skeleton.atlas",
                                                      "ani/facebooklink/skeleton.json");
        const std::string show = "ani/jiangpingzhanshi02/jiangpingzhanshi02";
        eng::ArmatureRegistry::instance().addFiles(show + "0.png", show + "0.plist", show + ".ExportJson");
        layer = runEmptyScene();
        // Throws away the host calls made so far, so that the first test can demand exactly one
        // call, firebaseGetDate(), from opening the popup.
        test::drainHostCalls();
    }

    // Adds the popup high above the layer's other children and steps one frame so that it is
    // running. Once a test has tapped the close button it asks isOpen() and leaves this pointer
    // alone.
    FBLoginLink* open() {
        FBLoginLink* popup = FBLoginLink::create();
        layer->addChild(popup, 500);
        stepFrames(1);
        return popup;
    }

    // Looks for the popup by type among the layer's direct children, so it needs no pointer to a
    // popup that may be gone.
    bool isOpen() const {
        for (eng::Node* child : layer->getChildren())
            if (dynamic_cast<FBLoginLink*>(child)) return true;
        return false;
    }

    static void answer(int code, const char* text) { FacebookMgr::GetInstance()->OnGetResponse(code, text); }

    eng::Layer* layer = nullptr;
};

TEST_F(FBLoginLinkTest, WaitsForTheCloudCopyThenMergesItAndMayBeClosed) {
    FBLoginLink* popup = open();
    EXPECT_THAT(test::drainHostCalls(), ElementsAre("firebaseGetDate()"));
    EXPECT_EQ(FacebookMgr::GetInstance()->ObserverCount(), 1u);
    ASSERT_NE(popup->getSkeleton(), nullptr);
    EXPECT_EQ(popup->getSkeleton()->getCurrentAnimation(0), FBLoginLink::kWaitingAnimation);
    EXPECT_TRUE(popup->getSkeleton()->isCurrentLooping(0));
    ASSERT_NE(popup->getCloseButton(), nullptr);
    EXPECT_FALSE(popup->getCloseButton()->isVisible());

    answer(kSocialLoginCode, "success99");  // not the cloud copy
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), 1);

    answer(kSocialCloudSaveCode, R"({"maxlevel":12,"money":300})");
    EXPECT_TRUE(eng::Log::contains(R"(FBLoginLink: nEvent: 10086 , nParam: {"maxlevel":12,"money":300})"));
    EXPECT_TRUE(eng::Log::contains("tongbuzhong...."));
    EXPECT_EQ(popup->getSkeleton()->getCurrentAnimation(0), FBLoginLink::kDoneAnimation);
    EXPECT_FALSE(popup->getSkeleton()->isCurrentLooping(0));
    EXPECT_TRUE(popup->getCloseButton()->isVisible());
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), 12);
    EXPECT_EQ(PropSystem::getInstance()->coin, 300);
    EXPECT_TRUE(settings::get(settings::kFacebookFirstLogin)) << "10086 pays no reward";

    tapNode(popup->getCloseButton());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(FacebookMgr::GetInstance()->ObserverCount(), 0u);
}

TEST_F(FBLoginLinkTest, SwallowsTouchesBeneathIt) {
    int taps = 0;
    auto* under = eng::ui::Button::create("popup/close.png", "popup/close.png");
    under->setPosition(100, 100);
    // Only a finished tap counts. The tap goes to the centre of this button's own box, so it would
    // be counted if the popup at order 500 let it through to order 1.
    under->addTouchEventListener([&](eng::Widget*, eng::TouchEventType type) {
        if (type == eng::TouchEventType::Ended) ++taps;
    });
    layer->addChild(under, 1);
    open();
    tapNode(under);
    EXPECT_EQ(taps, 0);
}

TEST_F(FBLoginLinkTest, WithoutAnAnswerTheCloseButtonAppearsAfterTheTimeOut) {
    FBLoginLink* popup = open();
    // Stops 0.1 s short of the time-out and then steps 0.2 s, so the button is checked on both
    // sides of the limit.
    stepSeconds(FBLoginLink::kAnswerTimeoutSeconds - 0.1);
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    stepSeconds(0.2);
    EXPECT_TRUE(popup->getCloseButton()->isVisible());
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), 1) << "nothing merged";

    answer(kSocialCloudSaveCode, R"({"maxlevel":5})");  // a late answer still merges
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), 5);
    tapNode(popup->getCloseButton());
    EXPECT_FALSE(isOpen());
}

TEST_F(FBLoginLinkTest, TheFirstLoginRewardIsPaidOncePerInstallation) {
    // The merge keeps the larger sum and the reward adds 200. Row one: 50 against 100 gives 100,
    // plus 200 is 300; the second answer's 100 is below 300 and the flag is cleared, so 300 stays.
    // Row two merges nothing: 50 + 200 = 250. Row three takes 100 without a reward. In row four
    // the 200 would pass INT_MAX by 190, so the sum stops there.
    struct Case {
        const char* name;
        bool due;
        int32_t coins;
        const char* first;
        const char* second;
        int32_t coinsAfter;
    } cases[] = {
        {"twice the same answer", true, 50, R"({"money":100})", R"({"money":100})", 300},
        {"not JSON: no merge, the reward all the same", true, 50, "not json", nullptr, 250},
        {"already given on this installation", false, 50, R"({"money":100})", nullptr, 100},
        {"coins near the limit saturate", true, INT_MAX - 10, "{}", nullptr, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the flag, the coins, their saved copy and the log are all
        // set anew; otherwise a row would start from what the last one left.
        settings::set(settings::kFacebookFirstLogin, c.due);
        PropSystem::getInstance()->coin = c.coins;
        PropSystem::getInstance()->SaveData();
        eng::Log::clear();
        FBLoginLink* popup = open();
        answer(kSocialCloudSaveFirstLoginCode, c.first);
        EXPECT_TRUE(popup->getCloseButton()->isVisible());
        if (c.second) answer(kSocialCloudSaveFirstLoginCode, c.second);
        EXPECT_EQ(PropSystem::getInstance()->coin, c.coinsAfter);
        EXPECT_EQ(DataManager::getInstance()->getMoney(), c.coinsAfter) << "saved";
        EXPECT_FALSE(settings::get(settings::kFacebookFirstLogin));
        EXPECT_EQ(eng::Log::count(FBLoginLink::kRewardLog), c.due ? 1u : 0u);
        if (c.due) {
            EXPECT_NE(eng::dumpTree(popup).find("x200"), std::string::npos);
            EXPECT_NE(eng::dumpTree(popup).find("jiangpingzhanshi02"), std::string::npos);
        }
        stepSeconds(4);
        EXPECT_EQ(eng::dumpTree(popup).find("level/jinbi.png"), std::string::npos) << "the show has gone";
        // Takes the popup away by hand, so that the next row's answer reaches only the popup it
        // opens itself.
        popup->removeFromParent();
    }
}

TEST_F(FBLoginLinkTest, ACloudCopyWithoutThePopupIsOnlyLogged) {
    runScene(StartScene::createScene());
    answer(kSocialCloudSaveFirstLoginCode, R"({"maxlevel":30,"money":900})");
    EXPECT_TRUE(eng::Log::contains(R"(FacebookMgr::OnGetResponse 10087 [{"maxlevel":30,"money":900}])"));
    EXPECT_EQ(DataManager::getInstance()->getMaxLv(0), 1);
    EXPECT_EQ(PropSystem::getInstance()->coin, 0);
    // The reward is still due: an answer that no popup took must not use it up.
    EXPECT_TRUE(settings::get(settings::kFacebookFirstLogin));
}

}  // namespace
