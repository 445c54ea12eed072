/*
 * Turns progress values into node properties and shares a container's progress among its children.
 * A create passes its arguments to init, which stores them; startWithTarget then reads the node's
 * state, and update works out new values from that saved state. Sequence, Spawn and Repeat turn
 * progress back into seconds to place their children, while RepeatForever counts seconds itself.
 * Containers retain their children and drive them through startWithTarget, update and stop. A
 * child's update may stop its own container, so the containers check target_ again after it and
 * leave at once when it is null.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

namespace {

// t is not clamped, so an overshooting ease extrapolates: lerp(0, 10, 1.2) gives 12. b - a is
// rounded to float, so t = 1 may miss b slightly; actions that must land exactly treat that case
// apart.
float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
Vec2 lerp(const Vec2& a, const Vec2& b, double t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// The signed angle in (-180, 180] that turns `from` onto `to`.
float shortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument, so diff lies between -360 and 360 and one
    // correction is enough. From 350 to 10 gives -340, then 20. A half turn always comes out as
    // +180, never -180.
    float diff = std::fmod(to - from, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    return diff;
}

// Callers test this before dividing by a length, so zero never becomes a divisor.
bool isInstantLength(double duration) { return duration <= kTimeEpsilon; }

void retainAll(std::span<FiniteTimeAction* const> actions) {
    for (FiniteTimeAction* a : actions) a->retain();
}

// An empty list counts as a failure too. The inits call this before retainAll, so a refused list
// leaves no retains to undo.
bool anyNull(std::span<FiniteTimeAction* const> actions, const char* who) {
    if (actions.empty()) {
        log("%s: no actions given", who);
        return true;
    }
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (!actions[i]) {
            log("%s: null action at %zu", who, i);
            return true;
        }
    return false;
}

}  // namespace

// ----- interval actions -----

MoveTo* MoveTo::create(double duration, const Vec2& position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(double duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

// The start point is read here and not in init, so a move inside a sequence sets off from where
// the earlier steps left the node.
void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(double t) {
    if (!target_) return;
    // Only exactly 1.0 snaps to the end; a value above 1 goes through lerp and passes beyond it.
    target_->setPosition(t == 1.0 ? end_ : lerp(start_, end_, t));
}

MoveBy* MoveBy::create(double duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(double duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(double t) {
    if (!target_) return;
    // Whatever moved the node since the last update shifts the start. With a delta of 100 from 0,
    // t = 0.5 puts the node at 50; if another action moves it to 60, start_ becomes 10 and the
    // move ends at 110.
    start_ += target_->getPosition() - previous_;
    Vec2 p = start_ + delta_ * static_cast<float>(t);
    target_->setPosition(p);
    // Read back from the node rather than copied from p, so a difference between the two is not
    // taken for someone else's move in the next update.
    previous_ = target_->getPosition();
}

ScaleTo* ScaleTo::create(double duration, float scale) { return make<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(double duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) target_->setScale(endX_, endY_);
    else target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RotateTo* RotateTo::create(double duration, float degrees) { return make<RotateTo>(duration, degrees); }

bool RotateTo::init(double duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
    // Each axis gets its own turn, because the two skews may start at different angles.
    diffX_ = shortestTurn(startX_, end_);
    diffY_ = shortestTurn(startY_, end_);
}

void RotateTo::update(double t) {
    if (!target_) return;
    // The interpolated angle can end a full circle away from end_: from 350 to 10 it heads for
    // 370. This branch writes the requested 10 instead.
    if (t == 1.0) {
        target_->setRotation(end_);
        return;
    }
    target_->setRotationSkewX(lerp(startX_, startX_ + diffX_, t));
    target_->setRotationSkewY(lerp(startY_, startY_ + diffY_, t));
}

RotateBy* RotateBy::create(double duration, float degrees) { return make<RotateBy>(duration, degrees); }

bool RotateBy::init(double duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}

// Works from the angles saved at the start, so unlike MoveBy it overwrites a rotation made by
// others during the turn.
void RotateBy::update(double t) {
    if (!target_) return;
    target_->setRotationSkewX(lerp(startX_, startX_ + delta_, t));
    target_->setRotationSkewY(lerp(startY_, startY_ + delta_, t));
}

RotateYBy* RotateYBy::create(double duration, float degrees) { return make<RotateYBy>(duration, degrees); }

bool RotateYBy::init(double duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateYBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getRotationSkewY();
}

void RotateYBy::update(double t) {
    if (target_) target_->setRotationSkewY(lerp(start_, start_ + delta_, t));
}

FadeTo* FadeTo::create(double duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(double duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!target_) return;
    // Eases may overshoot: keep the value a valid opacity.
    double v = std::clamp(std::round(start_ + (end_ - start_) * t), 0.0, 255.0);
    // The value was rounded before this cast, which would otherwise truncate: halfway from 0 to
    // 255 is 127.5 and gives 128, not 127. The clamp also matters here, as casting an out-of-range
    // double to uint8_t is undefined.
    target_->setOpacity(static_cast<uint8_t>(v));
}

FadeIn* FadeIn::create(double duration) { return make<FadeIn>(duration, uint8_t{255}); }
FadeOut* FadeOut::create(double duration) { return make<FadeOut>(duration, uint8_t{0}); }

JumpBy* JumpBy::create(double duration, const Vec2& delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(double duration, const Vec2& delta, float height, int jumps) {
    if (jumps < 1) {
        log("JumpBy: %d jumps, needs at least 1", jumps);
        return false;
    }
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

Vec2 JumpBy::jumpOffset(double t) const {
    // frac is the place within the current hop, and the lift is a parabola that is 0 at both ends
    // and height_ in the middle. With 2 jumps, t = 0.25 gives frac = 0.5 and so the full height.
    double frac = std::fmod(t * jumps_, 1.0);
    // An ease that starts below zero makes fmod negative. Without this, frac = -0.25 would give a
    // lift of -1.25 heights.
    if (frac < 0) frac += 1.0;
    double lift = height_ * 4.0 * frac * (1.0 - frac);
    return {static_cast<float>(delta_.x * t), static_cast<float>(lift + delta_.y * t)};
}

void JumpBy::update(double t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    target_->setPosition(t == 1.0 ? start_ + delta_ : start_ + jumpOffset(t));
    previous_ = target_->getPosition();
}

JumpTo* JumpTo::create(double duration, const Vec2& position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(double duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    // The zero offset only fills the slot: the real one depends on where the node stands when the
    // action starts.
    return JumpBy::init(duration, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs start_, so the base call has to come first.
    delta_ = end_ - start_;
}

void JumpTo::update(double t) {
    if (!target_) return;
    // start_ stays fixed here, so a move made by others is overwritten, not added as in JumpBy.
    target_->setPosition(t == 1.0 ? end_ : start_ + jumpOffset(t));
}

BezierTo* BezierTo::create(double duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    return make<BezierTo>(duration, control1, control2, end);
}

bool BezierTo::init(double duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    control1_ = control1;
    control2_ = control2;
    end_ = end;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(double t) {
    if (!target_) return;
    if (t == 1.0) {
        target_->setPosition(end_);
        return;
    }
    double u = 1.0 - t;
    // The cubic Bezier formula for one axis. The four weights add up to 1; at t = 0.5 they are
    // 1/8, 3/8, 3/8 and 1/8.
    auto curve = [&](float p0, float p1, float p2, float p3) {
        return static_cast<float>(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    };
    target_->setPosition({curve(start_.x, control1_.x, control2_.x, end_.x),
                          curve(start_.y, control1_.y, control2_.y, end_.y)});
}

DelayTime* DelayTime::create(double duration) { return make<DelayTime>(duration); }

// A 1 s delay with 0.25 s elapsed reports 0.749998. Near its end the result is 0, which means it
// must be stepped normally.
double DelayTime::quietFor() const { return std::max(0.0, duration_ - elapsed_ - kQuietMargin); }

Blink* Blink::create(double duration, int blinks) { return make<Blink>(duration, blinks); }

bool Blink::init(double duration, int blinks) {
    if (blinks < 1) {
        log("Blink: %d blinks, needs at least 1", blinks);
        return false;
    }
    blinks_ = blinks;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(double t) {
    if (!target_) return;
    // Values outside the run, as an overshooting ease gives, show the original state instead of
    // blinking.
    if (t >= 1.0 || t < 0.0) {
        target_->setVisible(originalVisible_);
        return;
    }
    double slice = 1.0 / blinks_;
    // With 2 blinks a slice is 0.5, so t = 0.1 hides the node, 0.3 shows it and 0.6 hides it
    // again.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // Must come before the base stop, which clears target_.
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

// ----- instant actions -----

CallFunc* CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }

bool CallFunc::init(std::function<void()> fn) {
    // An empty closure is logged but not refused, so a sequence built with this call does not fail
    // on a null step.
    if (!fn) log("CallFunc: empty closure, the call does nothing");
    fn_ = std::move(fn);
    return true;
}

void CallFunc::execute() {
    if (!fn_) return;
    // The closure may drop the last reference to this action (the game keeps calls in members).
    RefPtr<CallFunc> self(this);
    // The copy keeps the running closure and its captures intact even if the call replaces fn_.
    std::function<void()> fn = fn_;
    fn();
}

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }
void RemoveSelf::execute() {
    // The cleanup stops the node's actions, this one included, so target_ may be null afterwards
    // and nothing may follow that uses it.
    if (target_) target_->removeFromParent(true);
}

Show* Show::create() { return make<Show>(); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) { return make<Place>(position); }
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

EmptyStep* EmptyStep::create() { return make<EmptyStep>(); }

// ----- Sequence -----

Sequence* Sequence::create(std::span<FiniteTimeAction* const> steps) { return make<Sequence>(steps); }

bool Sequence::init(std::span<FiniteTimeAction* const> steps) {
    if (anyNull(steps, "Sequence")) return false;
    retainAll(steps);
    steps_.reserve(steps.size());
    double at = 0;
    firstInterval_ = lastInterval_ = steps.size();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Lengths are read once, so a later setDuration on a step does not change the timeline.
        double d = steps[i]->getDuration();
        steps_.push_back(Step{steps[i], at, d});
        steps_.back().waits = steps[i]->onlyWaits();
        if (!isInstantLength(d)) {
            if (firstInterval_ == steps.size()) firstInterval_ = i;
            lastInterval_ = i;
        }
        at += d;
    }
    return initWithDuration(at);
}

Sequence::~Sequence() {
    for (Step& s : steps_) s.action->release();
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Only the flags are reset. Each step starts when the clock reaches it, so it reads the node
    // as the earlier steps left it.
    for (Step& s : steps_) s.started = s.finished = false;
}

void Sequence::begin(Step& s) {
    if (s.started) return;
    s.started = true;
    s.action->startWithTarget(target_);
}

// Each call walks from the first step and stops at the first one not yet done, so one long frame
// can finish several steps in order. With steps of 0.5 s and 0.2 s and then a call, now = 0.6 ends
// the first and puts the second halfway; now = 0.7 ends the second and fires the call in the same
// pass.
void Sequence::update(double t) {
    if (!target_) return;
    double now = t * duration_;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = steps_[i];
        double end = s.start + s.duration;
        if (isInstantLength(s.duration)) {
            // Instants at the start count as reached even when an ease begins below zero.
            if (std::max(now, 0.0) + kTimeEpsilon < s.start) break;
            if (!s.finished) {
                // Set before the update, so a closure that leads back into this sequence cannot
                // fire the step twice.
                s.finished = true;
                begin(s);
                s.action->update(1.0);
                if (!target_) return;  // the step stopped this sequence
            }
            continue;
        }
        // The first interval is let through even when now is negative, so it receives the values
        // below zero that some eases begin with.
        if (now + kTimeEpsilon < s.start && i != firstInterval_) break;
        bool passed = now + kTimeEpsilon >= end;
        // A step with another interval after it gets exactly 1.0 once. The last interval skips
        // this branch so that it can receive values above 1.
        if (passed && i != lastInterval_) {
            if (!s.finished) {
                s.finished = true;
                begin(s);
                s.action->update(1.0);
                if (!target_) return;
            }
            continue;
        }
        // The current step; the last one also takes an overshoot past the end.
        begin(s);
        if (s.waits && !passed) {
            // A delay short of its end has nothing to update: only the sequence's clock moves.
            s.finished = false;
            break;
        }
        // Near the end the value is set to exactly 1.0, because the exact-landing branches compare
        // with 1.0 and a rounded quotient could miss it.
        double local = std::abs(now - end) <= kTimeEpsilon ? 1.0 : (now - s.start) / s.duration;
        // Recomputed on every update: when an ease falls back before the end, the step animates
        // again and gets its end once more.
        s.finished = local >= 1.0;
        s.action->update(local);
        if (!target_) return;
        if (!passed) break;
    }
}

// Looks at the first unfinished step only. After a 0.5 s fade, a 1 s delay with 0.6 s on the
// sequence's clock gives 0.899998.
double Sequence::quietFor() const {
    // Before the first tick no step has begun, so the sequence must not sleep yet.
    if (!target_ || firstTick_) return 0;
    for (const Step& s : steps_) {
        if (s.finished) continue;
        if (!s.waits || !s.started || isInstantLength(s.duration)) return 0;
        return std::max(0.0, s.start + s.duration - elapsed_ - kQuietMargin);
    }
    return 0;
}

void Sequence::stop() {
    for (Step& s : steps_)
        if (s.started && s.action->getTarget()) s.action->stop();
    IntervalAction::stop();
}

// ----- Spawn -----

Spawn* Spawn::create(std::span<FiniteTimeAction* const> actions) { return make<Spawn>(actions); }

bool Spawn::init(std::span<FiniteTimeAction* const> actions) {
    if (anyNull(actions, "Spawn")) return false;
    retainAll(actions);
    parts_.reserve(actions.size());
    double longest = 0;
    for (FiniteTimeAction* a : actions) {
        parts_.push_back(Part{a});
        longest = std::max(longest, a->getDuration());
    }
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (Part& p : parts_) p.action->release();
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (Part& p : parts_) {
        p.finished = false;
        // All parts start together, so they read the same node state before any of them changes
        // it.
        p.action->startWithTarget(target);
    }
}

void Spawn::update(double t) {
    if (!target_) return;
    double now = t * duration_;
    // A 0.2 s part in a 0.5 s spawn is at 0.5 when now = 0.1 and holds 1 from 0.2 on. Instants get
    // 1.0 in the first update, whatever the time.
    for (Part& p : parts_) {
        double d = p.action->getDuration();
        double local;
        if (isInstantLength(d)) local = 1.0;
        else if (std::abs(now - d) <= kTimeEpsilon) local = 1.0;
        else if (d < duration_ - kTimeEpsilon) local = std::min(now / d, 1.0);  // shorter parts hold their end
        else local = now / d;
        if (p.finished && local >= 1.0) continue;
        p.finished = local >= 1.0;
        p.action->update(local);
        if (!target_) return;  // the part stopped this spawn
    }
}

void Spawn::stop() {
    for (Part& p : parts_)
        if (p.action->getTarget()) p.action->stop();
    IntervalAction::stop();
}

// ----- Repeat -----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return make<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) {
        log("Repeat: needs an action and at least one run");
        return false;
    }
    inner_ = action;
    inner_->retain();
    times_ = times;
    return initWithDuration(action->getDuration() * times);
}

Repeat::~Repeat() {
    // A refused init leaves inner_ null.
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

// Ends the current run and, unless it was the last, starts the next one.
void Repeat::finishRun() {
    ++completed_;
    // Stopping and starting again makes the next run read the node afresh, so a repeated MoveBy
    // goes on from where it ended. The last run stays started until stop() ends it.
    if (completed_ < times_) {
        inner_->stop();
        inner_->startWithTarget(target_);
    }
}

// With 3 runs of 0.5 s and now = 1.2, two runs are due: those not yet counted are finished in the
// loop, and the third is updated to 1.2 / 0.5 - 2 = 0.4. Runs of no length are all due at once.
void Repeat::update(double t) {
    if (!target_) return;
    double runLength = inner_->getDuration();
    unsigned reached = times_;
    if (!isInstantLength(runLength)) {
        double runs = std::floor((t * duration_ + kTimeEpsilon) / runLength);
        // Clamped before the cast, since converting a negative double to unsigned is undefined.
        reached = static_cast<unsigned>(std::clamp(runs, 0.0, static_cast<double>(times_)));
    }
    while (completed_ < reached) {
        inner_->update(1.0);
        if (!target_) return;  // the run stopped this repeat
        finishRun();
    }
    // completed_ does not go back with the time. If an ease returns to 0.4 s after one 0.5 s run,
    // the second run gets -0.2.
    if (completed_ < times_) inner_->update(t * duration_ / runLength - completed_);
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    IntervalAction::stop();
}

// ----- RepeatForever -----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return make<RepeatForever>(action); }

// There is no duration to set: this is not a FiniteTimeAction, so it cannot be a child of the
// other containers.
bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        log("RepeatForever: null action");
        return false;
    }
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::step(double dt) {
    if (!target_) return;
    double runLength = inner_->getDuration();
    auto restart = [this] {
        inner_->stop();
        inner_->startWithTarget(target_);
    };
    if (isInstantLength(runLength)) {
        // A run of instants takes one frame, so the loop always ends.
        inner_->update(1.0);
        if (target_) restart();
        return;
    }
    elapsed_ += dt;
    // Loops because one long frame may cover several runs. With a 0.5 s run and elapsed_ at 0.55,
    // the run ends, a new one starts and is updated to 0.05 / 0.5 = 0.1 in the same step.
    while (elapsed_ + kTimeEpsilon >= runLength) {
        inner_->update(1.0);
        if (!target_) return;
        restart();
        // The tolerance can end a run slightly early, which would leave a tiny negative rest.
        elapsed_ = std::max(0.0, elapsed_ - runLength);
    }
    inner_->update(elapsed_ / runLength);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

// ----- TargetedAction -----

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return make<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        log("TargetedAction: needs a node and an action");
        return false;
    }
    forced_ = target;
    forced_->retain();
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

TargetedAction::~TargetedAction() {
    // Both pointers are null after a refused init.
    if (inner_) inner_->release();
    if (forced_) forced_->release();
}

void TargetedAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // target_ stays the node this action was started on and only marks it as running; the inner
    // action works on forced_.
    inner_->startWithTarget(forced_);
}

void TargetedAction::update(double t) {
    if (target_) inner_->update(t);
}

void TargetedAction::stop() {
    // The inner action has no entry of its own in the manager, so removing forced_'s actions does
    // not reach it; it has to be stopped here.
    if (inner_->getTarget()) inner_->stop();
    IntervalAction::stop();
}

}  // namespace eng
