// Calendar dates kept in the stored settings as one int each, so screens can ask "already done
// today?" and the analytics can count days since the first start. All static, on the local
// calendar of the engine's clock. The keys are chosen by the callers.
//
// A date stamp is year × 1000 + day of the year (1 = 1 January): 5 March 2024 is 2024065.
#pragma once

#include <cstdint>
#include <string>

class TimeRecorder {
public:
    // What isSameDate reads from a key never written: no real date, so never "today".
    static constexpr int32_t kNoDateStamp = 1000000;
    static constexpr int32_t kStampYearFactor = 1000;

    // Stores today's stamp under the key. A null key is logged and ignored.
    static void recordCurrentDate(const std::string& key);
    static void recordCurrentDate(const char* key);
    // True when the key holds today's stamp.
    static bool isSameDate(const std::string& key);
    // True when today comes after the day under the key (or none is stored). A clock set back to
    // an earlier day starts no new day, so a daily renewal cannot be had twice.
    static bool isLaterDate(const std::string& key);
    // The once-a-day renewal's test: true, with today stored under the key, when isLaterDate.
    // Otherwise false; when the stored day lies ahead (a clock once set ahead, then corrected),
    // today is stored as the new day to wait from, so the next real day renews instead of that
    // future date.
    static bool startNewDay(const std::string& key);
    // Days since the stamp under the key: same year, today − stored (negative when the stored day
    // lies ahead); last year, the days left in that year plus today's day of year; any other
    // year, -1. A key never written (0) is first set to today, giving 0.
    static int getLastDate(const std::string& key);
    // Seconds since local midnight.
    static int getCurTime();

    // Today's stamp.
    static int32_t currentDateStamp();
    static bool isLeapYear(int64_t year);

    TimeRecorder() = delete;
};
