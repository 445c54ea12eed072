// The concrete actions: interval actions that animate a node property, instants, and the
// composites that chain them. Every `create` returns an autoreleased action, or null with a log
// line when its arguments make no sense (a null child, zero jumps, zero repeats).
//
// Ordering rules the game relies on:
// - A sequence runs on one clock: time left over when a step completes flows into the next step,
//   so a call after a 0.5 s fade and a 0.2 s delay runs on frame 42 (0.7 s), and zero-length steps
//   and consecutive instants run in order within the frame they are reached.
// - An instant runs exactly once per run of its container, however the time handed down moves
//   (an overshooting ease may cross an instant's place several times; only the first crossing
//   fires it). An instant at the very start fires on the first step even when an ease starts by
//   going below zero. Under an ease that overshoots, a final call runs when the eased time first
//   reaches the end, which may be before the ease's last frame.
// - When a step stops its own container (remove-self cleans up the node, a call stops all
//   actions), the remaining steps do not run. So remove-self ends a sequence: put calls before it.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/action.h"
#include "engine/geometry.h"

namespace eng {

// ----- interval actions -----

// Moves to an absolute point; ends exactly there.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(double duration, const Vec2& position);
    bool init(double duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    Vec2 end_, start_;
};

// Moves by an offset. Moves that run together on one node add up: a change made by anyone else
// during the move is kept and the offset is applied on top of it.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(double duration, const Vec2& delta);
    bool init(double duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    Vec2 delta_, start_, previous_;
};

// Scales to a factor, uniform or per axis.
class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(double duration, float scale);
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    bool init(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1;
};

// Rotates (z, degrees clockwise) to an angle the short way round; ends exactly on the angle.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(double duration, float degrees);
    bool init(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    float end_ = 0, startX_ = 0, startY_ = 0, diffX_ = 0, diffY_ = 0;
};

// Rotates (z) by an angle; both rotation skews turn, so a mirrored node stays mirrored.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(double duration, float degrees);
    bool init(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    float delta_ = 0, startX_ = 0, startY_ = 0;
};

// Turns about the vertical axis by an angle: animates rotation skew Y only (coin spins, card flips).
class RotateYBy : public IntervalAction {
public:
    static RotateYBy* create(double duration, float degrees);
    bool init(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    float delta_ = 0, start_ = 0;
};

// Fades from the current opacity to a target opacity through Node::setOpacity.
class FadeTo : public IntervalAction {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    bool init(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    uint8_t end_ = 255, start_ = 255;
};

// FadeTo 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
};

// Hops by an offset in `jumps` arcs of `height` (negative heights arc downwards). Adds up with
// other moves like MoveBy.
class JumpBy : public IntervalAction {
public:
    static JumpBy* create(double duration, const Vec2& delta, float height, int jumps);
    bool init(double duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    Vec2 jumpOffset(double t) const;
    Vec2 delta_, start_, previous_;
    float height_ = 0;
    int jumps_ = 1;
};

// Hops to an absolute point; ends exactly there.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(double duration, const Vec2& position, float height, int jumps);
    bool init(double duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    Vec2 end_;
};

// A cubic curve from the current position through two absolute control points to an end point.
class BezierTo : public IntervalAction {
public:
    static BezierTo* create(double duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    bool init(double duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    Vec2 start_, control1_, control2_, end_;
};

// Waits.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(double duration);
    bool init(double duration) { return initWithDuration(duration); }
    bool onlyWaits() const override { return true; }
    double quietFor() const override;
};

// Toggles visibility `blinks` times (hidden for the first half of each blink); the visibility the
// node had at the start comes back when the blink ends or is stopped.
class Blink : public IntervalAction {
public:
    static Blink* create(double duration, int blinks);
    bool init(double duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

protected:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

// ----- instant actions -----

// Runs a closure. The action can be kept and passed around, then run later.
class CallFunc : public InstantAction {
public:
    // An empty closure logs a line and gives a call that does nothing.
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

protected:
    void execute() override;
    std::function<void()> fn_;
};

// Removes the target from its parent with cleanup: its actions stop, so a sequence ends here.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    bool init() { return true; }

protected:
    void execute() override;
};

class Show : public InstantAction {
public:
    static Show* create();
    bool init() { return true; }

protected:
    void execute() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    bool init() { return true; }

protected:
    void execute() override;
};

// Sets the position at once.
class Place : public InstantAction {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);

protected:
    void execute() override;
    Vec2 position_;
};

// A zero-length step that does nothing, for sequences that need a step boundary.
class EmptyStep : public InstantAction {
public:
    static EmptyStep* create();
    bool init() { return true; }
};

// ----- composites -----

template <class... A>
concept FiniteActions = (std::is_convertible_v<A, FiniteTimeAction*> && ...);

// Runs its steps one after another on one clock (see the ordering rules above).
class Sequence : public IntervalAction {
public:
    static Sequence* create(std::span<FiniteTimeAction* const> steps);
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps) {
        return create(std::span<FiniteTimeAction* const>(steps.begin(), steps.size()));
    }
    template <class... A>
        requires FiniteActions<A...>
    static Sequence* create(A... steps) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(steps)...};
        return create(std::span<FiniteTimeAction* const>(list));
    }
    bool init(std::span<FiniteTimeAction* const> steps);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    // Quiet while its current step is a delay that has begun and everything before it is done.
    double quietFor() const override;

private:
    struct Step {
        FiniteTimeAction* action = nullptr;
        double start = 0;     // seconds from the sequence's start
        double duration = 0;
        bool started = false;
        bool finished = false;  // has seen its end (instants: has fired)
        bool waits = false;     // a plain delay: its updates change nothing
    };
    void begin(Step& s);
    std::vector<Step> steps_;
    std::size_t firstInterval_ = 0, lastInterval_ = 0;  // size() when there is none
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public IntervalAction {
public:
    static Spawn* create(std::span<FiniteTimeAction* const> actions);
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::span<FiniteTimeAction* const>(actions.begin(), actions.size()));
    }
    template <class... A>
        requires FiniteActions<A...>
    static Spawn* create(A... actions) {
        FiniteTimeAction* const list[] = {static_cast<FiniteTimeAction*>(actions)...};
        return create(std::span<FiniteTimeAction* const>(list));
    }
    bool init(std::span<FiniteTimeAction* const> actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

private:
    struct Part {
        FiniteTimeAction* action = nullptr;
        bool finished = false;
    };
    std::vector<Part> parts_;
};

// Runs an action `times` times back to back; each run starts afresh from the node's state then.
class Repeat : public IntervalAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

private:
    void finishRun();
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

// Runs an action again and again until stopped; time left over at the end of a run flows into the
// next one, so the runs never drift off the frame grid.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    bool isDone() const override { return false; }
    void step(double dt) override;
    void stop() override;

private:
    FiniteTimeAction* inner_ = nullptr;
    double elapsed_ = 0;
};

// Runs an action on another node, from inside a sequence or spawn of this one. The other node is
// retained while this action exists.
class TargetedAction : public IntervalAction {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;

private:
    Node* forced_ = nullptr;
    FiniteTimeAction* inner_ = nullptr;
};

}  // namespace eng
