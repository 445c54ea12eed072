/*
 * Plays a small fixed array of steps on one clock. The builder calls go through add(), which
 * starts each step where the one before ends and lengthens the whole action. On each frame
 * update() turns progress into seconds and walks the array: begin() records the node's values when
 * a step is first reached, and advance() applies the step. A set target_ closes the chain to new
 * steps, and finding it null after a step tells update() that the step ended the chain.
 */
#include "board/StepChain.h"

#include <algorithm>
#include <cmath>

#include "engine/easing.h"
#include "engine/log.h"
#include "engine/node.h"

namespace board {

namespace {

// Steps this short fire once instead of being interpolated, which also keeps update() from
// dividing by a length of about zero.
bool instantLength(double seconds) { return seconds <= eng::kTimeEpsilon; }

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

// From 255 to 0 with t at 1.1 the rounded value is -26, held at 0; casting a negative double
// straight to uint8_t would be undefined.
uint8_t fade(uint8_t from, uint8_t to, double t) {
    // Eases may overshoot: keep the value a valid opacity.
    return static_cast<uint8_t>(std::clamp(std::round(from + (to - from) * t), 0.0, 255.0));
}

}  // namespace

StepChain* StepChain::create() { return eng::make<StepChain>(); }

StepChain::StepChain() = default;

// Only a Then step owns a reference. The kind is tested before the action is read because that
// pointer shares its memory with the other kinds' values, and slots from count_ on were never
// filled.
StepChain::~StepChain() {
    for (std::size_t i = 0; i < count_; ++i)
        if (steps_[i].kind == Kind::Then) steps_[i].action->release();
}

// Returns null when the step is refused, so callers fill in values only for a step that was taken.
StepChain::Step* StepChain::add(Kind kind, double seconds) {
    if (target_ || count_ == kMaxSteps) {
        eng::log("StepChain: a step added %s, ignored", target_ ? "while running" : "past the limit");
        return nullptr;
    }
    const std::size_t i = count_++;
    Step& s = steps_[i];
    s.kind = kind;
    s.started = s.finished = false;
    // The duration so far is the end of the previous step: after a wait of 0.2, a move of 0.3
    // starts at 0.2 and the chain becomes 0.5 long.
    s.start = getDuration();
    s.duration = seconds < 0 ? 0 : seconds;
    // Remembers the first and last steps that take time; update() lets these two run below 0 and
    // past 1 when an ease overshoots.
    if (!instantLength(s.duration)) {
        if (firstInterval_ == kMaxSteps) firstInterval_ = static_cast<uint8_t>(i);
        lastInterval_ = static_cast<uint8_t>(i);
    }
    initWithDuration(s.start + s.duration);
    return &s;
}

StepChain* StepChain::wait(double seconds) {
    add(Kind::Wait, seconds);
    return this;
}

StepChain* StepChain::moveBy(double seconds, const eng::Vec2& delta) {
    if (Step* s = add(Kind::MoveBy, seconds)) s->move.delta = delta;
    return this;
}

StepChain* StepChain::scaleTo(double seconds, float scaleX, float scaleY) {
    if (Step* s = add(Kind::ScaleTo, seconds)) {
        s->scale.x = scaleX;
        s->scale.y = scaleY;
    }
    return this;
}

StepChain* StepChain::fadeTo(double seconds, uint8_t opacity) {
    if (Step* s = add(Kind::FadeTo, seconds)) s->opacity = opacity;
    return this;
}

// Only one is possible because its lengths and rate are kept in the chain, not in the step.
StepChain* StepChain::fallRun(double seconds, const eng::Vec2& delta, double fadeSeconds, float rate) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (steps_[i].kind != Kind::FallRun) continue;
        eng::log("StepChain: a second fall run, ignored");
        return this;
    }
    const double run = seconds < 0 ? 0 : seconds;
    const double fadeLength = fadeSeconds < 0 ? 0 : fadeSeconds;
    // The step lasts as long as its longer part: a fade of 0.1 with a move of 0.4 gives 0.4.
    if (Step* s = add(Kind::FallRun, std::max(std::max(0.0, fadeLength), std::max(fadeLength, run)))) {
        s->move.delta = delta;
        fallMove_ = run;
        fallFade_ = fadeLength;
        fallRate_ = rate;
    }
    return this;
}

StepChain* StepChain::then(eng::FiniteTimeAction* action) {
    if (!action) {
        eng::log("StepChain: a null step, ignored");
        return this;
    }
    // The length is read once, here. The action is retained only after the step is accepted, to
    // match the release in the destructor.
    if (Step* s = add(Kind::Then, action->getDuration())) {
        s->action = action;
        action->retain();
    }
    return this;
}

// fn must not be null: advance() calls it without a test.
StepChain* StepChain::call(Call fn, void* data) {
    if (Step* s = add(Kind::Call, 0)) {
        s->call.fn = fn;
        s->call.data = data;
    }
    return this;
}

StepChain* StepChain::removeSelf() {
    add(Kind::RemoveSelf, 0);
    return this;
}

StepChain* StepChain::easedInOut(float rate) {
    // A rate of zero or less is ignored and leaves the chain as it was.
    if (rate > 0) easeRate_ = rate;
    return this;
}

void StepChain::startWithTarget(eng::Node* target) {
    IntervalAction::startWithTarget(target);
    // Clearing the flags lets the same chain run again, with begin() recording fresh starting
    // values.
    for (std::size_t i = 0; i < count_; ++i) steps_[i].started = steps_[i].finished = false;
}

// Runs once per step and only when the step is reached, so a scale or move starts from what
// earlier steps left behind, not from the node's state at the start of the chain.
void StepChain::begin(Step& s) {
    if (s.started) return;
    s.started = true;
    switch (s.kind) {
        case Kind::MoveBy:
            s.move.from = s.move.previous = target_->getPosition();
            break;
        case Kind::ScaleTo:
            s.scale.fromX = target_->getScaleX();
            s.scale.fromY = target_->getScaleY();
            break;
        case Kind::FadeTo:
            s.fromOpacity = target_->getOpacity();
            break;
        case Kind::FallRun:
            s.fadeDone = s.scaleDone = s.moveDone = false;
            s.fromOpacity = target_->getOpacity();
            s.move.fromScaleX = target_->getScaleX();
            s.move.fromScaleY = target_->getScaleY();
            s.move.from = s.move.previous = target_->getPosition();
            break;
        case Kind::Then:
            s.action->startWithTarget(target_);
            break;
        default:
            break;
    }
}

void StepChain::moveStep(eng::Vec2 delta, eng::Vec2& from, eng::Vec2& previous, double local) {
    // Another mover's change since the last frame is kept; this step's offset goes on top.
    from += target_->getPosition() - previous;
    target_->setPosition(from + delta * static_cast<float>(local));
    // Reads the position back from the node, so the next frame's difference holds only what others
    // moved. If this was (10, 0) and the node is now at (13, 0), from shifts by 3.
    previous = target_->getPosition();
}

void StepChain::advance(Step& s, double local) {
    switch (s.kind) {
        case Kind::Wait:
            break;
        case Kind::MoveBy:
            moveStep(s.move.delta, s.move.from, s.move.previous, local);
            break;
        case Kind::ScaleTo:
            // The end value is set directly, so no rounding from the interpolation remains.
            if (local == 1.0) target_->setScale(s.scale.x, s.scale.y);
            else target_->setScale(lerp(s.scale.fromX, s.scale.x, local), lerp(s.scale.fromY, s.scale.y, local));
            break;
        case Kind::FadeTo:
            target_->setOpacity(fade(s.fromOpacity, s.opacity, local));
            break;
        case Kind::FallRun: {
            // The ease covers the step as a whole and the parts then share its seconds. With a
            // fade of 0.1 and a move of 0.4, at 0.2 the fade is complete and the move is half
            // done.
            const double now = eng::easing::out(local, fallRate_) * s.duration;
            // Each part's own progress, as parts run together: a shorter part holds its end.
            auto part = [&](double d) {
                if (instantLength(d) || std::abs(now - d) <= eng::kTimeEpsilon) return 1.0;
                // A shorter part stops at 1.0, while the longest may go past it with an overshoot.
                if (d < s.duration - eng::kTimeEpsilon) return std::min(now / d, 1.0);
                return now / d;
            };
            const double fadeAt = part(fallFade_);
            // Once the end value has been written the opacity is left alone, so something else may
            // change it while the move goes on.
            if (!(s.fadeDone && fadeAt >= 1.0)) {
                s.fadeDone = fadeAt >= 1.0;
                target_->setOpacity(fade(s.fromOpacity, 255, fadeAt));
            }
            if (!(s.scaleDone && fadeAt >= 1.0)) {
                s.scaleDone = fadeAt >= 1.0;
                if (fadeAt == 1.0) target_->setScale(1.0f, 1.0f);
                else target_->setScale(lerp(s.move.fromScaleX, 1.0f, fadeAt), lerp(s.move.fromScaleY, 1.0f, fadeAt));
            }
            const double moveAt = part(fallMove_);
            if (!(s.moveDone && moveAt >= 1.0)) {
                s.moveDone = moveAt >= 1.0;
                moveStep(s.move.delta, s.move.from, s.move.previous, moveAt);
            }
            break;
        }
        case Kind::Then:
            s.action->update(local);
            break;
        case Kind::Call:
            s.call.fn(target_, s.call.data);
            break;
        case Kind::RemoveSelf:
            target_->removeFromParent(true);
            break;
    }
}

void StepChain::update(double t) {
    if (!target_) return;
    const double now = (easeRate_ > 0 ? eng::easing::inOut(t, easeRate_) : t) * getDuration();
    // The first wait must still be marked as started, since quietFor() lets only a started wait
    // sleep.
    if (Step& first = steps_[0]; count_ > 0 && first.kind == Kind::Wait && now + eng::kTimeEpsilon < first.duration) {
        // Still in a first wait: nothing to show, only the clock moves.
        first.started = true;
        first.finished = false;
        return;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        Step& s = steps_[i];
        const double end = s.start + s.duration;
        if (instantLength(s.duration)) {
            // Instants at the start count as reached even when an ease begins below zero.
            if (std::max(now, 0.0) + eng::kTimeEpsilon < s.start) break;
            if (!s.finished) {
                s.finished = true;
                begin(s);
                advance(s, 1.0);
                if (!target_) return;  // the step stopped this chain
            }
            continue;
        }
        // Start times never decrease, so nothing after this step is due either. The first timed
        // step is exempt, because an ease below zero has to pull it backwards.
        if (now + eng::kTimeEpsilon < s.start && i != firstInterval_) break;
        const bool passed = now + eng::kTimeEpsilon >= end;
        // A step that is over gets its end value once, and the loop goes on in the same frame.
        // With a move over 0 to 0.2 and a scale over 0.2 to 0.5, a frame at 0.3 ends the move and
        // starts the scale at a third.
        if (passed && i != lastInterval_) {
            if (!s.finished) {
                s.finished = true;
                begin(s);
                advance(s, 1.0);
                if (!target_) return;
            }
            continue;
        }
        // The current step; the last one also takes an overshoot past the end.
        begin(s);
        if (s.kind == Kind::Wait && !passed) {
            s.finished = false;
            break;
        }
        // Close to the end, progress becomes exactly 1.0, which the direct end values in advance()
        // depend on.
        const double local = std::abs(now - end) <= eng::kTimeEpsilon ? 1.0 : (now - s.start) / s.duration;
        s.finished = local >= 1.0;
        advance(s, local);
        if (!target_) return;
        // When the last timed step is over, the loop continues so that instants behind it fire in
        // this frame.
        if (!passed) break;
    }
}

// Zero means the chain needs its frames. The first unfinished step decides: a started wait ending
// at 0.5 with 0.1 elapsed gives 0.4 less the margin. Eased chains return zero because their clock
// does not follow elapsed time evenly.
double StepChain::quietFor() const {
    if (!target_ || firstTick_ || easeRate_ > 0) return 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Step& s = steps_[i];
        if (s.finished) continue;
        if (s.kind != Kind::Wait || !s.started || instantLength(s.duration)) return 0;
        return std::max(0.0, s.start + s.duration - elapsed_ - eng::kQuietMargin);
    }
    return 0;
}

// Inner actions are driven from here, so any that were started and still have a target are stopped
// along with the chain.
void StepChain::stop() {
    for (std::size_t i = 0; i < count_; ++i) {
        Step& s = steps_[i];
        if (s.kind == Kind::Then && s.started && s.action->getTarget()) s.action->stop();
    }
    IntervalAction::stop();
}

}  // namespace board
