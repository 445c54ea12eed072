// Easing: tween curves over progress t (0 at the start, 1 at the end) and the actions that wrap
// any finite action, a whole sequence or spawn included, and feed it eased progress.
//
// Back and elastic curves leave 0..1 on the way; the wrapped action sees those values (a move
// overshoots and comes back). Instants inside still run exactly once (see actions.h). Every curve
// gives exactly 0 at t = 0 and exactly 1 at t = 1, so wrapped actions end on their end values.
#pragma once

#include "engine/action.h"

namespace eng {

namespace easing {
// Power curves, safe for t outside 0..1 (eases nest):
// - in: t^rate;
// - out: t^(1/rate), the rate-based ease-out that 2D engines conventionally give, and the one the
//   game's eased-out moves were tuned against (at rate 2 a swap is 71 % of the way at half time).
//   It is not the mirror of `in` (1 - (1 - t)^rate, 75 % at half time);
// - inOut: (2t)^rate / 2 on the first half, mirrored on the second.
double in(double t, double rate);
double out(double t, double rate);
double inOut(double t, double rate);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
// period: the length of one wobble, as a fraction of the whole ease.
double elasticOut(double t, double period);
double elasticInOut(double t, double period);
double sineIn(double t);
double sineInOut(double t);
}  // namespace easing

inline constexpr float kDefaultElasticPeriod = 0.3f;

// The shared wrapper: duration and target are the inner action's, progress is eased.
class EaseAction : public IntervalAction {
public:
    ~EaseAction() override;
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(FiniteTimeAction* action);
    virtual double ease(double t) const = 0;
    // The class name, for log lines.
    virtual const char* name() const = 0;
    FiniteTimeAction* inner_ = nullptr;
};

// Base of the eases with a rate (power) or period parameter.
class RatedEase : public EaseAction {
public:
    bool init(FiniteTimeAction* action, float parameter);

protected:
    double parameter_ = 1.0;
};

class EaseIn : public RatedEase {
public:
    static EaseIn* create(FiniteTimeAction* action, float rate);

protected:
    const char* name() const override { return "EaseIn"; }
    double ease(double t) const override { return easing::in(t, parameter_); }
};

class EaseOut : public RatedEase {
public:
    static EaseOut* create(FiniteTimeAction* action, float rate);

protected:
    const char* name() const override { return "EaseOut"; }
    double ease(double t) const override { return easing::out(t, parameter_); }
};

class EaseInOut : public RatedEase {
public:
    static EaseInOut* create(FiniteTimeAction* action, float rate);

protected:
    const char* name() const override { return "EaseInOut"; }
    double ease(double t) const override { return easing::inOut(t, parameter_); }
};

class EaseElasticOut : public RatedEase {
public:
    static EaseElasticOut* create(FiniteTimeAction* action, float period = kDefaultElasticPeriod);

protected:
    const char* name() const override { return "EaseElasticOut"; }
    double ease(double t) const override { return easing::elasticOut(t, parameter_); }
};

class EaseElasticInOut : public RatedEase {
public:
    static EaseElasticInOut* create(FiniteTimeAction* action, float period = kDefaultElasticPeriod);

protected:
    const char* name() const override { return "EaseElasticInOut"; }
    double ease(double t) const override { return easing::elasticInOut(t, parameter_); }
};

// Base of the eases without a parameter.
class PlainEase : public EaseAction {
public:
    bool init(FiniteTimeAction* action) { return initWithAction(action); }
};

class EaseBackIn : public PlainEase {
public:
    static EaseBackIn* create(FiniteTimeAction* action);

protected:
    const char* name() const override { return "EaseBackIn"; }
    double ease(double t) const override { return easing::backIn(t); }
};

class EaseBackOut : public PlainEase {
public:
    static EaseBackOut* create(FiniteTimeAction* action);

protected:
    const char* name() const override { return "EaseBackOut"; }
    double ease(double t) const override { return easing::backOut(t); }
};

class EaseBackInOut : public PlainEase {
public:
    static EaseBackInOut* create(FiniteTimeAction* action);

protected:
    const char* name() const override { return "EaseBackInOut"; }
    double ease(double t) const override { return easing::backInOut(t); }
};

class EaseSineIn : public PlainEase {
public:
    static EaseSineIn* create(FiniteTimeAction* action);

protected:
    const char* name() const override { return "EaseSineIn"; }
    double ease(double t) const override { return easing::sineIn(t); }
};

class EaseSineInOut : public PlainEase {
public:
    static EaseSineInOut* create(FiniteTimeAction* action);

protected:
    const char* name() const override { return "EaseSineInOut"; }
    double ease(double t) const override { return easing::sineInOut(t); }
};

}  // namespace eng
