#include "rewards/DailyLayer.h"
#include "rewards/HatLayer.h"
#include "rewards/PetLayer.h"
#include "rewards/RewardKeys.h"
#include "rewards/WatchVideo.h"
#include "reward_test.h"

namespace {

// A video answer that comes once its popup has begun to close grants nothing: the popup is going,
// and a grant now would run its show (and its guard) on a screen the player has left.
class LateAnswerTest : public rewardtest::RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        videoReady(true);
        holdVideoAnswers();
    }
    // Asks for the video, waits out its veil, closes the popup, then the answer comes.
    void closeThenAnswer(eng::Node* popup, eng::Node* videoButton, const char* close, VideoType type) {
        ASSERT_NE(videoButton, nullptr);
        tapNode(videoButton);
        stepSeconds(3.1);
        tapButton(popup, close);
        answer(1, type);
        stepSeconds(2.0);
    }
};

TEST_F(LateAnswerTest, TheVideoBoxPaysNothing) {
    clearQueue();
    TimeRecorder::recordCurrentDate(settings::kMapVideoLastDate);
    settings::set(settings::kMapVideoNum, 4);
    WatchVideo* popup = open<WatchVideo>(hub::kVideoBoxTag);
    stepSeconds(0.8);
    closeThenAnswer(popup, find<eng::ui::Button>(popup, "Button_1"), "Button_2", kVideoBoxVideo);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 0);
    EXPECT_EQ(LevelScene::m_videoNum, 4);
}

TEST_F(LateAnswerTest, TheDailyRewardIsNotClaimed) {
    clearQueue();
    settings::set(rewards::kFirstDaily, true);
    settings::set(rewards::kDailySerialDay, 0);
    settings::set(settings::kDailyGetTimes, eng::Clock::now() - 28800);
    DailyLayer* popup = open<DailyLayer>(hub::kDailyTag);
    stepSeconds(3.3);
    closeThenAnswer(popup, find<eng::ui::Button>(popup, "Button_free"), "Button_x", kDailyRewardVideo);
    EXPECT_EQ(settings::get(rewards::kDailySerialDay), 0);
    EXPECT_EQ(LevelScene::updateRew[hub::kCoinSlot], 0);
}

TEST_F(LateAnswerTest, TheWardrobeUnlocksNoCostume) {
    showPage(hub::kPetPage);
    tapButton(petPage()->getRoom(), "Button_hat");
    stepSeconds(1.0);
    auto* wardrobe = dynamic_cast<HatLayer*>(home->getChildByTag(hub::kWardrobeTag));
    ASSERT_NE(wardrobe, nullptr);
    tapButton(wardrobe, "Button_3");
    closeThenAnswer(wardrobe, wardrobe->getItem(20)->getChildByName("Button_get"), "Button_x", kCostumeVideo);
    EXPECT_EQ(DataManager::getInstance()->getHat(20), 0);
}

}  // namespace
