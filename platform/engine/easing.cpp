#include "engine/easing.h"

#include <cmath>
#include <numbers>

#include "engine/log.h"

namespace eng {

namespace easing {

namespace {

// The usual back overshoot: the curve dips about 10 % past its ends.
constexpr double kBackOvershoot = 1.70158;
// The in-out back curve overshoots by the same 10 % on each half.
constexpr double kBackInOutOvershoot = kBackOvershoot * 1.525;
constexpr double kPi = std::numbers::pi;

// x^rate for x >= 0; the game's usual rates (a square, its root) skip the general power. Other
// rates (a fall's ease runs every frame) go by exp2 and log2: a third cheaper than pow, and
// off from it by about 1e-15 at most, far below what a position or an opacity shows.
double power(double x, double rate) {
    if (rate == 2.0) return x * x;
    if (rate == 0.5) return std::sqrt(x);
    if (rate == 1.0) return x;
    return std::exp2(rate * std::log2(x));
}

// |x|^rate with the sign of x, so that power curves stay defined outside 0..1.
double signedPow(double x, double rate) { return x < 0 ? -power(-x, rate) : power(x, rate); }

bool isEnd(double t) { return t == 0.0 || t == 1.0; }

}  // namespace

double in(double t, double rate) { return isEnd(t) ? t : signedPow(t, rate); }

double out(double t, double rate) { return isEnd(t) ? t : signedPow(t, 1.0 / rate); }

double inOut(double t, double rate) {
    if (isEnd(t)) return t;
    t *= 2;
    if (t < 1) return 0.5 * signedPow(t, rate);
    return 1.0 - 0.5 * signedPow(2.0 - t, rate);
}

double backIn(double t) {
    if (isEnd(t)) return t;
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

double backOut(double t) {
    if (isEnd(t)) return t;
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

double backInOut(double t) {
    if (isEnd(t)) return t;
    const double s = kBackInOutOvershoot;
    t *= 2;
    if (t < 1) return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

double elasticOut(double t, double period) {
    if (isEnd(t)) return t;
    double shift = period / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

double elasticInOut(double t, double period) {
    if (isEnd(t)) return t;
    double shift = period / 4;
    t = t * 2 - 1;
    double wave = std::sin((t - shift) * 2 * kPi / period);
    if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * wave;
    return 0.5 * std::pow(2.0, -10 * t) * wave + 1;
}

double sineIn(double t) { return isEnd(t) ? t : 1.0 - std::cos(t * kPi / 2); }

double sineInOut(double t) { return isEnd(t) ? t : -0.5 * (std::cos(kPi * t) - 1); }

}  // namespace easing

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

bool EaseAction::initWithAction(FiniteTimeAction* action) {
    if (!action) {
        log("%s: null action", name());
        return false;
    }
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(double t) {
    if (target_) inner_->update(ease(t));
}

void EaseAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    IntervalAction::stop();
}

bool RatedEase::init(FiniteTimeAction* action, float parameter) {
    if (!(parameter > 0)) {
        log("%s: parameter %f must be above 0", name(), static_cast<double>(parameter));
        return false;
    }
    parameter_ = parameter;
    return initWithAction(action);
}

EaseIn* EaseIn::create(FiniteTimeAction* action, float rate) { return make<EaseIn>(action, rate); }
EaseOut* EaseOut::create(FiniteTimeAction* action, float rate) { return make<EaseOut>(action, rate); }
EaseInOut* EaseInOut::create(FiniteTimeAction* action, float rate) { return make<EaseInOut>(action, rate); }
EaseElasticOut* EaseElasticOut::create(FiniteTimeAction* action, float period) {
    return make<EaseElasticOut>(action, period);
}
EaseElasticInOut* EaseElasticInOut::create(FiniteTimeAction* action, float period) {
    return make<EaseElasticInOut>(action, period);
}
EaseBackIn* EaseBackIn::create(FiniteTimeAction* action) { return make<EaseBackIn>(action); }
EaseBackOut* EaseBackOut::create(FiniteTimeAction* action) { return make<EaseBackOut>(action); }
EaseBackInOut* EaseBackInOut::create(FiniteTimeAction* action) { return make<EaseBackInOut>(action); }
EaseSineIn* EaseSineIn::create(FiniteTimeAction* action) { return make<EaseSineIn>(action); }
EaseSineInOut* EaseSineInOut::create(FiniteTimeAction* action) { return make<EaseSineInOut>(action); }

}  // namespace eng
