#include "engine/scheduler.h"

#include <algorithm>

#include "engine/action.h"

namespace eng {

Scheduler::~Scheduler() {
    for (Timer* t : updates_) delete t;
    for (Timer* t : timers_) delete t;
}

Scheduler::Timer* Scheduler::find(const std::string& key, const Object* target, bool isUpdate) const {
    const auto& list = isUpdate ? updates_ : timers_;
    for (Timer* t : list)
        if (!t->removed && t->target == target && (isUpdate || t->key == key)) return t;
    return nullptr;
}

void Scheduler::schedule(ScheduleFn fn, const Object* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!fn || repeat == 0) return;
    if (paused) paused_.insert(target);
    Timer* t = find(key, target, false);
    if (!t) {
        t = new Timer();
        t->target = target;
        t->key = key;
        timers_.push_back(t);
    }
    // Scheduling again resets the timer in place.
    t->fn = std::move(fn);
    t->interval = interval < 0 ? 0 : interval;
    t->delay = delay < 0 ? 0 : delay;
    t->inDelay = t->delay > 0;
    t->elapsed = 0;
    t->remaining = repeat;
}

void Scheduler::scheduleUpdate(ScheduleFn fn, const Object* target, bool paused) {
    if (!fn) return;
    if (paused) paused_.insert(target);
    Timer* t = find("", target, true);
    if (!t) {
        t = new Timer();
        t->target = target;
        t->isUpdate = true;
        updates_.push_back(t);
    }
    t->fn = std::move(fn);
}

void Scheduler::unschedule(const std::string& key, const Object* target) {
    if (Timer* t = find(key, target, false)) {
        t->removed = true;
        sweep();
    }
}

void Scheduler::unscheduleUpdate(const Object* target) {
    if (Timer* t = find("", target, true)) {
        t->removed = true;
        sweep();
    }
}

void Scheduler::unscheduleAllForTarget(const Object* target) {
    for (Timer* t : updates_)
        if (t->target == target) t->removed = true;
    for (Timer* t : timers_)
        if (t->target == target) t->removed = true;
    paused_.erase(target);
    sweep();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : updates_) t->removed = true;
    for (Timer* t : timers_) t->removed = true;
    paused_.clear();
    sweep();
}

bool Scheduler::isScheduled(const std::string& key, const Object* target) const {
    return find(key, target, false) != nullptr;
}

void Scheduler::pauseTarget(const Object* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const Object* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const Object* target) const { return paused_.count(target) > 0; }

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (Timer* t : updates_) n += !t->removed;
    for (Timer* t : timers_) n += !t->removed;
    return n;
}

void Scheduler::update(double dt) {
    updating_ = true;
    std::size_t count = updates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* t = updates_[i];
        if (t->removed || paused_.count(t->target)) continue;
        ScheduleFn fn = t->fn;  // the callback may reschedule or unschedule itself
        fn(static_cast<float>(dt));
    }
    count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i];
        if (t->removed || paused_.count(t->target)) continue;
        t->elapsed += dt;
        double due = t->inDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) continue;
        double fired = t->elapsed;
        t->elapsed -= due;
        // At most one call per frame: a long frame does not replay the backlog.
        if (t->elapsed + kTimeEpsilon >= t->interval) t->elapsed = 0;
        if (t->elapsed < kTimeEpsilon) t->elapsed = 0;
        t->inDelay = false;
        if (t->remaining != kRepeatForever && --t->remaining == 0) t->removed = true;
        ScheduleFn fn = t->fn;  // the callback may reschedule or unschedule itself
        fn(static_cast<float>(fired));
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    if (updating_) return;
    auto purge = [](std::vector<Timer*>& list) {
        auto it = std::stable_partition(list.begin(), list.end(), [](Timer* t) { return !t->removed; });
        for (auto d = it; d != list.end(); ++d) delete *d;
        list.erase(it, list.end());
    };
    purge(updates_);
    purge(timers_);
}

}  // namespace eng
