// Wall-clock and calendar time, kept apart from the frame clock. The real clock is the default;
// tests switch to a manual clock that they set and move explicitly.
#pragma once

#include <cstdint>

namespace eng {

struct LocalTime {
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfYear = 1;  // 1..366
    int weekday = 4;    // 0 = Sunday

    int secondsSinceMidnight() const { return hour * 3600 + minute * 60 + second; }
};

class Clock {
public:
    // Epoch seconds truncated to int32, as the game stores them. This wraps in 2038.
    static int32_t now();
    static int64_t now64();
    static LocalTime localNow();
    static LocalTime localAt(int64_t epochSeconds);

    // Manual clock: now() returns exactly what was set; local time is that instant shifted by the
    // manual offset (UTC unless set), so tests do not depend on the machine's time zone.
    static void setManual(int64_t epochSeconds, int32_t utcOffsetSeconds = 0);
    static void advance(int64_t seconds);
    static void useRealTime();
    static bool isManual();
};

}  // namespace eng
