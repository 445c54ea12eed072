// Action bases and the action manager. Concrete actions and easings live in actions.h and
// easing.h. Time is kept in double seconds and compared with kTimeEpsilon, so that whole frames of
// 1/60 s add up exactly to the durations the game asks for (3 frames reach 0.05 s).
//
// Frame semantics: the first step of an action counts a whole frame, so a 0.2 s action started
// before a frame ends on the 12th frame. The manager runs actions in start order; an action
// started while the manager's pass runs (from a call inside another action) first steps in the
// next frame, one started earlier in the frame (from a scheduled callback, a touch, a queued job)
// steps in the same frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace eng {

class Node;

inline constexpr double kTimeEpsilon = 1e-6;
// A waiting action (see quietFor) wakes this much before its wait ends, so the step that ends
// the wait sees the same clock, within the engine's tolerance, as if it had been stepped every
// frame.
inline constexpr double kQuietMargin = 2 * kTimeEpsilon;

class Action : public Object {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action ends or is stopped; the target is forgotten.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // One frame of dt seconds.
    virtual void step(double dt) = 0;
    // Progress 0..1 (instants take 1). Eases may pass values outside 0..1.
    virtual void update(double /*t*/) {}
    // Seconds of its own clock over which this running action's steps would only move that
    // clock (it is waiting), less a margin; 0 when its next step may change something.
    virtual double quietFor() const { return 0; }
    Node* getTarget() const { return target_; }

protected:
    Node* target_ = nullptr;
};

class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    // True for a plain delay, whose updates change nothing: a chain need not step it.
    virtual bool onlyWaits() const { return false; }

protected:
    double duration_ = 0.0;
};

class IntervalAction : public FiniteTimeAction {
public:
    bool initWithDuration(double duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(double dt) override;
    // Only the manager's own steps move the clock: an action asleep there (see ActionManager)
    // reads behind until it wakes.
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

// Zero-length actions. Their effect (`execute`) runs at most once per start, whatever time a
// container or an ease hands to update().
class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(double dt) override;
    void update(double t) override;

protected:
    virtual void execute() {}
    bool done_ = false;
};

// One running action: on the manager's list in start order and on its node's list.
struct ActionEntry {
    Action* action = nullptr;
    Node* target = nullptr;
    ActionEntry* prev = nullptr;
    ActionEntry* next = nullptr;
    ActionEntry* targetPrev = nullptr;
    ActionEntry* targetNext = nullptr;
    bool removed = false;
    bool paused = false;  // the node's paused state, kept here so a frame's walk need not visit the node
    // Asleep while quiet > 0: the action waits, so the walk adds each frame's time to `slept`
    // without visiting the action, and hands it all over in the step that wakes it.
    double quiet = 0;
    double slept = 0;
};

// Runs every action of every node, in start order. Actions of a node that is not running wait.
// The target and the action are retained while a step runs, so a step may remove its own node or
// that node's parent.
//
// Decisions: each running action has an entry on one intrusive list in start order and on a
// list its node holds, so a frame's pass walks without lookups and removing a node's actions
// costs what the node had (a node with none costs a null check). An entry removed outside the
// pass is unlinked and freed at once; one removed during the pass stays linked (and skipped)
// until the pass ends, so the walk never loses its place. A node's paused state matters only
// while it has actions; its first action brings it. Entries are pooled (see takeEntry). An
// action that says it is waiting (quietFor) sleeps on its entry until its wait is nearly over
// and then takes the time it slept in one step: a sequence that waits a second before a call
// costs the walk an entry a frame, not the action and its node.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();
    // An action that is already running (it has a target) is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeAll();
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    std::size_t numberOfRunningActions(const Node* target) const;
    std::size_t totalActions() const { return live_; }
    void update(double dt);

private:
    using Entry = ActionEntry;
    // Takes a live entry off its node's list, then retires it.
    void drop(Entry* e);
    // Stops the action of an entry already off its node's list and frees the entry, or leaves
    // the freeing to the end of the pass.
    void retire(Entry* e);
    void unlink(Entry* e);
    void finishPass();
    void setPaused(const Node* target, bool paused);
    // Entries come from blocks the manager keeps and go back to its free list: an effect's
    // start and end cost no allocation, and the entries a frame walks lie close together.
    Entry* takeEntry();
    void giveBack(Entry* e);

    static constexpr std::size_t kEntriesPerBlock = 128;
    std::vector<std::unique_ptr<Entry[]>> blocks_;
    Entry* free_ = nullptr;
    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
    std::vector<Entry*> removedInPass_;
    std::size_t live_ = 0;
    int passes_ = 0;  // nested passes (a step that steps the frame loop)
};

}  // namespace eng
