// The application's one-second ticker: counts the player's play seconds across runs (stored as
// "Spin_Times") and offers the cooldown clocks of the daily reward and the daily quests (an epoch
// stamp stored when the thing was taken, and the seconds elapsed since).
//
// The application shell starts it at launch (start(1.0f, 0.0f)), adds the seconds spent in the
// background on every return (setPlayTimes) and stops it at teardown (stop). The tick runs on the
// director's scheduler with the instance as a plain target, so it needs no scene.
//
// Decided here:
// - setPlayTimes and stop without a running instance (possible after a second native entry has
//   torn the old shell down) log one line and do nothing; stop then stores nothing.
// - After stop, start builds a fresh instance that reads "Spin_Times" again.
// - start while an instance runs logs one line and keeps the running instance, so play seconds
//   are neither lost nor counted twice.
// - The cooldown queries work in 64 bits and cut the result to 32 bits, so an odd stored stamp
//   cannot overflow; a clock set back gives a negative result, which callers compare as usual.
#pragma once

#include <cstdint>

#include "engine/object.h"

class GlobalSchedule : public eng::Object {
public:
    // The running instance, or null before start and after stop.
    static GlobalSchedule* m_pSchedule;

    int32_t playTimes = 0;

    static void start(float interval, float delay);
    void globalUpdate(float dt);
    // Adds (does not replace) seconds to the running instance's play seconds.
    static void setPlayTimes(int seconds);
    // Stores "Spin_Times" and "sec_toback" (now) and destroys the instance.
    static void stop();

    static void Dailyreset();
    static int getDailyPlayTimes();
    static void Taskyreset();
    static int getTaskPlayTimes();

    ~GlobalSchedule() override;

private:
    GlobalSchedule();
};
