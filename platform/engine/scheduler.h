// Timers: per-frame updates and interval callbacks, keyed by (target, key). A target is any
// object; node targets are paused while the node is not running, plain targets tick whenever the
// frame loop runs. Targets are never retained: an owner unschedules itself before it dies.
//
// Decisions:
// - A target's timers hang off a record the target itself points at (Object keeps the slot), so
//   finding them costs no lookup, removing them costs what the target had, and a target with none
//   costs a null check (every node that leaves the tree asks). A key is compared only among its
//   own target's timers.
// - Frame order is kept by two intrusive lists (updates, interval timers) in registration order.
//   A timer removed outside the pass is unlinked and freed at once; one removed during the pass
//   stays linked until the pass ends, so the walk never loses its place.
// - A target's paused state lives in its record, which exists while it has timers, and is copied
//   into each of its timers, so a frame's walk reads only the timers. Nodes pass their running
//   state with every schedule, so nothing is lost when the record goes.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

struct ScheduledTimer;

// What the scheduler keeps for one target: its per-frame update and its interval timers.
struct ScheduledTimers {
    bool paused = false;
    ScheduledTimer* update = nullptr;
    std::vector<ScheduledTimer*> timers;  // few per target

    static void* operator new(std::size_t size) { return allocateSmall(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { freeSmall(memory, size); }
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();
    // delay > 0: the first call comes after `delay`, the next ones every `interval`.
    // repeat = how many calls in all (kRepeatForever for no end).
    void schedule(ScheduleFn fn, const Object* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void scheduleUpdate(ScheduleFn fn, const Object* target, bool paused);
    void unschedule(const std::string& key, const Object* target);
    void unscheduleUpdate(const Object* target);
    void unscheduleAllForTarget(const Object* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Object* target) const;
    // Pausing a target that has nothing scheduled does nothing: its next schedule says.
    void pauseTarget(const Object* target);
    void resumeTarget(const Object* target);
    bool isTargetPaused(const Object* target) const;
    std::size_t timerCount() const { return live_; }

    // Per-frame updates in registration order, then interval timers in registration order.
    // Timers added during the pass first fire in the next frame.
    void update(double dt);

private:
    using Timer = ScheduledTimer;
    struct List {
        Timer* head = nullptr;
        Timer* tail = nullptr;
        void append(Timer* t);
        void unlink(Timer* t);
    };
    ScheduledTimers& recordFor(const Object* target, bool paused);
    // Sets a record's paused state and its copy in each of its timers.
    static void setPaused(ScheduledTimers& record, bool paused);
    static Timer* findTimer(const ScheduledTimers& record, const std::string& key);
    // Takes a timer out of its target's record (the record goes with its last timer) and frees
    // it, or leaves that to the end of the pass.
    void remove(Timer* t);
    void forget(Timer* t);
    void fire(Timer* t, float dt);
    void finishPass();

    List updates_;
    List timers_;
    std::vector<Timer*> removedInPass_;
    Timer* running_ = nullptr;
    // A timer rescheduled from its own callback keeps its old callback alive until it returns.
    std::vector<ScheduleFn> retired_;
    std::size_t live_ = 0;
    bool updating_ = false;
};

}  // namespace eng
