// Plays an input script against the running application: touches and keys go to the engine's
// event dispatcher, background and foreground to the application hooks, callbacks through the
// Java stand-ins, and time passes frame by frame (in real time, or at once when fast).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "host/autoplayer.h"
#include "host/script.h"

namespace host {

// Where injected input goes; the default forwards to the engine's event dispatcher.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touchBegan(const eng::Vec2& point);
    virtual void touchMoved(const eng::Vec2& point);
    virtual void touchEnded(const eng::Vec2& point);
    virtual void keyReleased(int keyCode);
};

struct RunnerOptions {
    bool fast = false;                 // step frames without waiting for real time
    InputSink* input = nullptr;        // null: the engine's event dispatcher
    // Sends a callback into the library; false when it could not be sent.
    std::function<bool(const CallbackRequest&)> fireCallback;
    std::FILE* out = stdout;           // command echo and tree dumps
    // The host calls recorded since the last drain, oldest first; none: `calls` prints nothing.
    std::function<std::vector<std::string>()> drainHostCalls;
    // Ends the application and starts it again as a new process would; false when it failed.
    std::function<bool()> restart;
    // The running level's board, for `play` and `drag-cells`; null: both are logged and skipped.
    BoardProbe* board = nullptr;
    // Game time `play` waits for input to come back after a move before it reports a soft lock.
    double watchdogSeconds = kWatchdogSeconds;
    // The manual wall clock moves on by one second for each second of game time stepped.
    bool clockFollowsFrames = false;
};

// The node at `path` in the tree under `root`: the first segment is found anywhere below root
// (depth first, in drawing order), each further segment is a direct child of the one before.
eng::Node* findNodeByPath(eng::Node* root, const std::string& path);

class ScriptRunner {
public:
    explicit ScriptRunner(RunnerOptions options);

    // Runs the commands in order; true when the script ended with quit (or a soft lock stopped it).
    bool run(const Script& script);
    // One command; false when it was quit or a soft lock ends the script.
    bool execute(const Command& command);
    // Steps frames of the director's frame interval, pacing them in real time unless fast.
    void stepFrames(int frames);
    // A `play` found input not coming back; the host exits with a failure.
    bool softLocked() const { return softLocked_; }

private:
    InputSink& input();
    // A finger put down and lifted at `at`; refused, with a log line, outside the frame.
    void tapAt(const eng::Vec2& at);
    bool play(const Command& command);
    void dragCells(const Command& command);

    RunnerOptions options_;
    InputSink defaultInput_;
    bool softLocked_ = false;
    double clockCarry_ = 0;  // game time not yet moved onto the manual clock, seconds
};

}  // namespace host
