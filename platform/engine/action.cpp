/*
 * Runs timed and one-shot actions on nodes, advancing them on each update. ActionManager gives
 * every running action an entry linked into two lists: a global one in starting order, which
 * update walks, and one per node, for quick work on that node alone. An entry removed during a
 * pass leaves its node's list at once but stays in the global list until the outermost pass ends,
 * so the walk never loses its place. The manager holds one reference per entry, from addAction
 * until the entry is recycled.
 */
#include "engine/action.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

// A negative duration becomes 0, which step treats as finished on its first call.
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

// With a duration of 0.5 and steps of 0.2, update receives 0.4, then 0.8, then exactly 1.0,
// because the overshoot at 0.6 is cut off. A duration near 0 goes straight to 1.0 and avoids the
// division.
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
    // Set before execute, so a call that comes back here from inside it does not run the action
    // twice. startWithTarget clears the flag for another run.
    done_ = true;
    execute();
}

ActionManager::~ActionManager() {
    removeAll();
    finishPass();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("ActionManager::addAction: action already running, ignored");
        return;
    }
    action->retain();
    Entry* e = takeEntry();
    // The paused argument counts only for a node without actions; later ones take over the node's
    // current state.
    if (target->actionCount_ == 0) target->actionsPaused_ = paused;
    *e = Entry{action, target, tail_, nullptr, target->actionsTail_, nullptr, false, target->actionsPaused_};
    if (tail_) tail_->next = e;
    else head_ = e;
    tail_ = e;
    if (target->actionsTail_) target->actionsTail_->targetNext = e;
    else target->actionsHead_ = e;
    target->actionsTail_ = e;
    ++target->actionCount_;
    ++live_;
    // Started last, when both lists and the counts already include the entry, so the action may
    // call the manager from here.
    action->startWithTarget(target);
}

void ActionManager::drop(Entry* e) {
    if (e->removed) return;
    e->removed = true;
    Node* target = e->target;
    if (e->targetPrev) e->targetPrev->targetNext = e->targetNext;
    else target->actionsHead_ = e->targetNext;
    if (e->targetNext) e->targetNext->targetPrev = e->targetPrev;
    else target->actionsTail_ = e->targetPrev;
    e->targetPrev = e->targetNext = nullptr;
    --target->actionCount_;
    --live_;
    retire(e);
}

void ActionManager::retire(Entry* e) {
    Action* a = e->action;
    if (a->getTarget()) a->stop();
    // During a pass, update may be standing on this entry and still need its next link, so
    // unlinking and release wait for finishPass.
    if (passes_ > 0) {
        removedInPass_.push_back(e);
        return;
    }
    unlink(e);
    giveBack(e);
    a->release();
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
    if (Node* target = action->getTarget()) {
        for (Entry* e = target->actionsHead_; e; e = e->targetNext)
            if (e->action == action) {
                drop(e);
                return;
            }
    }
    // Removed entries are skipped because one waiting for finishPass may hold the same action that
    // has since been started again.
    for (Entry* e = head_; e; e = e->next)
        if (!e->removed && e->action == action) {
            drop(e);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!target || !target->actionsHead_) return;
    // The node's list goes first: stopping an action may reach the manager again.
    Entry* first = target->actionsHead_;
    live_ -= target->actionCount_;
    target->actionsHead_ = target->actionsTail_ = nullptr;
    target->actionCount_ = 0;
    // All are marked before the first is stopped, so a nested drop on one of them returns early
    // and leaves the chain intact.
    for (Entry* e = first; e; e = e->targetNext) e->removed = true;
    for (Entry* e = first; e;) {
        // Read ahead, since outside a pass retire recycles the entry and wipes its links.
        Entry* next = e->targetNext;
        e->targetPrev = e->targetNext = nullptr;
        retire(e);
        e = next;
    }
}

void ActionManager::removeAll() {
    // Collected first because retire may unlink and reuse entries while the global list is being
    // walked.
    std::vector<Entry*> gone;
    for (Entry* e = head_; e; e = e->next)
        if (!e->removed) gone.push_back(e);
    for (Entry* e : gone) {
        e->removed = true;
        e->targetPrev = e->targetNext = nullptr;
        e->target->actionsHead_ = e->target->actionsTail_ = nullptr;
        e->target->actionCount_ = 0;
    }
    live_ = 0;
    for (Entry* e : gone) retire(e);
}

void ActionManager::pauseTarget(const Node* target) { setPaused(target, true); }

void ActionManager::resumeTarget(const Node* target) { setPaused(target, false); }

void ActionManager::setPaused(const Node* target, bool paused) {
    if (!target) return;
    // Kept on the node for actions added later, and copied to the entries so that update need not
    // look at the node.
    target->actionsPaused_ = paused;
    for (Entry* e = target->actionsHead_; e; e = e->targetNext) e->paused = paused;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
    return target ? target->actionCount_ : 0;
}

void ActionManager::update(double dt) {
    ++passes_;
    // Actions started during this pass wait for the next frame.
    Entry* last = tail_;
    for (Entry* e = head_; e; e = e->next) {
        if (Entry* n = e->next; n && n->quiet == 0) {
            // The next action and its node are needed soon: start loading them now.
            __builtin_prefetch(n->action);
            __builtin_prefetch(n->target);
        }
        if (!e->removed && !e->paused) {
            double stepTime = dt;
            // A quiet entry sleeps through frames and then gets all the time at once: with quiet
            // at 1.0 and frames of 0.4, it sleeps at 0.4 and 0.8, then steps by 1.2.
            if (e->quiet > 0) {
                e->slept += dt;
                if (e->slept < e->quiet) {
                    // The continue below would skip the check at the end of the loop, so the last
                    // entry is tested here too.
                    if (e == last) break;
                    continue;
                }
                stepTime = e->slept;
                e->quiet = e->slept = 0;
            }
            // The target and the action stay alive until this step returns, even when the step
            // removes the node or its parent.
            Node* target = e->target;
            Action* action = e->action;
            target->retain();
            action->retain();
            action->step(stepTime);
            // The step may have removed its own action; the entry is then already retired and must
            // not be dropped or put to sleep.
            if (!e->removed) {
                if (action->isDone()) drop(e);
                else e->quiet = action->quietFor();
            }
            action->release();
            target->release();
        }
        if (e == last) break;
    }
    if (--passes_ == 0) finishPass();
}

// Every entry is unlinked before the first release, because a release can destroy an action and
// lead back into the manager. The swap leaves the member list empty for such calls.
void ActionManager::finishPass() {
    std::vector<Entry*> gone;
    gone.swap(removedInPass_);
    for (Entry* e : gone) unlink(e);
    for (Entry* e : gone) {
        Action* a = e->action;
        giveBack(e);
        a->release();
    }
}

ActionEntry* ActionManager::takeEntry() {
    if (!free_) {
        blocks_.push_back(std::make_unique<Entry[]>(kEntriesPerBlock));
        Entry* block = blocks_.back().get();
        // Handed back from the end, so entries are later taken in address order. Growing blocks_
        // moves only the pointers, and entries keep their addresses.
        for (std::size_t i = 0; i < kEntriesPerBlock; ++i) giveBack(&block[kEntriesPerBlock - 1 - i]);
    }
    Entry* e = free_;
    free_ = e->next;
    return e;
}

// The next link doubles as the free-list link, so an entry must be out of the global list before
// it comes here.
void ActionManager::giveBack(Entry* e) {
    *e = Entry{};
    e->next = free_;
    free_ = e;
}

}  // namespace eng
