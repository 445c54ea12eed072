// The player's lives. The count is the stored "life"; one life comes back every 600 s up to
// "maxlife", rewards grant unlimited-lives periods, and the catch-up credits the time the game was
// away from the last wall-clock stamp. Other screens spend and give lives by writing "life"
// themselves and read the fields below to show the countdown: lifeInterval − timeNow while
// isTimeOne and below the maximum, timeOver − timeNow while the unlimited period runs.
//
// A node that is never added to a scene: its tick is a plain-target timer on the director's
// scheduler, so it runs with or without a scene. One instance for the whole run.
//
// The application shell calls, on the main thread:
// - LifeSystem::enterBackground() from its entered-background hook and from its teardown. It
//   re-stamps the clock and stores the counter and mode, so the next catch-up credits only the
//   time away; without it the seconds the tick already counted in the foreground would be
//   credited a second time.
// - LifeSystem::getInstance()->timeAndTime() from its will-enter-foreground hook.
//
// Decided here:
// - What is stored always describes one moment, so a process killed at any time (no background,
//   no teardown) credits at its next start only the seconds since that moment. The stamp and the
//   counter are therefore stored with everything this class stores: with the life the tick
//   gives, and with the mode when a new unlimited period starts. The tick also stamps when it
//   finds the count below the maximum after holding it there (a life spent elsewhere), since the
//   wait for the next life starts then and not at the last stamp.
// - The tick ends a counter that is already at or past its end (a stored value from elsewhere),
//   instead of counting on toward overflow; for counters that start below the end this is the
//   same as ending on equality.
// - setTwoHour ignores (and logs) a grant below one second, and a lengthened period stops at the
//   largest int32.
// - All catch-up arithmetic is done in 64 bits, so odd stored stamps cannot overflow.
#pragma once

#include <cstdint>

#include "engine/node.h"

class LifeSystem : public eng::Node {
public:
    static constexpr int32_t kLifeInterval = 600;  // seconds per regenerated life
    static constexpr int32_t kSecondsPerDay = 86400;
    static constexpr float kTickSeconds = 1.0f;

    static LifeSystem* getInstance();
    // Stamps the clock and stores "timenow" and "istimeone" when an instance exists; nothing to
    // do otherwise, since no tick has counted anything then.
    static void enterBackground();

    bool init() override;
    ~LifeSystem() override;

    // Offline catch-up from the stored stamp; stores the new stamp, counter and mode.
    void timeAndTime();
    // The one-second tick.
    void updata(float dt);
    // Grants an unlimited-lives period of `seconds`, or lengthens the running one.
    void setTwoHour(int seconds);

    int32_t maxLife = 5;
    int32_t life = 5;
    bool isTimeOne = true;  // true: normal regeneration; false: unlimited lives are running
    int32_t timeNow = 0;    // seconds toward the next life, or since the unlimited period began
    int32_t lifeInterval = kLifeInterval;
    int32_t timeOver = 3600;  // unlimited period, seconds

private:
    bool heldAtMaximum = false;  // the last normal tick found the count at the maximum

    void loadFields();
    void refill();
    void storeStamp();
    // Stores min(maxLife, max(0, count)) as "life" and keeps it in `life`.
    void storeLife(int64_t count);
};
