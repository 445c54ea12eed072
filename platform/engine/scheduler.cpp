/*
 * Holds callbacks for targets and runs them from update, per-frame ones before interval ones. Each
 * timer is linked into one of two frame lists and also held by its target's record; its owner
 * pointer says whether it is still scheduled. Callbacks run through fire and may themselves
 * schedule or unschedule. Removal detaches a timer from its record at once, but during a pass its
 * memory waits for finishPass, so the walk can still follow its links.
 */
#include "engine/scheduler.h"

#include "engine/action.h"
#include "engine/log.h"

namespace eng {

struct ScheduledTimer {
    ScheduleFn fn;
    const Object* target = nullptr;
    ScheduledTimers* owner = nullptr;  // null once removed
    std::string key;
    ScheduledTimer* prev = nullptr;
    ScheduledTimer* next = nullptr;
    double interval = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    unsigned remaining = kRepeatForever;
    bool inDelay = false;
    bool isUpdate = false;
    bool paused = false;  // the record's, kept here so a frame's walk need not visit the record

    // A pooled burst's update comes and goes with each effect.
    static void* operator new(std::size_t size) { return allocateSmall(size); }
    static void operator delete(void* memory, std::size_t size) noexcept { freeSmall(memory, size); }
};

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
    unscheduleAll();
    finishPass();
}

// Passing true pauses everything the target has; passing false leaves an existing record as it is,
// so scheduling does not resume a paused target.
ScheduledTimers& Scheduler::recordFor(const Object* target, bool paused) {
    if (!target->timers_) target->timers_ = new ScheduledTimers();
    if (paused) setPaused(*target->timers_, true);
    return *target->timers_;
}

void Scheduler::setPaused(ScheduledTimers& record, bool paused) {
    record.paused = paused;
    if (record.update) record.update->paused = paused;
    for (Timer* t : record.timers) t->paused = paused;
}

Scheduler::Timer* Scheduler::findTimer(const ScheduledTimers& record, const std::string& key) {
    for (Timer* t : record.timers)
        if (t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(ScheduleFn fn, const Object* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!fn || repeat == 0) return;
    if (!target) {
        log("Scheduler::schedule: no target for '%s'; not scheduled", key.c_str());
        return;
    }
    ScheduledTimers& owner = recordFor(target, paused);
    Timer* t = findTimer(owner, key);
    if (!t) {
        t = new Timer();
        t->target = target;
        t->owner = &owner;
        t->key = key;
        // Taken from the record, not the argument: the target may already be paused while the
        // argument is false.
        t->paused = owner.paused;
        owner.timers.push_back(t);
        timers_.append(t);
        ++live_;
    }
    // Scheduling again resets the timer in place.
    if (t == running_) retired_.push_back(std::move(t->fn));
    t->fn = std::move(fn);
    t->interval = interval < 0 ? 0 : interval;
    t->delay = delay < 0 ? 0 : delay;
    // Without a delay the first call waits one whole interval, since elapsed starts at 0 and is
    // measured against interval.
    t->inDelay = t->delay > 0;
    t->elapsed = 0;
    t->remaining = repeat;
}

void Scheduler::scheduleUpdate(ScheduleFn fn, const Object* target, bool paused) {
    if (!fn) return;
    if (!target) {
        log("Scheduler::scheduleUpdate: no target; not scheduled");
        return;
    }
    ScheduledTimers& owner = recordFor(target, paused);
    Timer* t = owner.update;
    if (!t) {
        t = new Timer();
        t->target = target;
        t->owner = &owner;
        t->isUpdate = true;
        t->paused = owner.paused;
        owner.update = t;
        updates_.append(t);
        ++live_;
    }
    if (t == running_) retired_.push_back(std::move(t->fn));
    t->fn = std::move(fn);
}

void Scheduler::remove(Timer* t) {
    ScheduledTimers* owner = t->owner;
    if (!owner) return;
    if (t->isUpdate) owner->update = nullptr;
    else std::erase(owner->timers, t);
    t->owner = nullptr;
    --live_;
    // The slot is cleared with the last timer, so the next schedule makes a fresh record instead
    // of reaching a freed one.
    if (!owner->update && owner->timers.empty()) {
        t->target->timers_ = nullptr;
        delete owner;
    }
    forget(t);
}

// Expects a timer already detached from its record. Outside a pass it is freed here; during one it
// is only queued, since update still needs its next link and fire may be running its callback.
void Scheduler::forget(Timer* t) {
    if (updating_) {
        removedInPass_.push_back(t);
        return;
    }
    (t->isUpdate ? updates_ : timers_).unlink(t);
    delete t;
}

void Scheduler::unschedule(const std::string& key, const Object* target) {
    if (ScheduledTimers* owner = target ? target->timers_ : nullptr)
        if (Timer* t = findTimer(*owner, key)) remove(t);
}

void Scheduler::unscheduleUpdate(const Object* target) {
    if (ScheduledTimers* owner = target ? target->timers_ : nullptr)
        if (owner->update) remove(owner->update);
}

void Scheduler::unscheduleAllForTarget(const Object* target) {
    if (!target || !target->timers_) return;
    // The record goes first: freeing a callback may reach the scheduler again.
    ScheduledTimers* gone = target->timers_;
    target->timers_ = nullptr;
    if (gone->update) gone->timers.push_back(gone->update);
    for (Timer* t : gone->timers) t->owner = nullptr;
    live_ -= gone->timers.size();
    std::vector<Timer*> timers = std::move(gone->timers);
    delete gone;
    for (Timer* t : timers) forget(t);
}

// A record is met once for each of its timers. The first meeting clears the target's slot and
// deletes the record; for the others the slot no longer matches, so it is not deleted twice.
// Freeing the timers waits until after the walk, which reads their next links.
void Scheduler::unscheduleAll() {
    std::vector<Timer*> gone;
    for (List* list : {&updates_, &timers_})
        for (Timer* t = list->head; t; t = t->next)
            if (ScheduledTimers* owner = t->owner) {
                if (t->target->timers_ == owner) {
                    t->target->timers_ = nullptr;
                    delete owner;
                }
                gone.push_back(t);
            }
    for (Timer* t : gone) t->owner = nullptr;
    live_ = 0;
    for (Timer* t : gone) forget(t);
}

bool Scheduler::isScheduled(const std::string& key, const Object* target) const {
    const ScheduledTimers* owner = target ? target->timers_ : nullptr;
    return owner && findTimer(*owner, key);
}

void Scheduler::pauseTarget(const Object* target) {
    if (target && target->timers_) setPaused(*target->timers_, true);
}

void Scheduler::resumeTarget(const Object* target) {
    if (target && target->timers_) setPaused(*target->timers_, false);
}

bool Scheduler::isTargetPaused(const Object* target) const { return target && target->timers_ && target->timers_->paused; }

// A callback may call update and so fire others inside itself; retired callbacks are dropped only
// when the outermost one has returned.
void Scheduler::fire(Timer* t, float dt) {
    Timer* outer = running_;
    running_ = t;
    t->fn(dt);  // the timer outlives the pass even when the callback unschedules it
    running_ = outer;
    if (!running_) retired_.clear();
}

void Scheduler::update(double dt) {
    // A nested update leaves updating_ set and skips finishPass, because the outer walk still
    // stands on those links.
    const bool outer = !updating_;
    updating_ = true;
    // Updates scheduled by a callback are appended behind this tail, so the walk ends before them.
    // The tail itself cannot vanish, since removals are deferred.
    Timer* last = updates_.tail;
    for (Timer* t = updates_.head; t; t = t->next) {
        if (t->owner && !t->paused) fire(t, static_cast<float>(dt));
        if (t == last) break;
    }
    last = timers_.tail;
    for (Timer* t = timers_.head; t; t = t->next) {
        if (t->owner && !t->paused) {
            t->elapsed += dt;
            const double due = t->inDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon >= due) {
                // The callback gets the full time, while the surplus carries over. With interval
                // 0.5 and elapsed 0.75 it gets 0.75 and 0.25 stays; with elapsed 1.25 the surplus
                // of 0.75 exceeds an interval and drops to 0.
                const double fired = t->elapsed;
                t->elapsed -= due;
                // At most one call per frame: a long frame does not replay the backlog.
                if (t->elapsed + kTimeEpsilon >= t->interval) t->elapsed = 0;
                if (t->elapsed < kTimeEpsilon) t->elapsed = 0;
                t->inDelay = false;
                // Removed before its last call, so the callback finds its key free and can
                // schedule it again as a new timer. The pass only queues t, so it can still be
                // fired below.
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
    // Every timer is unlinked before the first is deleted, so code reached from a destroyed
    // callback finds no dead links in the lists.
    for (Timer* t : gone) (t->isUpdate ? updates_ : timers_).unlink(t);
    for (Timer* t : gone) delete t;
}

}  // namespace eng
