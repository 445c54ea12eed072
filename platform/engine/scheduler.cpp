#include "engine/scheduler.h"

#include "engine/action.h"

namespace eng {

void Scheduler::List::append(Timer* t) {
    t->prev = tail;
    t->next = nullptr;
    if (tail) tail->next = t;
    else head = t;
    tail = t;
}

void Scheduler::List::unlink(Timer* t) {
    if (t->prev) t->prev->next = t->next;
    else head = t->next;
    if (t->next) t->next->prev = t->prev;
    else tail = t->prev;
    t->prev = t->next = nullptr;
}

Scheduler::~Scheduler() {
    for (List* list : {&updates_, &timers_}) {
        for (Timer* t = list->head; t;) {
            Timer* next = t->next;
            delete t;
            t = next;
        }
        list->head = list->tail = nullptr;
    }
}

Scheduler::Target& Scheduler::targetFor(const Object* target, bool paused) {
    Target& owner = targets_[target];
    if (paused) owner.paused = true;
    return owner;
}

Scheduler::Target* Scheduler::findTarget(const Object* target) {
    if (targets_.empty()) return nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

const Scheduler::Target* Scheduler::findTarget(const Object* target) const {
    if (targets_.empty()) return nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

Scheduler::Timer* Scheduler::findTimer(const Target& target, const std::string& key) {
    for (Timer* t : target.timers)
        if (t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(ScheduleFn fn, const Object* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!fn || repeat == 0) return;
    Target& owner = targetFor(target, paused);
    Timer* t = findTimer(owner, key);
    if (!t) {
        t = new Timer();
        t->target = target;
        t->owner = &owner;
        t->key = key;
        owner.timers.push_back(t);
        timers_.append(t);
        ++live_;
    }
    // Scheduling again resets the timer in place.
    if (t == running_) retired_.push_back(std::move(t->fn));
    t->fn = std::move(fn);
    t->interval = interval < 0 ? 0 : interval;
    t->delay = delay < 0 ? 0 : delay;
    t->inDelay = t->delay > 0;
    t->elapsed = 0;
    t->remaining = repeat;
}

void Scheduler::scheduleUpdate(ScheduleFn fn, const Object* target, bool paused) {
    if (!fn) return;
    Target& owner = targetFor(target, paused);
    Timer* t = owner.update;
    if (!t) {
        t = new Timer();
        t->target = target;
        t->owner = &owner;
        t->isUpdate = true;
        owner.update = t;
        updates_.append(t);
        ++live_;
    }
    if (t == running_) retired_.push_back(std::move(t->fn));
    t->fn = std::move(fn);
}

void Scheduler::remove(Timer* t) {
    Target* owner = t->owner;
    if (!owner) return;
    if (t->isUpdate) owner->update = nullptr;
    else std::erase(owner->timers, t);
    t->owner = nullptr;
    --live_;
    if (!owner->update && owner->timers.empty()) targets_.erase(t->target);
    forget(t);
}

void Scheduler::forget(Timer* t) {
    if (updating_) {
        removedInPass_.push_back(t);
        return;
    }
    (t->isUpdate ? updates_ : timers_).unlink(t);
    delete t;
}

void Scheduler::unschedule(const std::string& key, const Object* target) {
    if (Target* owner = findTarget(target))
        if (Timer* t = findTimer(*owner, key)) remove(t);
}

void Scheduler::unscheduleUpdate(const Object* target) {
    if (Target* owner = findTarget(target))
        if (owner->update) remove(owner->update);
}

void Scheduler::unscheduleAllForTarget(const Object* target) {
    if (targets_.empty()) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // The entry goes first: freeing a callback may reach the scheduler again.
    Target gone = std::move(it->second);
    targets_.erase(it);
    if (gone.update) gone.timers.push_back(gone.update);
    for (Timer* t : gone.timers) {
        t->owner = nullptr;
        --live_;
    }
    for (Timer* t : gone.timers) forget(t);
}

void Scheduler::unscheduleAll() {
    targets_.clear();
    live_ = 0;
    std::vector<Timer*> gone;
    for (List* list : {&updates_, &timers_})
        for (Timer* t = list->head; t; t = t->next)
            if (t->owner) {
                t->owner = nullptr;
                gone.push_back(t);
            }
    for (Timer* t : gone) forget(t);
}

bool Scheduler::isScheduled(const std::string& key, const Object* target) const {
    const Target* owner = findTarget(target);
    return owner && findTimer(*owner, key);
}

void Scheduler::pauseTarget(const Object* target) {
    if (Target* owner = findTarget(target)) owner->paused = true;
}

void Scheduler::resumeTarget(const Object* target) {
    if (Target* owner = findTarget(target)) owner->paused = false;
}

bool Scheduler::isTargetPaused(const Object* target) const {
    const Target* owner = findTarget(target);
    return owner && owner->paused;
}

void Scheduler::fire(Timer* t, float dt) {
    Timer* outer = running_;
    running_ = t;
    t->fn(dt);  // the timer outlives the pass even when the callback unschedules it
    running_ = outer;
    if (!running_) retired_.clear();
}

void Scheduler::update(double dt) {
    const bool outer = !updating_;
    updating_ = true;
    Timer* last = updates_.tail;
    for (Timer* t = updates_.head; t; t = t->next) {
        if (t->owner && !t->owner->paused) fire(t, static_cast<float>(dt));
        if (t == last) break;
    }
    last = timers_.tail;
    for (Timer* t = timers_.head; t; t = t->next) {
        if (t->owner && !t->owner->paused) {
            t->elapsed += dt;
            const double due = t->inDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon >= due) {
                const double fired = t->elapsed;
                t->elapsed -= due;
                // At most one call per frame: a long frame does not replay the backlog.
                if (t->elapsed + kTimeEpsilon >= t->interval) t->elapsed = 0;
                if (t->elapsed < kTimeEpsilon) t->elapsed = 0;
                t->inDelay = false;
                if (t->remaining != kRepeatForever && --t->remaining == 0) remove(t);
                fire(t, static_cast<float>(fired));
            }
        }
        if (t == last) break;
    }
    if (outer) {
        updating_ = false;
        finishPass();
    }
}

void Scheduler::finishPass() {
    std::vector<Timer*> gone;
    gone.swap(removedInPass_);
    for (Timer* t : gone) (t->isUpdate ? updates_ : timers_).unlink(t);
    for (Timer* t : gone) delete t;
}

}  // namespace eng
