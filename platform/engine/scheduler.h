// Timers: per-frame updates and interval callbacks, keyed by (target, key). A target is any
// object; node targets are paused while the node is not running, plain targets tick whenever the
// frame loop runs. Targets are never retained: an owner unschedules itself before it dies.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/node.h"

namespace eng {

class Scheduler {
public:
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
    void pauseTarget(const Object* target);
    void resumeTarget(const Object* target);
    bool isTargetPaused(const Object* target) const;
    std::size_t timerCount() const;

    // Per-frame updates in registration order, then interval timers in registration order.
    // Timers added during the pass first fire in the next frame.
    void update(double dt);

private:
    struct Timer {
        ScheduleFn fn;
        const Object* target = nullptr;
        std::string key;
        double interval = 0.0;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned remaining = kRepeatForever;
        bool inDelay = false;
        bool removed = false;
        bool isUpdate = false;
    };
    Timer* find(const std::string& key, const Object* target, bool isUpdate) const;
    void sweep();

    std::vector<Timer*> updates_;
    std::vector<Timer*> timers_;
    std::unordered_set<const Object*> paused_;
    bool updating_ = false;
};

}  // namespace eng
