#include "engine/action.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

bool IntervalAction::initWithDuration(double duration) {
    duration_ = duration < 0 ? 0 : duration;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

bool IntervalAction::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void IntervalAction::step(double dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    double t = duration_ <= kTimeEpsilon ? 1.0 : elapsed_ / duration_;
    if (elapsed_ + kTimeEpsilon >= duration_) t = 1.0;
    update(std::clamp(t, 0.0, 1.0));
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void InstantAction::step(double) {
    update(1.0);
    done_ = true;
}

void InstantAction::update(double) {
    if (done_) return;
    done_ = true;
    execute();
}

ActionManager::~ActionManager() { removeAll(); sweep(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("ActionManager::addAction: action already running, ignored");
        return;
    }
    action->retain();
    auto* e = new Entry{action, target, false};
    entries_.push_back(e);
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) it->second.paused = paused;
    it->second.entries.push_back(e);
    ++live_;
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Entry* e) {
    if (e->removed) return;
    e->removed = true;
    --live_;
    needsSweep_ = true;
    auto it = targets_.find(e->target);
    if (it != targets_.end()) {
        auto& list = it->second.entries;
        list.erase(std::remove(list.begin(), list.end(), e), list.end());
        if (list.empty()) targets_.erase(it);
    }
    Action* a = e->action;
    if (a->getTarget()) a->stop();
    if (!updating_) sweep();
}

void ActionManager::removeAction(Action* action) {
    for (Entry* e : entries_)
        if (e->action == action && !e->removed) {
            markRemoved(e);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<Entry*> list = it->second.entries;
    for (Entry* e : list) markRemoved(e);
}

void ActionManager::removeAll() {
    std::vector<Entry*> all = entries_;
    for (Entry* e : all) markRemoved(e);
}

void ActionManager::pauseTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.entries.size();
}

void ActionManager::update(double dt) {
    bool outer = !updating_;
    updating_ = true;
    // Actions started during this pass wait for the next frame.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i];
        if (e->removed) continue;
        auto it = targets_.find(e->target);
        if (it == targets_.end() || it->second.paused) continue;
        // The target and the action stay alive until this step returns, even when the step
        // removes the node or its parent.
        Node* target = e->target;
        Action* action = e->action;
        target->retain();
        action->retain();
        action->step(dt);
        if (!e->removed && action->isDone()) markRemoved(e);
        action->release();
        target->release();
    }
    if (outer) {
        updating_ = false;
        sweep();
    }
}

void ActionManager::sweep() {
    if (!needsSweep_ || updating_) return;
    needsSweep_ = false;
    std::vector<Entry*> keep;
    keep.reserve(entries_.size());
    std::vector<Entry*> dead;
    for (Entry* e : entries_) (e->removed ? dead : keep).push_back(e);
    entries_.swap(keep);
    for (Entry* e : dead) {
        e->action->release();
        delete e;
    }
}

}  // namespace eng
