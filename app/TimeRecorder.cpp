/*
 * Turns the engine clock's local date into one sortable integer and compares it with the integer
 * stored under a caller's key. The date tests read the key through stampKey, whose fallback
 * decides how a key never written behaves. Within a year two stamps differ by whole days, but
 * across New Year they jump, so getLastDate takes them apart.
 */
#include "app/TimeRecorder.h"

#include "app/SettingsKeys.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace {
// The stamp a key reads as before anything was written there.
constexpr int32_t kUnsetStamp = 0;
constexpr int kDaysInYear = 365;
constexpr int kDaysInLeapYear = 366;
// "The stamp is from some other year": no day count is attempted.
constexpr int kUnknownDays = -1;

settings::IntKey stampKey(const std::string& key, int32_t fallback) { return {key.c_str(), fallback}; }
}  // namespace

bool TimeRecorder::isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t TimeRecorder::currentDateStamp() {
    eng::LocalTime t = eng::Clock::localNow();
    return t.year * kStampYearFactor + t.dayOfYear;
}

void TimeRecorder::recordCurrentDate(const std::string& key) { settings::set(stampKey(key, 0), currentDateStamp()); }

void TimeRecorder::recordCurrentDate(const char* key) {
    if (!key) {
        eng::log("TimeRecorder::recordCurrentDate: null key ignored");
        return;
    }
    recordCurrentDate(std::string(key));
}

bool TimeRecorder::isSameDate(const std::string& key) {
    return settings::get(stampKey(key, kNoDateStamp)) == currentDateStamp();
}

bool TimeRecorder::isLaterDate(const std::string& key) {
    return currentDateStamp() > settings::get(stampKey(key, kNoDateStamp));
}

bool TimeRecorder::startNewDay(const std::string& key) {
    const int32_t today = currentDateStamp();
    const int32_t stored = settings::get(stampKey(key, kNoDateStamp));
    if (today == stored) return false;
    // Written for a later and an earlier day alike. With 2024070 stored and today 2024065, the key
    // becomes 2024065 and the call returns false; on 2024066 it returns true.
    settings::set(stampKey(key, kNoDateStamp), today);
    if (today > stored) return true;
    eng::log("TimeRecorder: %s holds %d, a day after today (%d); today is the new day to wait from", key.c_str(),
             stored, today);
    return false;
}

int TimeRecorder::getLastDate(const std::string& key) {
    const int32_t today = currentDateStamp();
    int32_t stored = settings::get(stampKey(key, kUnsetStamp));
    if (stored == kUnsetStamp) {
        settings::set(stampKey(key, kUnsetStamp), today);
        stored = today;
    }
    const int32_t year = today / kStampYearFactor;
    const int32_t storedYear = stored / kStampYearFactor;
    if (storedYear == year) return today - stored;
    // The leap test is on the stored year, since its end is the one crossed. Stored 2023364 and
    // today 2024002 give 365 + 2 - 364 = 3 days.
    if (storedYear == year - 1) {
        const int storedDay = stored % kStampYearFactor;
        const int todayDay = today % kStampYearFactor;
        return (isLeapYear(storedYear) ? kDaysInLeapYear : kDaysInYear) + todayDay - storedDay;
    }
    return kUnknownDays;
}

int TimeRecorder::getCurTime() { return eng::Clock::localNow().secondsSinceMidnight(); }
