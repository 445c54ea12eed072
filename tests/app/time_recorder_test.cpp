/*
 * Checks the day stamps that tell whether a stored day is today, lies in the past, or how many
 * days ago it was. A stamp is written under a settings key and later compared with the current
 * local date. The clock is set by hand or moved in seconds, so midnight and the turn of the year
 * can be hit exactly.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "app/SettingsKeys.h"
#include "app/TimeRecorder.h"
#include "engine/clock.h"
#include "support/engine_test.h"

namespace {

// Gives the Unix seconds of a UTC date. The tm fields count months from 0 and years from 1900,
// hence the subtractions. timegm ignores the machine's time zone, so the results are the same on
// each machine.
int64_t utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

class TimeRecorderTest : public test::EngineTest {
protected:
    static constexpr const char* kKey = "Task_Last_Date";
    // No stamp is negative, so -999 shows that nothing was written.
    int32_t stored(const char* key) { return eng::SettingsStore::instance().getInt(key, -999); }
};

// 5 March 2024 is day 31 + 29 + 5 = 65, which gives 2024 * 1000 + 65 = 2024065. The leap year runs
// up to day 366.
TEST_F(TimeRecorderTest, StampIsYearTimesThousandPlusOneBasedDayOfYear) {
    struct Case {
        int64_t at;
        int32_t stamp;
    } cases[] = {
        {utc(2024, 3, 5), 2024065},
        {utc(2024, 1, 1, 0, 0, 0), 2024001},
        {utc(2024, 12, 31, 23, 59, 59), 2024366},
        {utc(2025, 12, 31), 2025365},
    };
    for (const Case& c : cases) {
        eng::Clock::setManual(c.at);
        EXPECT_EQ(TimeRecorder::currentDateStamp(), c.stamp);
        TimeRecorder::recordCurrentDate(kKey);
        EXPECT_EQ(stored(kKey), c.stamp);
    }
}

TEST_F(TimeRecorderTest, StampFollowsTheLocalCalendarNotUtc) {
    eng::Clock::setManual(utc(2025, 12, 31, 23, 30), 3600);  // 00:30 on 1 January, local
    EXPECT_EQ(TimeRecorder::currentDateStamp(), 2026001);
    // Half an hour past local midnight; counted in UTC it would be 84600.
    EXPECT_EQ(TimeRecorder::getCurTime(), 1800);
}

TEST_F(TimeRecorderTest, IsSameDateOnlyForTodaysStamp) {
    EXPECT_FALSE(TimeRecorder::isSameDate(kKey));  // never written
    TimeRecorder::recordCurrentDate(std::string(kKey));
    EXPECT_TRUE(TimeRecorder::isSameDate(kKey));
    // The fixture's clock starts at midnight, so one second more than this reaches the next day.
    advanceClock(86399);  // 23:59:59, still today
    EXPECT_TRUE(TimeRecorder::isSameDate(kKey));
    advanceClock(1);
    EXPECT_FALSE(TimeRecorder::isSameDate(kKey));
}

TEST_F(TimeRecorderTest, IsLaterDateOnlyAfterTheStoredDayNotBeforeIt) {
    EXPECT_TRUE(TimeRecorder::isLaterDate(kKey)) << "never written";
    TimeRecorder::recordCurrentDate(std::string(kKey));
    EXPECT_FALSE(TimeRecorder::isLaterDate(kKey));
    advanceClock(-86400);
    EXPECT_FALSE(TimeRecorder::isLaterDate(kKey)) << "a clock set back a day";
    // One day back and two forward lands on the day after the stored one.
    advanceClock(2 * 86400);
    EXPECT_TRUE(TimeRecorder::isLaterDate(kKey));
}

// Within one year the day numbers are subtracted, so a stamp ahead gives 152 - 160 = -8. From the
// year before, that year's length is added: 2 + 365 - 365 = 2, and 60 + 366 - 1 = 425 after a leap
// year. The stamps two years back, a year ahead and below zero give -1.
TEST_F(TimeRecorderTest, GetLastDateCountsDaysSinceTheStamp) {
    struct Case {
        const char* what;
        int64_t now;
        int32_t stamp;
        int days;
    } cases[] = {
        {"same day", utc(2025, 6, 1), 2025152, 0},
        {"same year", utc(2025, 6, 1), 2025100, 52},
        {"stamp ahead this year", utc(2025, 6, 1), 2025160, -8},
        {"last day of a leap year", utc(2025, 1, 1), 2024366, 1},
        {"last year, common year", utc(2026, 1, 2), 2025365, 2},
        {"last year, early", utc(2025, 3, 1), 2024001, 366 + 60 - 1},
        {"two years back", utc(2025, 1, 1), 2023365, -1},
        {"a year ahead", utc(2025, 1, 1), 2026001, -1},
        {"odd stamp", utc(2025, 1, 1), -7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Clock::setManual(c.now);
        settings::set(settings::kNewLoginTime, c.stamp);
        EXPECT_EQ(TimeRecorder::getLastDate(settings::kNewLoginTime.name), c.days);
    }
}

TEST_F(TimeRecorderTest, GetLastDateOnAnUnwrittenKeyStoresTodayAndGivesZero) {
    // This read also writes today's stamp, which is the day the later call counts from.
    EXPECT_EQ(TimeRecorder::getLastDate(settings::kNewLoginTime.name), 0);
    EXPECT_EQ(settings::get(settings::kNewLoginTime), 2026001);
    advanceClock(3 * 86400);
    EXPECT_EQ(TimeRecorder::getLastDate(settings::kNewLoginTime.name), 3);
}

TEST_F(TimeRecorderTest, GetCurTimeIsSecondsSinceLocalMidnight) {
    eng::Clock::setManual(utc(2025, 7, 9, 1, 2, 3));
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(TimeRecorder::getCurTime(), 3723);
    eng::Clock::setManual(utc(2025, 7, 9, 23, 59, 59));
    EXPECT_EQ(TimeRecorder::getCurTime(), 86399);
}

TEST_F(TimeRecorderTest, NullKeyIsLoggedAndIgnored) {
    // The null has to be caught while it is still a pointer, since building a std::string from it
    // is undefined behaviour.
    TimeRecorder::recordCurrentDate(static_cast<const char*>(nullptr));
    EXPECT_TRUE(eng::Log::contains("TimeRecorder::recordCurrentDate: null key ignored"));
}

}  // namespace
