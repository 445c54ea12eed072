// The daily renewals after a clock that was set ahead and then corrected: the correction gives
// nothing, the next real day renews.
#include <gtest/gtest.h>

#include "app/DataManager.h"
#include "app/TimeRecorder.h"
#include "hub/HubKeys.h"
#include "hub_test.h"

namespace {

constexpr int64_t kDay = 86400;  // seconds

using NewDayTest = hubtest::HubTest;

TEST_F(NewDayTest, StartNewDayRenewsOnALaterDayAndRebasesOnAnEarlierOne) {
    const std::string key = "new_day_key";
    struct Step {
        const char* what;
        int64_t move;  // seconds the clock moves before the call
        bool renews;
    } steps[] = {
        {"never stored", 0, true},       {"the same day", 0, false},
        {"the clock set ahead", 5 * kDay, true}, {"corrected", -5 * kDay, false},
        {"corrected, the same day", 0, false},   {"the next real day", kDay, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        advanceClock(s.move);
        EXPECT_EQ(TimeRecorder::startNewDay(key), s.renews);
        EXPECT_TRUE(TimeRecorder::isSameDate(key));
    }
}

TEST_F(NewDayTest, TheQuestDayAndTheVideoBoxRenewTheDayAfterAClockFix) {
    DataManager* data = DataManager::getInstance();
    data->setMaxLv(0, 20);
    test::setHostAnswer("hasVideo", true);
    advanceClock(5 * kDay);
    openHub();  // renewed on the future date
    advanceClock(-5 * kDay);
    data->setCompleteLevel(2);
    settings::set(settings::kMapVideoNum, 1);
    openHub();
    EXPECT_EQ(data->getCompleteLevel(), 2) << "a clock set back gives nothing";
    EXPECT_EQ(settings::get(settings::kMapVideoNum), 1);
    advanceClock(kDay);
    openHub();
    EXPECT_EQ(data->getCompleteLevel(), 0) << "the next real day is a new quest day";
    EXPECT_EQ(settings::get(settings::kMapVideoNum), 5);
}

}  // namespace
