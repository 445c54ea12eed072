/*
 * Counts ticks into a stored play time and measures cooldowns from stored stamps. start loads the
 * saved count and puts a new instance on the scheduler, each tick adds one, setPlayTimes adds a
 * lump, and stop writes the count back. Between start and stop the count lives only in memory. The
 * cooldown functions work on the settings alone and need no running instance.
 */
#include "app/GlobalSchedule.h"

#include <climits>

#include "app/SettingsKeys.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/log.h"

namespace {
constexpr const char* kTickKey = "GlobalSchedule::globalUpdate";

// With a stamp of 1000, a clock at 1600 gives 600 and a clock set back to 940 gives -60.
int secondsSince(const settings::IntKey& stamp) {
    const int64_t elapsed = static_cast<int64_t>(eng::Clock::now()) - settings::get(stamp);
    return static_cast<int32_t>(elapsed);
}

// A test's director reset drops the instance without storing anything: the next test starts
// with nothing running.
void registerResetHookOnce() {
    // One hook serves later instances too, because it looks up m_pSchedule when it runs.
    static bool registered = false;
    if (registered) return;
    registered = true;
    eng::Director::instance().addResetHook([] {
        if (GlobalSchedule* running = GlobalSchedule::m_pSchedule) {
            GlobalSchedule::m_pSchedule = nullptr;
            running->release();
        }
    });
}
}  // namespace

GlobalSchedule* GlobalSchedule::m_pSchedule = nullptr;

GlobalSchedule::GlobalSchedule() = default;

GlobalSchedule::~GlobalSchedule() {
    eng::log("~GlobalSchedule()");
    // The scheduled callback holds a plain pointer to this object, so it must be gone before the
    // object is. Key and target have to match those given in start.
    eng::Director::instance().getScheduler().unschedule(kTickKey, this);
    if (m_pSchedule == this) m_pSchedule = nullptr;
}

void GlobalSchedule::start(float interval, float delay) {
    if (m_pSchedule) {
        eng::log("GlobalSchedule::start: already running, start ignored");
        return;
    }
    registerResetHookOnce();
    eng::log("GlobalSchedule()");
    auto* schedule = new GlobalSchedule();
    schedule->playTimes = settings::get(settings::kSpinTimes);
    eng::Director::instance().getScheduler().schedule([schedule](float dt) { schedule->globalUpdate(dt); }, schedule,
                                                      kTickKey, interval, eng::kRepeatForever, delay, false);
    m_pSchedule = schedule;
}

void GlobalSchedule::globalUpdate(float) {
    // Adds one per tick whatever dt is, so the count means seconds only with an interval of 1. At
    // INT32_MAX it stays put instead of overflowing.
    if (playTimes < INT32_MAX) ++playTimes;
}

void GlobalSchedule::setPlayTimes(int seconds) {
    if (!m_pSchedule) {
        eng::log("GlobalSchedule::setPlayTimes: not running, %d s dropped", seconds);
        return;
    }
    const int64_t sum = static_cast<int64_t>(m_pSchedule->playTimes) + seconds;
    // A count of 2147483600 plus 100 is held at 2147483647.
    m_pSchedule->playTimes = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

void GlobalSchedule::stop() {
    if (!m_pSchedule) {
        eng::log("GlobalSchedule::stop: not running");
        return;
    }
    eng::log("GlobalSchedule().stop()");
    GlobalSchedule* schedule = m_pSchedule;
    m_pSchedule = nullptr;
    // Both settings are written before the release, which may destroy the object that playTimes is
    // read from.
    settings::set(settings::kSpinTimes, schedule->playTimes);
    settings::set(settings::kSecToBack, eng::Clock::now());
    schedule->release();
}

void GlobalSchedule::Dailyreset() { settings::set(settings::kDailyGetTimes, eng::Clock::now()); }

int GlobalSchedule::getDailyPlayTimes() { return secondsSince(settings::kDailyGetTimes); }

void GlobalSchedule::Taskyreset() { settings::set(settings::kTaskGetTimes, eng::Clock::now()); }

int GlobalSchedule::getTaskPlayTimes() { return secondsSince(settings::kTaskGetTimes); }
