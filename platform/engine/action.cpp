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

ActionManager::~ActionManager() {
    removeAll();
    finishPass();
}

ActionManager::Target* ActionManager::findTarget(const Node* target) {
    if (targets_.empty()) return nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

const ActionManager::Target* ActionManager::findTarget(const Node* target) const {
    if (targets_.empty()) return nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("ActionManager::addAction: action already running, ignored");
        return;
    }
    action->retain();
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) it->second.paused = paused;
    auto* e = new Entry{action, target, &it->second, tail_, nullptr};
    it->second.entries.push_back(e);
    if (tail_) tail_->next = e;
    else head_ = e;
    tail_ = e;
    ++live_;
    action->startWithTarget(target);
}

void ActionManager::drop(Entry* e) {
    Target* owner = e->owner;
    if (!owner) return;
    std::erase(owner->entries, e);
    if (owner->entries.empty()) targets_.erase(e->target);
    e->owner = nullptr;
    --live_;
    retire(e);
}

void ActionManager::retire(Entry* e) {
    Action* a = e->action;
    if (a->getTarget()) a->stop();
    if (passes_ > 0) {
        removedInPass_.push_back(e);
        return;
    }
    unlink(e);
    a->release();
    delete e;
}

void ActionManager::unlink(Entry* e) {
    if (e->prev) e->prev->next = e->next;
    else head_ = e->next;
    if (e->next) e->next->prev = e->prev;
    else tail_ = e->prev;
    e->prev = e->next = nullptr;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // A running action knows its node; one stopped behind the manager's back is looked for.
    if (const Target* owner = findTarget(action->getTarget())) {
        for (Entry* e : owner->entries)
            if (e->action == action) {
                drop(e);
                return;
            }
    }
    for (Entry* e = head_; e; e = e->next)
        if (e->owner && e->action == action) {
            drop(e);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (targets_.empty()) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    // The node's entry goes first: stopping an action may reach the manager again.
    std::vector<Entry*> gone = std::move(it->second.entries);
    targets_.erase(it);
    for (Entry* e : gone) e->owner = nullptr;
    live_ -= gone.size();
    for (Entry* e : gone) retire(e);
}

void ActionManager::removeAll() {
    targets_.clear();
    std::vector<Entry*> gone;
    for (Entry* e = head_; e; e = e->next)
        if (e->owner) {
            e->owner = nullptr;
            gone.push_back(e);
        }
    live_ = 0;
    for (Entry* e : gone) retire(e);
}

void ActionManager::pauseTarget(const Node* target) {
    if (auto* owner = findTarget(target)) owner->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (auto* owner = findTarget(target)) owner->paused = false;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    const Target* owner = findTarget(target);
    return owner ? owner->entries.size() : 0;
}

void ActionManager::update(double dt) {
    ++passes_;
    // Actions started during this pass wait for the next frame.
    Entry* last = tail_;
    for (Entry* e = head_; e; e = e->next) {
        if (e->owner && !e->owner->paused) {
            // The target and the action stay alive until this step returns, even when the step
            // removes the node or its parent.
            Node* target = e->target;
            Action* action = e->action;
            target->retain();
            action->retain();
            action->step(dt);
            if (e->owner && action->isDone()) drop(e);
            action->release();
            target->release();
        }
        if (e == last) break;
    }
    if (--passes_ == 0) finishPass();
}

void ActionManager::finishPass() {
    std::vector<Entry*> gone;
    gone.swap(removedInPass_);
    for (Entry* e : gone) unlink(e);
    for (Entry* e : gone) {
        e->action->release();
        delete e;
    }
}

}  // namespace eng
