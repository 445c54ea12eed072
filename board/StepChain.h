// One action that plays a short chain of steps on its node, one after another on one clock, with
// the values, on the frames, that the engine's sequence of the same steps gives: time left over
// when a step completes flows into the next, instants run once when they are reached, moves add up
// with other moves on the node. A cleared piece, its neighbours' nudges and a falling piece each
// run one of these instead of a tree of four to eleven engine actions: a cascade starts hundreds.
//
// Steps are added before the chain runs (at most kMaxSteps); adding to a running chain, or past
// the limit, is refused with a log line. Any engine action can be one step (`then`).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/action.h"
#include "engine/geometry.h"

namespace board {

class StepChain : public eng::IntervalAction {
public:
    static constexpr std::size_t kMaxSteps = 6;
    // A call step: a plain function of the node and a pointer given with it, so that making one
    // allocates nothing.
    using Call = void (*)(eng::Node* target, void* data);

    static StepChain* create();
    bool init() { return true; }
    ~StepChain() override;

    StepChain* wait(double seconds);
    StepChain* moveBy(double seconds, const eng::Vec2& delta);
    StepChain* scaleTo(double seconds, float scaleX, float scaleY);
    StepChain* fadeTo(double seconds, uint8_t opacity);
    // A fall's straight run: fading in over `fadeSeconds`, scaling to 1 over `fadeSeconds` and
    // moving by `delta` over `seconds`, all together, eased out at `rate`.
    StepChain* fallRun(double seconds, const eng::Vec2& delta, double fadeSeconds, float rate);
    StepChain* then(eng::FiniteTimeAction* action);
    StepChain* call(Call fn, void* data);
    StepChain* removeSelf();
    // The whole chain eased in and out at `rate`, as an ease wrapped round the sequence.
    StepChain* easedInOut(float rate);

    void startWithTarget(eng::Node* target) override;
    void update(double t) override;
    void stop() override;

private:
    enum class Kind : uint8_t { Wait, MoveBy, ScaleTo, FadeTo, FallRun, Then, Call, RemoveSelf };
    struct Step {
        Kind kind = Kind::Wait;
        bool started = false;
        bool finished = false;
        bool fadeDone = false;  // a fall run's fade and scale parts
        bool scaleDone = false;
        bool moveDone = false;
        uint8_t opacity = 0, fromOpacity = 0;
        double start = 0;
        double duration = 0;
        double fadeSeconds = 0;  // a fall run's fade and scale; its move lasts runSeconds
        double runSeconds = 0;
        double rate = 1;
        eng::Vec2 delta, from, previous;
        float scaleX = 1, scaleY = 1, fromScaleX = 1, fromScaleY = 1;
        eng::FiniteTimeAction* action = nullptr;  // retained
        Call fn = nullptr;
        void* data = nullptr;
    };
    Step* add(Kind kind, double seconds);
    void begin(Step& s);
    // One step's progress 0..1 (an instant's: it fires).
    void advance(Step& s, double local);
    void moveStep(eng::Vec2 delta, eng::Vec2& from, eng::Vec2& previous, double local);

    std::array<Step, kMaxSteps> steps_{};
    std::size_t count_ = 0;
    std::size_t firstInterval_ = kMaxSteps, lastInterval_ = kMaxSteps;  // kMaxSteps when there is none
    double easeRate_ = 0;                                              // 0: not eased
};

}  // namespace board
