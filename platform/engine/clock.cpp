/*
 * Serves the time from the system or from a manual instant, chosen on each call by one atomic
 * flag. All state is file-wide, so a switch affects every caller at once.
 */
#include "engine/clock.h"

#include <atomic>
#include <ctime>

namespace eng {

namespace {
std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_manualNow{0};
std::atomic<int32_t> g_manualOffset{0};

// The C library counts years from 1900 and months and year days from 0: 124 and 0 become 2024 and
// January.
LocalTime fromTm(const std::tm& t) {
    LocalTime lt;
    lt.year = t.tm_year + 1900;
    lt.month = t.tm_mon + 1;
    lt.day = t.tm_mday;
    lt.hour = t.tm_hour;
    lt.minute = t.tm_min;
    lt.second = t.tm_sec;
    lt.dayOfYear = t.tm_yday + 1;
    lt.weekday = t.tm_wday;
    return lt;
}
}  // namespace

int64_t Clock::now64() {
    if (g_manual.load()) return g_manualNow.load();
    return static_cast<int64_t>(std::time(nullptr));
}

int32_t Clock::now() { return static_cast<int32_t>(now64()); }

LocalTime Clock::localAt(int64_t epochSeconds) {
    std::tm t{};
    if (g_manual.load()) {
        // The offset is added first and the sum read as UTC: instant 0 with offset 3600 gives
        // 01:00.
        std::time_t shifted = static_cast<std::time_t>(epochSeconds + g_manualOffset.load());
        gmtime_r(&shifted, &t);
    } else {
        std::time_t raw = static_cast<std::time_t>(epochSeconds);
        localtime_r(&raw, &t);
    }
    return fromTm(t);
}

LocalTime Clock::localNow() { return localAt(now64()); }

void Clock::setManual(int64_t epochSeconds, int32_t utcOffsetSeconds) {
    g_manualNow.store(epochSeconds);
    g_manualOffset.store(utcOffsetSeconds);
    // The flag goes last, so a reader that sees it set also finds the instant and offset stored.
    g_manual.store(true);
}

void Clock::advance(int64_t seconds) {
    if (!g_manual.load()) setManual(static_cast<int64_t>(std::time(nullptr)));
    g_manualNow.fetch_add(seconds);
}

void Clock::useRealTime() { g_manual.store(false); }

bool Clock::isManual() { return g_manual.load(); }

}  // namespace eng
