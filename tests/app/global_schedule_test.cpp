/*
 * Checks a play time counter that belongs to the whole app and not to a scene. start() builds the
 * one instance from the stored total and sets a repeating timer, each tick adds a second,
 * setPlayTimes() adds seconds spent away, and stop() stores the total and destroys the instance.
 * The daily and task cooldowns are separate from it: they compare a stored stamp with the clock
 * and work with no instance at all.
 */
#include <gtest/gtest.h>

#include "app/GlobalSchedule.h"
#include "app/SettingsKeys.h"
#include "engine/clock.h"
#include "support/engine_test.h"

namespace {

class GlobalScheduleTest : public test::EngineTest {
protected:
    // The shell's part of a trip to the background and back: the frame loop stops, the stamp is
    // taken, the clock moves on, and the seconds away are added on return.
    void spendInBackground(int seconds) {
        // The loop has to stop before time moves on, or the seconds away would be ticked and then
        // added again.
        director().stopAnimation();
        settings::set(settings::kSecToBack, eng::Clock::now());
        advanceClock(seconds);
        // The wall clock and the frame time move separately. Stepping frames while the loop is
        // stopped shows that no tick gets through.
        stepSeconds(seconds);
        director().startAnimation();
        // With no stamp stored, the fallback is the present moment and the time away comes out as
        // 0.
        GlobalSchedule::setPlayTimes(eng::Clock::now() - settings::get(settings::kSecToBack, eng::Clock::now()));
    }
};

TEST_F(GlobalScheduleTest, PlaySecondsCountTicksAndTimeAwayAndAreStoredAtStop) {
    settings::set(settings::kSpinTimes, 100);
    GlobalSchedule::start(1.0f, 0.0f);
    ASSERT_NE(GlobalSchedule::m_pSchedule, nullptr);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 100);
    stepSeconds(5);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 105);
    spendInBackground(60);
    GlobalSchedule::stop();
    EXPECT_EQ(GlobalSchedule::m_pSchedule, nullptr);
    // 100 stored, 5 ticked and 60 away make 165.
    EXPECT_EQ(settings::get(settings::kSpinTimes), 165);
    EXPECT_EQ(settings::get(settings::kSecToBack), eng::Clock::now());
    // The whole log is compared, so one construction and one destruction, inside stop(), are part
    // of the check.
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"GlobalSchedule()", "GlobalSchedule().stop()",
                                                            "~GlobalSchedule()"}));
}

TEST_F(GlobalScheduleTest, TicksWithoutAnySceneAndHonoursTheDelay) {
    GlobalSchedule::start(1.0f, 2.0f);
    // The ticks come from the director's scheduler, so they need no running scene.
    ASSERT_EQ(director().getRunningScene(), nullptr);
    stepSeconds(1.5);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 0);
    // The first tick falls at the end of the 2 s delay, not one interval after it; three more
    // seconds then make 4.
    stepSeconds(0.5);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 1);
    stepSeconds(3);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 4);
}

TEST_F(GlobalScheduleTest, StopRemovesTheTickAndStartBuildsAFreshInstance) {
    GlobalSchedule::start(1.0f, 0.0f);
    stepSeconds(3);
    GlobalSchedule::stop();
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    stepSeconds(3);
    // The 3 s stepped after stop() are not in the stored total.
    EXPECT_EQ(settings::get(settings::kSpinTimes), 3);

    GlobalSchedule::start(1.0f, 0.0f);
    ASSERT_NE(GlobalSchedule::m_pSchedule, nullptr);
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, 3);
    stepSeconds(2);
    GlobalSchedule::setPlayTimes(10);
    GlobalSchedule::stop();
    // The new instance begins at the stored 3, ticks 2 and is given 10.
    EXPECT_EQ(settings::get(settings::kSpinTimes), 15);
}

TEST_F(GlobalScheduleTest, SetPlayTimesAndStopWithoutAnInstanceDoNothing) {
    GlobalSchedule::setPlayTimes(60);
    GlobalSchedule::stop();
    // Asks whether the key exists, because reading it would return a default and hide a missing
    // write.
    EXPECT_FALSE(eng::SettingsStore::instance().has(settings::kSpinTimes.name));
    EXPECT_FALSE(eng::SettingsStore::instance().has(settings::kSecToBack.name));
    EXPECT_TRUE(eng::Log::contains("GlobalSchedule::setPlayTimes: not running, 60 s dropped"));
    EXPECT_TRUE(eng::Log::contains("GlobalSchedule::stop: not running"));

    GlobalSchedule::start(1.0f, 0.0f);
    GlobalSchedule::stop();
    GlobalSchedule::stop();  // a second teardown after a second native entry
    EXPECT_EQ(GlobalSchedule::m_pSchedule, nullptr);
}

TEST_F(GlobalScheduleTest, ASecondStartKeepsTheRunningInstance) {
    GlobalSchedule::start(1.0f, 0.0f);
    GlobalSchedule* first = GlobalSchedule::m_pSchedule;
    stepSeconds(2);
    GlobalSchedule::start(1.0f, 0.0f);
    EXPECT_EQ(GlobalSchedule::m_pSchedule, first);
    stepSeconds(3);
    // A second timer would have counted the last 3 s twice and given 8.
    EXPECT_EQ(first->playTimes, 5);
    EXPECT_EQ(director().getScheduler().timerCount(), 1u);
    EXPECT_TRUE(eng::Log::contains("GlobalSchedule::start: already running, start ignored"));
}

TEST_F(GlobalScheduleTest, AwayTimeFromAClockSetBackIsAddedUnchanged) {
    GlobalSchedule::start(1.0f, 0.0f);
    GlobalSchedule::setPlayTimes(-40);
    // Negative time is neither refused nor held at 0: a fresh total of 0 becomes -40.
    EXPECT_EQ(GlobalSchedule::m_pSchedule->playTimes, -40);
}

TEST_F(GlobalScheduleTest, CooldownClocksCountSecondsSinceTheirStamp) {
    // Pairs each cooldown's reset and reading with the key of its stamp, so that both go through
    // the same steps.
    struct Clocks {
        void (*reset)();
        int (*elapsed)();
        settings::IntKey key;
    } clocks[] = {
        {&GlobalSchedule::Dailyreset, &GlobalSchedule::getDailyPlayTimes, settings::kDailyGetTimes},
        {&GlobalSchedule::Taskyreset, &GlobalSchedule::getTaskPlayTimes, settings::kTaskGetTimes},
    };
    for (const Clocks& c : clocks) {
        SCOPED_TRACE(c.key.name);
        // Set again for each row, since the row before leaves the clock moved.
        eng::Clock::setManual(test::kTestEpoch);
        // A stamp never stored counts as 0, so the elapsed time is the whole clock value.
        EXPECT_EQ(c.elapsed(), static_cast<int32_t>(test::kTestEpoch));  // fresh install: due
        c.reset();
        EXPECT_EQ(settings::get(c.key), static_cast<int32_t>(test::kTestEpoch));
        EXPECT_EQ(c.elapsed(), 0);
        advanceClock(90);
        EXPECT_EQ(c.elapsed(), 90);
        advanceClock(-3600);  // the device clock set back
        // 90 - 3600 = -3510; the result is not held at 0.
        EXPECT_EQ(c.elapsed(), -3510);
    }
}

TEST_F(GlobalScheduleTest, CooldownClocksNeedNoInstanceAndSurviveOddStamps) {
    // The distance from this stamp to now does not fit in 32 bits, so it must be worked out in 64
    // and then narrowed.
    settings::set(settings::kDailyGetTimes, INT32_MIN);
    EXPECT_EQ(GlobalSchedule::getDailyPlayTimes(),
              static_cast<int32_t>(static_cast<int64_t>(eng::Clock::now()) - INT32_MIN));
    EXPECT_EQ(GlobalSchedule::m_pSchedule, nullptr);
}

}  // namespace
