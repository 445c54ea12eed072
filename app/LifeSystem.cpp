/*
 * Two drivers move the same counter and mode: a one-second tick while the process runs, and a
 * calendar-based catch-up for the time it was away. Creation loads the stored fields first, then
 * runs the catch-up, then starts the tick, so the tick begins from credited values. Lives pass
 * through storeLife, which cuts them to the allowed range, except in refill, which writes the
 * stored maximum directly. storeStamp saves clock, counter and mode together, and the next
 * catch-up measures from there.
 */
#include "app/LifeSystem.h"

#include <algorithm>
#include <climits>

#include "app/MyUtils.h"
#include "app/SettingsKeys.h"
#include "app/TimeRecorder.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"

namespace {
constexpr const char* kTickKey = "LifeSystem::updata";
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int kDecember = 12;
// Day difference meaning "too long ago to measure": the lives refill.
constexpr int64_t kLongAgo = 2;

// Holds the creation reference. It is set after a successful init and cleared by the reset hook or
// the destructor, so a later getInstance() builds a fresh instance.
LifeSystem* g_instance = nullptr;

int lastDayOfMonth(int month, int year) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return TimeRecorder::isLeapYear(year) ? 29 : 28;
        default: return 31;
    }
}

// Days between the stamp and now by the calendar fields alone, or kLongAgo.
int64_t dayDifference(const eng::LocalTime& now, int64_t y0, int64_t m0, int64_t d0) {
    if (now.year == y0) {
        // A stamp on the 3rd read on the 5th gives 2, which equals kLongAgo and refills. A gap of
        // 5 days goes through the arithmetic instead: 432000 s is 720 lives, which storeLife cuts
        // to the maximum. A negative result means the clock went back, and the caller refills.
        if (now.month == m0) return now.day - d0;
        // Only the stamp's month counts: its last day followed by a first is one day, any
        // other day long ago. A December stamp (or an odd month number) in the same year means
        // the clock went back, and only the time of day is compared.
        if (m0 >= 1 && m0 < kDecember) return (d0 == lastDayOfMonth(static_cast<int>(m0), now.year) && now.day == 1) ? 1 : kLongAgo;
        return 0;
    }
    if (now.month == m0) return kLongAgo;
    const bool newYearsNight = now.year - y0 == 1 && m0 == kDecember && d0 == 31 && now.month == 1 && now.day == 1;
    return newYearsNight ? 1 : kLongAgo;
}

// The instance can be created again after a reset, so the static flag keeps a second hook from
// being added.
void registerResetHookOnce() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    eng::Director::instance().addResetHook([] {
        if (LifeSystem* instance = g_instance) {
            // Cleared before the release, so nothing running during destruction can fetch the
            // dying instance.
            g_instance = nullptr;
            instance->release();
        }
    });
}
}  // namespace

LifeSystem* LifeSystem::getInstance() {
    if (!g_instance) {
        registerResetHookOnce();
        auto* instance = new LifeSystem();
        instance->loadFields();
        if (!instance->init()) {
            // The pointer is still null here, so the next call tries again from the start.
            eng::log("LifeSystem: init failed");
            delete instance;
            return nullptr;
        }
        g_instance = instance;  // the creation reference is the one kept for the whole run
    }
    return g_instance;
}

void LifeSystem::enterBackground() {
    if (g_instance) g_instance->storeStamp();
}

void LifeSystem::loadFields() {
    timeNow = settings::get(settings::kTimeNow);
    timeOver = settings::get(settings::kTimeOver);
    isTimeOne = settings::get(settings::kIsTimeOne);
    maxLife = settings::get(settings::kMaxLife);
    life = settings::get(settings::kLife);
    lifeInterval = kLifeInterval;
    if (settings::get(settings::kIsFirstPlayGame)) {
        settings::set(settings::kMaxLife, settings::kMaxLife.fallback);
        settings::set(settings::kIsFirstPlayGame, false);
    }
}

bool LifeSystem::init() {
    if (!Node::init()) return false;
    timeAndTime();
    // Never in the scene graph, so the timer is scheduled unpaused on the plain-target form.
    eng::Director::instance().getScheduler().schedule([this](float dt) { updata(dt); }, this, kTickKey, kTickSeconds,
                                                      eng::kRepeatForever, 0.0f, false);
    settings::set(settings::kLife, settings::get(settings::kLife, settings::get(settings::kMaxLife)));
    return true;
}

LifeSystem::~LifeSystem() {
    if (g_instance == this) g_instance = nullptr;
}

// The count is 64-bit so that a large credit is cut before it is narrowed: 4 lives plus 720 with a
// maximum of 5 stores 5.
void LifeSystem::storeLife(int64_t count) {
    life = static_cast<int32_t>(std::min<int64_t>(maxLife, std::max<int64_t>(0, count)));
    settings::set(settings::kLife, life);
}

void LifeSystem::updata(float) {
    if (isTimeOne) {
        // Read again on each tick because other screens write the stored value without telling
        // this object.
        life = settings::get(settings::kLife);
        if (life == maxLife) {
            // Holding the counter at zero makes the wait after a spent life a full interval, not
            // the rest of an old one.
            timeNow = 0;
            heldAtMaximum = true;
            return;
        }
        bool stamp = heldAtMaximum;
        heldAtMaximum = false;
        // With 599 counted, this tick is the 600th second and gives the life. The sum is widened
        // so that a counter at the int32 limit cannot wrap.
        if (static_cast<int64_t>(timeNow) + 1 >= lifeInterval) {
            timeNow = 0;
            storeLife(static_cast<int64_t>(settings::get(settings::kLife)) + 1);
            stamp = true;
        } else {
            ++timeNow;
        }
        // Ordinary ticks store nothing. If the process dies 200 s after a stamp with counter 1 and
        // restarts at once, the catch-up adds 200 to 1 and loses no time.
        if (stamp) storeStamp();
        return;
    }
    if (timeNow < INT32_MAX) ++timeNow;
    if (timeNow >= timeOver) {
        // The change of mode is not stored here. A catch-up from the period's stamp reaches the
        // same state, because it subtracts timeOver and credits what is left.
        isTimeOne = true;
        timeNow = 0;
    }
}

void LifeSystem::setTwoHour(int seconds) {
    if (seconds < 1) {
        eng::log("LifeSystem::setTwoHour: %d s ignored", seconds);
        return;
    }
    if (isTimeOne) {
        timeOver = seconds;
        isTimeOne = false;
        timeNow = 0;
        storeStamp();  // the period counts from now, also for a catch-up after a kill
    } else {
        // Counter and stamp stay as they are, since the period's start has not moved: 1000 s into
        // 3600, a grant of 3600 makes 7200 and leaves 6200.
        timeOver = MyUtils::saturatingAdd(timeOver, seconds);
    }
    settings::set(settings::kTimeOver, timeOver);
}

// Also ends a running unlimited period. Mode and counter change in memory only; the storeStamp at
// the end of timeAndTime saves them.
void LifeSystem::refill() {
    timeNow = 0;
    isTimeOne = true;
    life = settings::get(settings::kMaxLife);
    settings::set(settings::kLife, life);
}

void LifeSystem::timeAndTime() {
    const eng::LocalTime now = eng::Clock::localNow();
    // The current time stands in for a missing field, so a first run without a stamp measures zero
    // seconds.
    const int64_t y0 = settings::get(settings::kYear, now.year);
    const int64_t m0 = settings::get(settings::kMonth, now.month);
    const int64_t d0 = settings::get(settings::kDay, now.day);
    const int64_t h0 = settings::get(settings::kHour, now.hour);
    const int64_t mi0 = settings::get(settings::kMin, now.minute);
    const int64_t s0 = settings::get(settings::kSecond, now.second);

    const int64_t days = dayDifference(now, y0, m0, d0);
    int64_t elapsed = 0;
    bool credit = true;
    if (days == kLongAgo || days < 0) {
        // The elapsed time stays 0 and the counter is now 0, so the credit step below adds nothing
        // to the refilled count.
        refill();
    } else {
        // Negative field differences cancel against the day: from 23:50:00 to 00:10:00 the next
        // day is 86400 - 82800 - 2400 = 1200 s, two lives.
        elapsed = days * kSecondsPerDay + (now.hour - h0) * kSecondsPerHour + (now.minute - mi0) * kSecondsPerMinute +
                  (now.second - s0);
        if (elapsed < 0) {
            refill();
            credit = false;  // the clock went back within the day: nothing to credit
        }
    }

    if (credit) {
        const int64_t counted = elapsed + timeNow;
        if (isTimeOne) {
            // With 200 s already counted and 1300 s away, 1500 s gives two lives and leaves 300 s
            // toward the next. A remainder beside a full count is zeroed by the next tick.
            storeLife(static_cast<int64_t>(settings::get(settings::kLife)) + counted / kLifeInterval);
            timeNow = static_cast<int32_t>(counted % kLifeInterval);
        } else if (counted >= timeOver) {
            isTimeOne = true;
            // Time inside the unlimited period earns no lives. With a period of 3600 and 5000 s
            // counted, 1400 s remain: two lives and a counter of 200.
            const int64_t afterPeriod = counted - timeOver;
            storeLife(static_cast<int64_t>(settings::get(settings::kLife)) + afterPeriod / kLifeInterval);
            timeNow = static_cast<int32_t>(afterPeriod % kLifeInterval);
        } else {
            timeNow = static_cast<int32_t>(counted);
        }
    }

    // Must follow the credit: a new stamp beside the old counter would lose the time just
    // measured.
    storeStamp();
    eng::log("--------------%d-%d-%d-%d-%d-%d", now.year, now.month, now.day, now.hour, now.minute, now.second);
}

void LifeSystem::storeStamp() {
    const eng::LocalTime now = eng::Clock::localNow();
    settings::set(settings::kYear, now.year);
    settings::set(settings::kMonth, now.month);
    settings::set(settings::kDay, now.day);
    settings::set(settings::kHour, now.hour);
    settings::set(settings::kMin, now.minute);
    settings::set(settings::kSecond, now.second);
    settings::set(settings::kTimeNow, timeNow);
    settings::set(settings::kIsTimeOne, isTimeOne);
}
