/*
 * Checks the video offers that appear on the board during a level: which one comes at 20 and at 10
 * moves left, for which level numbers, and what watching it gives. A test loads a level with
 * playing(), moves the counter with reach(), reads the button through offers() and offerLook(),
 * and uses watch() to tap it and answer for the video. The request and its answer meet in SDKUtil,
 * whose videoType says which video is being waited for.
 */
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/PropSystem.h"
#include "app/SDKUtil.h"
#include "app/SpinAnimation.h"
#include "engine/notification_center.h"
#include "engine/skeleton.h"
#include "levelplay_test.h"

namespace {

class VideoOfferTest : public leveltest::LevelPlayTest {
protected:
    void SetUp() override {
        LevelPlayTest::SetUp();
        // offerLook() recognises a button by comparing its skeleton data with these two entries,
        // so both must be registered under their names before a level makes an offer.
        for (const char* name : {"petgift", "daoju_ad"}) {
            const std::string folder = std::string("ani/") + name + "/skeleton";
            SpinAnimation::getInstance()->addSkeletonData(name, folder + ".atlas", folder + ".json");
        }
    }
    GameKernel* playing(int number) {
        GameKernel* k = level("13:5", {}, 30, number);
        if (k) stepSeconds(leveltest::kIntroSeconds);
        return k;
    }
    // The moves display reaching n.
    void reach(GameKernel* k, int n) {
        // The count and its display are set together without playing a turn. The wait then gives
        // an offer button time to appear before a test looks for it.
        k->moves = n;
        k->setMove(n);
        stepSeconds(1.2);
    }
    std::vector<eng::Node*> offers(GameKernel* k) {
        std::vector<eng::Node*> out;
        for (eng::Node* n : k->boardNode->getChildren())
            if (n->getName() == "video_free") out.push_back(n);
        return out;
    }
    // The skeleton data name the one offer button shows, or "" without exactly one button.
    std::string offerLook(GameKernel* k) {
        std::vector<eng::Node*> all = offers(k);
        if (all.size() != 1) return "";
        for (eng::Node* n : all[0]->getChildren())
            if (auto* s = dynamic_cast<eng::SkeletonAnimation*>(n)) {
                // The data objects themselves are compared. A single button that shows neither of
                // them gives "?", which keeps it apart from the "" of no button.
                for (const char* name : {"petgift", "daoju_ad"})
                    if (s->getData() == SpinAnimation::getInstance()->getSkeletonData(name)) return name;
            }
        return "?";
    }
    int colourBombs(GameKernel* k) {
        int n = 0;
        // Empty cells are skipped before their piece is read; a piece adds 1 when its special is
        // 4.
        for (int c = 0; c < k->cols; ++c)
            for (int r = 0; r < k->rows; ++r) n += k->boxes[c][r] && k->boxes[c][r]->special == 4;
        return n;
    }
    // The order is fixed: the tap must have asked for the in-level video before the result is
    // delivered, and the reward is handled in the frame after. A failed ASSERT here leaves only
    // this helper, and the calling test goes on.
    void watch(GameKernel* k) {
        std::vector<eng::Node*> all = offers(k);
        ASSERT_EQ(all.size(), 1u);
        tapNode(all[0]);
        stepFrames(1);
        ASSERT_EQ(SDKUtil::getInstance()->videoType, kInLevelOfferVideo);
        SDKUtil::getInstance()->getVideoResult(1);
        stepFrames(1);
    }
};

TEST_F(VideoOfferTest, LevelThirtyOffersTheGiftAtTwentyAndTheColourBombAtTen) {
    GameKernel* k = playing(30);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->earlyLevel);
    reach(k, 20);
    EXPECT_EQ(offerLook(k), "petgift");
    const int coins = PropSystem::getInstance()->coin;
    const int carrots = DataManager::getInstance()->getLobo();
    watch(k);
    EXPECT_TRUE(offers(k).empty()) << "the reward takes the button";
    // The gift's coins and carrot are read after a wait, while the colour bomb further down is on
    // the board as soon as watch() returns.
    stepSeconds(2.5);
    EXPECT_EQ(PropSystem::getInstance()->coin, coins + 10);
    EXPECT_EQ(DataManager::getInstance()->getLobo(), carrots + 1);
    EXPECT_EQ(colourBombs(k), 0);
    reach(k, 10);
    EXPECT_EQ(offerLook(k), "daoju_ad");
    watch(k);
    EXPECT_EQ(colourBombs(k), 1);
    EXPECT_EQ(PropSystem::getInstance()->coin, coins + 10);
}

// The levels sit on both sides of each limit: 26 gets the gift and 25 does not, 13 gets the colour
// bomb and 12 does not. Nobody watches the gift here, so at 10 moves its button must be replaced;
// two buttons would read as "".
TEST_F(VideoOfferTest, OffersByLevel) {
    struct Case {
        int level;
        const char* at20;
        const char* at10;
    };
    for (Case c : {Case{30, "petgift", "daoju_ad"}, Case{26, "petgift", "daoju_ad"}, Case{25, "", "daoju_ad"},
                   Case{13, "", "daoju_ad"}, Case{12, "", ""}}) {
        GameKernel* k = playing(c.level);
        ASSERT_NE(k, nullptr);
        reach(k, 20);
        EXPECT_EQ(offerLook(k), c.at20) << c.level;
        reach(k, 10);
        EXPECT_EQ(offerLook(k), c.at10) << c.level << ": one button at most";
    }
}

// In the first case 20 comes after 10 and must not bring the gift. In the second, both offers have
// been made, and returning from 11 to 10 must not add another button.
TEST_F(VideoOfferTest, NoTwentyMovesOfferFollowsATenMovesOneAndNoThirdOfferComes) {
    struct Case {
        std::vector<int> counts;  // what the moves display shows, in turn
        const char* look;
    };
    for (const Case& c : {Case{{10, 20}, "daoju_ad"}, Case{{20, 10, 11, 10}, "daoju_ad"}}) {
        SCOPED_TRACE(c.counts.size());
        GameKernel* k = playing(30);
        ASSERT_NE(k, nullptr);
        for (int n : c.counts) reach(k, n);
        EXPECT_EQ(offerLook(k), c.look) << "one button, of the last offer made";
    }
}

TEST_F(VideoOfferTest, WithoutAVideoAtTwentyTheTenMovesOfferStillBringsTheColourBomb) {
    GameKernel* k = playing(30);
    ASSERT_NE(k, nullptr);
    // The count is set without setMove(), and the answer "no video" is passed in directly. It must
    // use up only the offer at 20 moves.
    k->moves = 20;
    k->hasVideo(0);
    EXPECT_TRUE(offers(k).empty());
    reach(k, 10);
    EXPECT_EQ(offerLook(k), "daoju_ad");
    watch(k);
    EXPECT_EQ(colourBombs(k), 1);
}

TEST_F(VideoOfferTest, TheButtonWaitsForInputAndOtherVideosChangeNothing) {
    GameKernel* k = playing(15);
    ASSERT_NE(k, nullptr);
    reach(k, 10);
    ASSERT_EQ(offers(k).size(), 1u);
    SDKUtil::getInstance()->videoType = kBoosterShopVideo;
    // Each pass blocks the tap for one reason: first input is off without bonus time, then input
    // is on during bonus time. A tap that got through would replace the booster shop type set
    // above.
    for (bool bonus : {false, true}) {
        k->canTouch = bonus;
        k->bonusTime = bonus;
        tapNode(offers(k)[0]);
        stepFrames(1);
        EXPECT_EQ(SDKUtil::getInstance()->videoType, kBoosterShopVideo) << "no video asked for";
    }
    // Input is on and bonus time is over, so the type of the video is the one thing left that
    // keeps the callback from giving the reward.
    k->bonusTime = false;
    eng::NotificationCenter::instance().post(SDKUtil::kVideoCallbackNotification);
    stepFrames(1);
    EXPECT_EQ(offers(k).size(), 1u);
    EXPECT_EQ(colourBombs(k), 0);
}

TEST_F(VideoOfferTest, TheColourBombGiftNeedsAPlainPiece) {
    GameKernel* k = playing(15);
    ASSERT_NE(k, nullptr);
    // With every piece at order 6 the gift finds none to turn into a colour bomb. Putting (3, 2)
    // back to 5 leaves a single candidate, so the test knows which piece must change.
    for (int c = 0; c < k->cols; ++c)
        for (int r = 0; r < k->rows; ++r) k->boxes[c][r]->setLocalZOrder(6);
    k->rewardGift(2);
    EXPECT_EQ(colourBombs(k), 0);
    k->boxes[3][2]->setLocalZOrder(5);
    k->rewardGift(2);
    EXPECT_EQ(k->boxes[3][2]->special, 4);
    EXPECT_NE(k->boxes[3][2]->getLocalZOrder(), 6) << "no longer waiting for a comet";
}

}  // namespace
