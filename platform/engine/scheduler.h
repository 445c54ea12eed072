// Timers: per-frame updates and interval callbacks, keyed by (target, key). A target is any
// object; node targets are paused while the node is not running, plain targets tick whenever the
// frame loop runs. Targets are never retained: an owner unschedules itself before it dies.
//
// Decisions:
// - Each target's timers are found through one index entry keyed by the target, so removing a
//   target's timers costs what that target had, and a target with none costs one failed lookup
//   (every node that leaves the tree asks). A key is compared only among its own target's timers.
// - Frame order is kept by two intrusive lists (updates, interval timers) in registration order.
//   A timer removed outside the pass is unlinked and freed at once; one removed during the pass
//   stays linked until the pass ends, so the walk never loses its place.
// - A target's paused state lives in its index entry, which exists while it has timers. Nodes
//   pass their running state with every schedule, so nothing is lost when the entry goes.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/node.h"

namespace eng {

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
    struct Target;
    struct Timer {
        ScheduleFn fn;
        const Object* target = nullptr;
        Target* owner = nullptr;  // null once removed
        std::string key;
        Timer* prev = nullptr;
        Timer* next = nullptr;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned remaining = kRepeatForever;
        bool inDelay = false;
        bool isUpdate = false;
    };
    struct List {
        Timer* head = nullptr;
        Timer* tail = nullptr;
        void append(Timer* t);
        void unlink(Timer* t);
    };
    struct Target {
        bool paused = false;
        Timer* update = nullptr;
        std::vector<Timer*> timers;  // interval timers, few per target
    };
    Target& targetFor(const Object* target, bool paused);
    Target* findTarget(const Object* target);
    const Target* findTarget(const Object* target) const;
    static Timer* findTimer(const Target& target, const std::string& key);
    // Takes a timer out of its target's entry (the entry goes with its last timer) and frees it,
    // or leaves that to the end of the pass.
    void remove(Timer* t);
    void forget(Timer* t);
    void fire(Timer* t, float dt);
    void finishPass();

    List updates_;
    List timers_;
    std::unordered_map<const Object*, Target> targets_;
    std::vector<Timer*> removedInPass_;
    Timer* running_ = nullptr;
    // A timer rescheduled from its own callback keeps its old callback alive until it returns.
    std::vector<ScheduleFn> retired_;
    std::size_t live_ = 0;
    bool updating_ = false;
};

}  // namespace eng
