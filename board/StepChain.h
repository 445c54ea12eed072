// One action that plays a short chain of steps on its node, one after another on one clock, with
// the values, on the frames, that the engine's sequence of the same steps gives: time left over
// when a step completes flows into the next, instants run once when they are reached, moves add up
// with other moves on the node. A cleared piece, its neighbours' nudges and a falling piece each
// run one of these instead of a tree of four to eleven engine actions: a cascade starts hundreds.
//
// Steps are added before the chain runs (at most kMaxSteps); adding to a running chain, or past
// the limit, is refused with a log line, as is a second fall run. Any engine action can be one
// step (`then`).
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
    // Defined apart so that making one (`new StepChain()`) does not first clear all its steps.
    StepChain();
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
    // In a wait the chain sleeps in the action manager until the wait is nearly over, as an
    // engine sequence does.
    double quietFor() const override;

private:
    enum class Kind : uint8_t { Wait, MoveBy, ScaleTo, FadeTo, FallRun, Then, Call, RemoveSelf };
    // Left uninitialised until added: making a chain clears nothing it does not use.
    struct Step {
        Step() {}  // leaves every field for add() to set
        Kind kind;
        bool started;
        bool finished;
        bool fadeDone;  // a fall run's parts
        bool scaleDone;
        bool moveDone;
        uint8_t opacity, fromOpacity;
        double start;
        double duration;
        union {
            struct {
                eng::Vec2 delta, from, previous;
                float fromScaleX, fromScaleY;  // a fall run's
            } move;
            struct {
                float x, y, fromX, fromY;
            } scale;
            struct {
                Call fn;
                void* data;
            } call;
            eng::FiniteTimeAction* action;  // retained
        };
    };
    Step* add(Kind kind, double seconds);
    void begin(Step& s);
    // One step's progress 0..1 (an instant's: it fires).
    void advance(Step& s, double local);
    void moveStep(eng::Vec2 delta, eng::Vec2& from, eng::Vec2& previous, double local);

    // What every frame reads comes first, next to the first step.
    uint8_t count_ = 0;
    uint8_t firstInterval_ = kMaxSteps, lastInterval_ = kMaxSteps;  // kMaxSteps when there is none
    double easeRate_ = 0;                                          // 0: not eased
    std::array<Step, kMaxSteps> steps_;
    // The fall run's: its fade and scale last fallFade_, its move fallMove_, eased at fallRate_.
    double fallFade_ = 0, fallMove_ = 0, fallRate_ = 1;
};

}  // namespace board
