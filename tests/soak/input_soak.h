// A seeded random-input run of the whole game: the real application launched as the host does,
// on a saved game, driven by a random player (taps on the touchable widgets it can see and on
// random points, board drags, the back key, trips to the background, host video and ad answers
// that come at once, late, twice or fail, clock jumps, waits), with checks after every step:
// - liveness: within kLivenessSeconds of game time something the player can do changes the
//   screen (a page turn alone does not count). When nothing has changed for that long the
//   checker tries each thing the player could do (every touchable widget it sees, the back key,
//   a swap, then the same on each page a swipe reaches) until one does; when none does the run
//   reports a soft lock with the hub's guards and the scene dump;
// - the wallet: coins and lives never go below zero and never change without a grant or a
//   purchase the game logged within a reward show's time (an analytics event or a log line
//   naming it; the pet's level reward logs nothing, so the intimacy that reached the level marks
//   it, and the regeneration gives lives with time), nothing is granted at full lives, and a
//   video answer that answers no open request pays nothing;
// - the save file "data.dat" parses as an object and holds no negative coins.
//
// A run is replayable: the seed fixes the save, the frame, the start time and every step, and
// the steps print as a compact text that a replay plays again, so a failing run becomes a test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace soak {

// Game time within which something the player can do has to change the screen.
inline constexpr double kLivenessSeconds = 10.0;

enum class StepKind {
    Tap,        // at a point; the widget's name is kept for the reader
    Drag,       // from a point to another, one move a frame for `seconds`
    Back,       // the back key
    Away,       // background, `seconds` pass on the wall clock, foreground
    Wait,       // `seconds` of game time
    Clock,      // the wall clock jumps `seconds` ahead, no frame passes
    VideoMode,  // how the host answers the next video requests: 1 at once, 0 fails, 2 holds it, 3 twice
    Video,      // a video answer: result `value`, placement `extra`
    HasVideo,   // whether the host says a video is ready (`value` 0 or 1)
    Ad,         // the host's advert-closed callback
    Restart,    // the process ends and starts again on the same files
};

struct Step {
    StepKind kind = StepKind::Wait;
    eng::Vec2 at;   // tap, drag start
    eng::Vec2 to;   // drag end
    double seconds = 0;  // drag, away, wait, clock
    int value = 0;
    int extra = 0;
    double after = 0;  // game time stepped once the step is done
    std::string name;  // the tapped widget, or empty

    bool operator==(const Step&) const = default;
};

// "tap 360 212 .25 start; drag 100 300 170 300 .1 0; back 0; ..." and back.
std::string formatStep(const Step& step);
std::string formatSteps(const std::vector<Step>& steps);
// Steps as formatSteps writes them; none when a step cannot be read.
std::optional<std::vector<Step>> parseSteps(std::string_view text);

// A saved game the run starts from.
struct Save {
    const char* name;
    const char* dataFile;      // the "data.dat" text, or null for a new install
    int lives;                 // stored lives
    bool passedFirstTimeSteps; // the hub's one-time guides and the day's popups already seen
};
const std::vector<Save>& saves();

struct Finding {
    std::string what;       // "soft lock", "coins", "lives", "save file", "video answer"
    std::string detail;
    std::size_t step = 0;   // steps done when it was found
    std::string screen;     // the running screen's kind then
};

struct RunReport {
    unsigned seed = 0;
    std::string save;
    eng::Size frame;
    std::vector<Step> steps;  // as done, the last one first seen failing
    std::vector<Finding> findings;
    std::string dump;         // the scene tree when the first finding was made
    std::string logTail;      // the last log lines and host calls then
    double gameSeconds = 0;
    int sweeps = 0;           // times the checker tried every action to see the screen change

    bool clean() const { return findings.empty(); }
    // The seed, the save, the frame, the findings, the steps; with the dump and log when asked.
    std::string text(bool withDump) const;
};

struct RunOptions {
    unsigned seed = 1;
    int steps = 400;
    // Plays these steps instead of drawing them (the save and the frame still come from the seed).
    std::optional<std::vector<Step>> replay;
    bool trace = false;  // prints each step, the screen and what the game said
    // After the steps, waits until the liveness check has looked at the screen they left.
    bool settle = false;
    // Called before step i is drawn or played: a test's way to break the game on purpose.
    std::function<void(std::size_t)> beforeStep;
};

// One run on a fresh writable folder; the caller's fixture owns the engine, the VM and the
// folder. The application is ended before it returns.
RunReport run(const RunOptions& options);

// The fewest of a failing run's steps (dropped in halves, then quarters, down to single steps)
// that still fail the same way, each tried as a settled replay on the same seed.
RunReport shrink(const RunReport& failing);

// What a seed picks.
const Save& saveFor(unsigned seed);
eng::Size frameFor(unsigned seed);

}  // namespace soak
