/*
 * Plays the whole application with random but repeatable input and reports the first thing that
 * breaks. A seed picks the saved game, the frame size, the start time and the steps; the driver
 * launches the game, then for each step draws or replays it, executes it and checks the result.
 * The checks compare the wallet with what the game logged, read the save file back and, when the
 * screen has stood still too long, try what a player could do before calling it a soft lock. Steps
 * have a text form that can be parsed back, so a failing run can be replayed. Shrinking relies on
 * this determinism: it replays ever shorter step lists from the same seed and keeps those that
 * fail in the same way.
 */
#include "soak/input_soak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/LifeSystem.h"
#include "app/SettingsKeys.h"
#include "board/GameKernel.h"
#include "engine/application.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/ui_page_view.h"
#include "engine/widget.h"
#include "host/autoplayer.h"
#include "host/launch.h"
#include "host/runner.h"
#include "hub/HubKeys.h"
#include "hub/LevelScene.h"
#include "hub/RewardingGuard.h"
#include "hub/hub_test.h"
#include "jni/stand_ins.h"

namespace soak {

namespace {

// The lowest int cannot be confused with the results 0 and 1 that the driver uses for a failed and
// a paid video.
constexpr int kHostHoldsTheAnswer = std::numeric_limits<int>::min();  // the stand-in's "no callback"
// How the host answers a video request (a VideoMode step's value).
constexpr int kVideoFails = 0;
constexpr int kVideoAtOnce = 1;
constexpr int kVideoHeld = 2;
constexpr int kVideoTwice = 3;  // at once, and the request may be answered again later
// The modes run from 0 to 3, so drawing below this count gives a valid mode.
constexpr int kVideoModes = 4;
constexpr int kToolKinds = 6;   // the in-level tools and the pre-level boosters
constexpr double kBootSeconds = 30.0;          // the loading scene reaches the title well within this
constexpr double kSweepStepSeconds = 1.2;      // what a tap opens shows within this
constexpr double kSweepDragSeconds = 0.3;
constexpr int kMaxSweepPages = 6;  // more than the hub has
// Bounds the time one page of the liveness check can take: 64 actions of 1.2 s each come to about
// 77 s of game time, drags aside.
constexpr std::size_t kMaxSweepActions = 64;
// It is both the least time run after an unasked answer and the gap required since the last paying
// one, so that a late grant is not blamed on the wrong answer.
constexpr double kUnaskedAnswerSeconds = 2.5;  // a paying answer grants within this
constexpr std::size_t kTailEntries = 30;
// A grant's event and the wallet's change may be a reward show apart.
constexpr double kGrantWindowSeconds = 6.0;
// Half the length, so a swipe covers 520 points in total.
constexpr float kSwipeHalfLength = 260.0f;     // points, past any page view's turn threshold
constexpr float kMinTargetSide = 2.0f;         // points; a smaller widget is not a finger's target
constexpr int kSecondsPerDay = 86400;
// Runs start at times of day and days of the month spread by their seed.
constexpr int64_t kStartSpreadSeconds = 7919;
// Wraps the spread start times into thirty days. Seed 400 gives 400 * 7919 = 3167600, which modulo
// 2592000 leaves 575600 s, or 6 days 15:53:20 after the test epoch.
constexpr int64_t kStartSpanSeconds = 30 * kSecondsPerDay;

// frameFor moves to the next size after each full round of the saves, so the order here decides
// which seeds get which size.
const eng::Size kFrames[] = {{720, 1280}, {1080, 2400}, {1536, 2048}};

// One line of saved game per level, with coins; the stored settings say whether the player has
// seen the hub's first-time steps already.
const std::vector<Save> kSaves = {
    {"new install", nullptr, 5, false},
    {"level 1", R"({"maxlevel":1,"money":300})", 5, false},
    {"level 10", R"({"maxlevel":10,"money":1200,"boxoflevel":2,"tool1":2,"tool2":1})", 3, true},
    {"level 30", R"({"maxlevel":30,"money":3000,"lobo":12,"lifelist":"12","tool1":3,"tool2":2,"tool3":1,)"
                 R"("outtool1":2,"outtool2":1,"outtool3":1})",
     2, false},
    {"level 60", R"({"maxlevel":60,"money":600,"maxstar":45,"boxoflevel":5,"boxofstar":2,"completelevel":10,)"
                 R"("usetoolnum":5,"watchvideo":8,"tool1":1,"tool2":1,"tool3":1})",
     4, true},
    {"level 200", R"({"maxlevel":200,"money":9000,"hardlevel":20,"ranklevel":6,"maxstar":520,"lobo":40,)"
                  R"("intimacy":30,"lifelist":"1","tool1":5,"tool2":5,"tool3":5,"outtool1":3,"outtool2":3,"outtool3":3})",
     1, false},
};

// These words are the first word of a step's text and must match those parseSteps accepts, or a
// printed run cannot be replayed.
const char* kindWord(StepKind kind) {
    switch (kind) {
        case StepKind::Tap: return "tap";
        case StepKind::Drag: return "drag";
        case StepKind::Back: return "back";
        case StepKind::Away: return "away";
        case StepKind::Wait: return "wait";
        case StepKind::Clock: return "clock";
        case StepKind::VideoMode: return "videomode";
        case StepKind::Video: return "video";
        case StepKind::HasVideo: return "hasvideo";
        case StepKind::Ad: return "ad";
        case StepKind::Restart: return "restart";
    }
    // Reached for a value outside the enum. The switch has no default, which lets a compiler warn
    // when a new kind is left out.
    return "?";
}

// Hundredths, as every drawn time is: written without trailing zeros.
std::string hundredths(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The loop above stops at the point, so 1.20 gives "1.2", 3.00 gives "3" and 100.00 keeps its
    // whole zeros as "100".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s.empty() ? "0" : s;
}

// Rounds to the nearest whole number, which loses nothing for step points because they are drawn
// or rounded to whole points beforehand.
std::string whole(float v) { return std::to_string(static_cast<long>(std::lround(v))); }

// A name that fits one word of the step text.
std::string wordOf(std::string name) {
    // Blanks end a word and a semicolon ends a step when the text is parsed, so a name holding
    // either would break the replay.
    for (char& c : name)
        if (c == ' ' || c == ';' || c == '\t' || c == '\n') c = '_';
    return name;
}

// Fails at the end of the text as well as on something that is not a number, which is how
// parseSteps notices a missing value.
bool readNumber(std::istringstream& in, double& out) { return static_cast<bool>(in >> out); }

// A number generator whose draws do not depend on the standard library's distributions.
class Draw {
public:
    // The standard fixes the output sequence of mt19937 for a seed, so the same seed draws the
    // same steps on any platform.
    explicit Draw(unsigned seed) : engine_(seed) {}
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
    // Both ends are included: between(1, 12) is 1 + below(12), which gives 1 to 12.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // Draws a whole number of hundredths, so the two decimals in the step text hold the full
    // value. For 0.5 to 4 it draws 50 to 400 and divides by 100.
    double hundredthsBetween(double lo, double hi) {
        return between(static_cast<int>(std::lround(lo * 100)), static_cast<int>(std::lround(hi * 100))) / 100.0;
    }

private:
    std::mt19937 engine_;
};

// A place to tap and the name it gets in the step text. Replaying uses the point; the name is
// there for the reader.
struct Target {
    eng::Vec2 point;
    std::string name;
};

// What the player owns at one moment. When known is false no game was loaded, the numbers mean
// nothing and comparisons must be skipped.
struct Wallet {
    int coins = 0;
    int lives = 0;
    int spareLives = 0;
    int tools[kToolKinds] = {};
    int intimacy = 0;
    bool known = false;
};

// What one step made the game say: host calls and log lines.
struct StepEvents {
    std::vector<std::string> calls;
    std::vector<std::string> lines;

    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // that does not scan the whole call.
    bool hasCallStarting(const std::string& prefix) const {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

// "name(a,b,c)" split at its commas.
std::vector<std::string> callArguments(const std::string& call) {
    // Gives an empty list for text that is not a call. Empty brackets give one empty argument,
    // since the loop adds a piece before it looks for the end.
    std::vector<std::string> out;
    const std::size_t open = call.find('(');
    if (open == std::string::npos || call.back() != ')') return out;
    // Leaves out the name, both brackets and nothing else: for "f(a,b)" open is 1 and the size 6,
    // so 3 characters remain.
    std::string inner = call.substr(open + 1, call.size() - open - 2);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inner.find(',', start);
        out.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

int numberOr(const std::string& text, int fallback) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12x" and an empty text give the
    // fallback.
    return end && *end == '\0' && !text.empty() ? static_cast<int>(n) : fallback;
}

// "LifeLayer: lives 4 -> 5" and its kin: from and to.
bool livesLine(const std::string& line, int& from, int& to) {
    // Looks for the middle of the line, so the logging class's name before it may be anything.
    // Both numbers must be read for the line to count.
    const std::size_t at = line.find(": lives ");
    if (at == std::string::npos) return false;
    return std::sscanf(line.c_str() + at, ": lives %d -> %d", &from, &to) == 2;
}

// The player events the reward and shop screens log when they grant (1) or sell (-1) something:
// "UMUserAgent(bonus,daily_ad_get)", "UMUserAgent(bonus,hat3_coin_buy)"; 0 for any other call.
int grantEventSign(const std::string& call) {
    static const std::string kPrefix = "UMUserAgent(bonus,";
    if (call.rfind(kPrefix, 0) != 0 || call.back() != ')') return 0;
    // Cuts the prefix and the closing bracket, leaving a name such as "daily_ad_get".
    const std::string name = call.substr(kPrefix.size(), call.size() - kPrefix.size() - 1);
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    // Purchases are tested first, so a name that starts with prop_buy_ counts as a sale whatever
    // it ends with.
    if (endsWith("_buy") || name.rfind("prop_buy_", 0) == 0) return -1;
    for (const char* tail : {"_get", "_open", "_claim", "_finish"})
        if (endsWith(tail)) return 1;
    return 0;
}

// Holds one run from launch to report. It is used once: go() starts from freshly initialised
// counters, and findings end the run.
class Driver {
public:
    // The report gets its seed, save and frame here, so even a run that fails to launch says which
    // setup it had.
    explicit Driver(const RunOptions& options) : options_(options), draw_(options.seed) {
        report_.seed = options.seed;
        report_.save = saveFor(options.seed).name;
        report_.frame = frameFor(options.seed);
    }

    // Runs the steps until one leaves a finding. Later checks would judge a game that is already
    // in a wrong state.
    RunReport go() {
        // The old scenes, host state, clock and random stream are reset before the files are
        // written and the application starts, so that nothing carries over between runs in one
        // process.
        eng::Director::instance().reset();
        test::resetHost();
        // Nothing from an earlier run in this process: the clock, the random stream, the files.
        eng::Clock::setManual(test::kTestEpoch + static_cast<int64_t>(options_.seed) * kStartSpreadSeconds % kStartSpanSeconds);
        eng::Random::clearScript();
        // The engine's stream starts alike for every seed. Runs differ through the save, the
        // frame, the start time and the steps.
        eng::Random::seed(1);
        prepareFiles();
        if (!launch()) {
            addFinding("launch", "the application did not start");
            return finish();
        }
        // A replay sets its own length, and the requested number of steps is then ignored.
        const std::size_t total = options_.replay ? options_.replay->size() : static_cast<std::size_t>(options_.steps);
        for (std::size_t i = 0; i < total && report_.findings.empty(); ++i) {
            if (options_.beforeStep) options_.beforeStep(i);
            const Step step = options_.replay ? (*options_.replay)[i] : drawStep();
            // Recorded before it is executed, so the step that causes a finding is in the report
            // and the finding's step number, the size of this list, counts from 1.
            report_.steps.push_back(step);
            execute(step);
            check(step);
        }
        // A shortened replay may stop right after the step that froze the screen, before enough
        // time has passed to notice.
        if (options_.settle && report_.findings.empty()) {
            // Long enough for the liveness check to look at the screen the steps left.
            Step rest;
            rest.kind = StepKind::Wait;
            // One second more than the limit, so checkLiveness finds the still time long enough
            // even if the screen changed just before the rest.
            rest.seconds = kLivenessSeconds + 1;
            report_.steps.push_back(rest);
            execute(rest);
            check(rest);
        }
        return finish();
    }

private:

    // Must run before the launch, which reads these files. It empties the writable folder and then
    // puts the chosen save in place.
    void prepareFiles() {
        const Save& save = saveFor(options_.seed);
        const std::filesystem::path folder = eng::FileUtils::getWritablePath();
        std::error_code ec;
        // With an error code a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            std::filesystem::remove_all(entry.path(), ec);
        // A new install has no data text, so the game finds no save file and takes its first-start
        // path.
        if (save.dataFile) {
            std::ofstream(folder / DataManager::kFileName) << save.dataFile << "\n";
            settings::set(settings::kIsOneComeOn1Level, false);
        }
        // Lives are kept in the settings and not in the save text, so they are set for the new
        // install too.
        settings::set(settings::kLife, save.lives);
        if (save.passedFirstTimeSteps) hubtest::passFirstTimeSteps();
        eng::SettingsStore::instance().flush();
    }

    // Used for the launch and for a restart, so the frame size stays the same through the run.
    host::LaunchOptions launchOptions() const {
        host::LaunchOptions o;
        o.frame = report_.frame;
        return o;
    }

    bool launch() {
        if (!host::launchApplication(test::testEnv(), launchOptions())) return false;
        bootToAScreen();
        return true;
    }

    // Steps until the loading scene has handed over to the title or a level.
    void bootToAScreen() {
        // The loop ends early once a screen other than the loading scene is up, and otherwise
        // after this many frames.
        const int frames = host::framesCovering(kBootSeconds);
        for (int f = 0; f < frames; ++f) {
            frame();
            if (eng::Scene* s = eng::Director::instance().getRunningScene(); s && !screenKind(s).empty() &&
                                                                            screenKind(s) != "LoadingScene")
                break;
        }
        // Takes the starting point for the later checks. Draining the events too keeps what the
        // boot said from being counted as the first step's doing.
        wallet_ = readWallet();
        lastSignature_ = signature();
        lastChange_ = gameSeconds_;
        collectEvents();
    }

    // One frame; the manual wall clock moves a second for each second of game time, as a
    // phone's would.
    void frame() {
        eng::Director& d = eng::Director::instance();
        // Read before the step, so a frame counts as game time if the director was running when it
        // began. A paused game adds nothing.
        const bool moving = d.isAnimating();
        d.step(1);
        if (!moving) return;
        // Falls back to 60 frames a second when no interval is set, so time cannot stand still.
        const double dt = d.getAnimationInterval() > 0 ? d.getAnimationInterval() : 1.0 / 60;
        gameSeconds_ += dt;
        clockCarry_ += dt;
        if (clockCarry_ >= 1.0) {
            // The clock moves in whole seconds and the fraction is carried over. At 60 frames a
            // second it moves about once in 60 frames, and no time is lost to rounding.
            const auto s = static_cast<int64_t>(clockCarry_);
            moveClock(s);
            clockCarry_ -= static_cast<double>(s);
        }
    }

    // The driver's clock advances go through here, from frames, absences and clock jumps alike,
    // because the check on regenerated lives needs to know how much wall-clock time has passed.
    void moveClock(int64_t seconds) {
        eng::Clock::advance(seconds);
        refillSeconds_ += seconds;
    }

    void passTime(double seconds) {
        // Zero or negative seconds run no frame at all.
        const int frames = seconds <= 0 ? 0 : host::framesCovering(seconds);
        for (int f = 0; f < frames; ++f) frame();
    }

    static std::string screenKind(eng::Scene* scene) {
        // Takes the first child that is more than a plain container or picture, since a scene may
        // put a background in front of its main layer.
        for (eng::Node* child : scene->getChildren())
            if (std::string kind = child->kindName(); kind != "Node" && kind != "Layer" && kind != "Sprite") return kind;
        // With plain children alone the first one's kind is used. An empty text means the scene
        // has no children yet.
        return scene->getChildren().empty() ? "" : scene->getChildren().front()->kindName();
    }

    // Collects in draw order, so a widget later in the list lies above the earlier ones. targets()
    // depends on this to tell what covers what.
    static std::vector<eng::Widget*> liveWidgets() {
        std::vector<eng::Widget*> out;
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return out;
        scene->visitInDrawOrder([&](eng::Node* n) {
            auto* w = dynamic_cast<eng::Widget*>(n);
            if (w && w->isTouchEnabled() && w->isEnabled() && w->isRunning() && w->isVisibleInTree()) out.push_back(w);
        });
        return out;
    }

    // The widgets a finger reaches: inside the frame, and not under a swallowing widget drawn above.
    std::vector<Target> targets() const {
        const std::vector<eng::Widget*> widgets = liveWidgets();
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        std::vector<Target> out;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const eng::Rect box = widgets[i]->getWorldBoundingBox();
            // Cut to the visible area before the middle is taken, so a widget half outside is
            // tapped on the part that shows: one from -100 to 60 becomes 0 to 60 and is tapped at
            // 30.
            const float x0 = std::max(box.minX(), 0.0f), x1 = std::min(box.maxX(), visible.width);
            const float y0 = std::max(box.minY(), 0.0f), y1 = std::min(box.maxY(), visible.height);
            // A widget wholly outside gives a negative side here and is skipped as well.
            if (x1 - x0 < kMinTargetSide || y1 - y0 < kMinTargetSide) continue;
            const eng::Vec2 point{std::round(0.5f * (x0 + x1)), std::round(0.5f * (y0 + y1))};
            // The rounded middle may miss a widget whose touch area differs from its bounding box.
            if (!widgets[i]->hitTest(point)) continue;
            bool covered = false;
            // Looks at the widgets drawn later. One that does not swallow touches lets the tap
            // through and covers nothing.
            for (std::size_t j = i + 1; j < widgets.size() && !covered; ++j)
                covered = widgets[j]->isSwallowTouches() && widgets[j]->hitTest(point);
            if (covered) continue;
            std::string name = widgets[i]->getName();
            out.push_back({point, wordOf(name.empty() ? widgets[i]->kindName() : name)});
        }
        return out;
    }

    // What a player's action shows: the screen, the widgets that take touches, the board's moves
    // and score. Animation alone does not change it, and neither does a page turn: a hub whose
    // pages turn but whose buttons all do nothing is stuck.
    std::string signature() {
        // Two equal signatures mean the player's last action had no visible effect. checkLiveness
        // and the sweep compare them as plain text.
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return "";
        std::string s = screenKind(scene);
        for (eng::Node* child : scene->getChildren()) s += std::string("|") + child->kindName() + ":" + child->getName();
        for (eng::Widget* w : liveWidgets()) s += std::string(";") + w->kindName() + ":" + w->getName();
        // A swap may leave the same widgets on screen, so the moves and the score are what shows
        // that the board responded.
        if (board_.present()) s += "#" + std::to_string(board_.movesLeft()) + "/" + std::to_string(board_.score());
        return s;
    }

    // Picks the kind of the next step by weight. The choice depends on the game's state, so a
    // drawn run repeats only if the game itself behaves the same.
    Step drawStep() {
        Step s;
        const bool board = board_.present();
        const bool heldVideo = !heldVideos_.empty() || !answeredOnce_.empty();
        const int roll = draw_.below(1000);
        int edge = 0;
        // Moves the edge up by the width and tests the roll against it, so the calls must stay in
        // one chain. A roll of 600 is below 340 + 110 + 170 = 620 with a board and drags; without
        // one the edges are 500 and then 610, and it waits.
        auto band = [&](int width) { edge += width; return roll < edge; };
        if (band(340)) {
            const std::vector<Target> found = targets();
            if (!found.empty()) {
                const Target& t = found[static_cast<std::size_t>(draw_.below(static_cast<int>(found.size())))];
                s.kind = StepKind::Tap;
                s.at = t.point;
                s.name = t.name;
            } else {
                s = randomTap();
            }
        } else if (band(110)) {
            s = randomTap();
        } else if (band(board ? 170 : 50)) {
            // One drag in five on a board screen is a plain swipe, which need not start or end on
            // a cell.
            s = board && draw_.chance(80) ? boardDrag() : swipe();
        } else if (band(110)) {
            s.kind = StepKind::Wait;
            s.seconds = draw_.chance(85) ? draw_.hundredthsBetween(0.5, 4) : draw_.hundredthsBetween(4, 12);
        } else if (band(60)) {
            s.kind = StepKind::Back;
        } else if (band(30)) {
            s.kind = StepKind::Away;
            const int kind = draw_.below(100);
            // Short breaks in 60 of 100 cases, ten minutes to an hour in 25, and from just under
            // one day to two days in the rest, to reach the rules that depend on the date.
            s.seconds = kind < 60 ? draw_.between(2, 120) : kind < 85 ? draw_.between(600, 3600) : draw_.between(kSecondsPerDay - 600, 2 * kSecondsPerDay);
        } else if (band(30)) {
            s.kind = StepKind::Clock;
            const int kind = draw_.below(100);
            if (kind < 50) {
                s.seconds = draw_.between(1, 600);
            } else if (kind < 80) {
                const eng::LocalTime t = eng::Clock::localNow();
                // At 23:00:00 this is 82800, so 3600 s remain and the jump lands 1 to 30 s into
                // the next day.
                const int intoDay = t.hour * 3600 + t.minute * 60 + t.second;
                s.seconds = kSecondsPerDay - intoDay + draw_.between(1, 30);  // just past midnight
            } else {
                s.seconds = draw_.between(kSecondsPerDay, 3 * kSecondsPerDay);
            }
        } else if (band(40)) {
            s.kind = StepKind::VideoMode;
            s.value = draw_.below(kVideoModes);
        } else if (band(heldVideo ? 150 : 12)) {
            s.kind = StepKind::Video;
            if (!heldVideos_.empty() && draw_.chance(85)) {
                s.extra = heldVideos_.front();
                // Four of five held requests are paid and the others fail.
                s.value = draw_.chance(80) ? 1 : 0;
            } else if (!answeredOnce_.empty() && draw_.chance(85)) {
                s.extra = answeredOnce_.front();  // its second answer
                s.value = 1;
            } else {
                // An answer nobody asked for: a placement seen before, or any.
                s.extra = !seenPlacements_.empty() && draw_.chance(70)
                              ? seenPlacements_[static_cast<std::size_t>(draw_.below(static_cast<int>(seenPlacements_.size())))]
                              : draw_.below(12);
                s.value = 1;
            }
        } else if (band(25)) {
            s.kind = StepKind::HasVideo;
            s.value = draw_.chance(70) ? 1 : 0;
        } else if (band(10)) {
            s.kind = StepKind::Ad;
        } else if (band(4)) {
            s.kind = StepKind::Restart;
        } else {
            // Takes the rolls left above the last edge.
            s = randomTap();
        }
        s.after = drawAfter();
        return s;
    }

    double drawAfter() {
        const int kind = draw_.below(100);
        // Whole frames turned into hundredths of a second: 5 frames are 8.33 hundredths, written
        // as 0.08. Such short gaps let the next step arrive while the game is still animating.
        if (kind < 55) return std::round(draw_.between(1, 12) * 100.0 / 60.0) / 100.0;  // a few frames
        if (kind < 90) return draw_.hundredthsBetween(0.2, 1.0);
        return draw_.hundredthsBetween(1.0, 3.0);
    }

    // Taps anywhere, on a widget or not. It sets no name, because it does not know what lies
    // there.
    Step randomTap() {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        Step s;
        s.kind = StepKind::Tap;
        // A braced list is evaluated from left to right, so x is drawn before y on each compiler
        // and the seed keeps its meaning.
        s.at = {static_cast<float>(draw_.below(static_cast<int>(visible.width))),
                static_cast<float>(draw_.below(static_cast<int>(visible.height)))};
        return s;
    }

    Step boardDrag() {
        Step s;
        s.kind = StepKind::Drag;
        s.seconds = draw_.hundredthsBetween(0.1, 0.3);
        const std::vector<movefinder::CellSwap> swaps = board_.findSwaps();
        GameKernel* kernel = host::GameBoardProbe::runningKernel();
        // Most drags are swaps the board accepts. The others try a random cell, which also covers
        // swaps that should be refused.
        if (!swaps.empty() && (draw_.chance(60) || !kernel)) {
            const movefinder::CellSwap& swap = swaps[static_cast<std::size_t>(draw_.below(static_cast<int>(swaps.size())))];
            s.at = rounded(board_.cellPoint(swap.col, swap.row));
            s.to = rounded(board_.cellPoint(swap.toCol, swap.toRow));
            return s;
        }
        // Without a usable board there is no cell to aim at, so a swipe takes the drag's place.
        if (!kernel || kernel->cols < 1 || kernel->rows < 1) return swipe();
        const int col = draw_.below(kernel->cols), row = draw_.below(kernel->rows);
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // The neighbour of an edge cell may lie outside the board: from column 0 a step of -1 aims
        // at column -1, which drags off the side.
        const int* d = kSteps[draw_.below(4)];
        s.at = rounded(board_.cellPoint(col, row));
        s.to = rounded(board_.cellPoint(col + d[0], row + d[1]));
        return s;
    }

    Step swipe() {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        Step s;
        s.kind = StepKind::Drag;
        s.seconds = draw_.hundredthsBetween(0.1, 0.5);
        // Keeps the height 200 points away from the top and bottom. The middle column is fixed, so
        // a sideways swipe on a width of 720 runs between 100 and 620.
        const float cx = std::round(visible.width / 2), cy = static_cast<float>(draw_.between(200, static_cast<int>(visible.height) - 200));
        const float dir = draw_.chance(50) ? 1.0f : -1.0f;
        // Three of four swipes go sideways, the way pages turn, and the rest go up or down.
        if (draw_.chance(75)) {
            s.at = {cx - dir * kSwipeHalfLength, cy};
            s.to = {cx + dir * kSwipeHalfLength, cy};
        } else {
            s.at = {cx, cy - dir * kSwipeHalfLength};
            s.to = {cx, cy + dir * kSwipeHalfLength};
        }
        return s;
    }

    // The step text holds whole points, so a drag must use the same ones for its replay to touch
    // the same places.
    static eng::Vec2 rounded(const eng::Vec2& p) { return {std::round(p.x), std::round(p.y)}; }

    // Does the step's action and then lets its after time pass. It judges nothing itself; the
    // caller collects the events and checks them afterwards.
    void execute(const Step& s) {
        eng::EventDispatcher& input = eng::Director::instance().getEventDispatcher();
        switch (s.kind) {
            case StepKind::Tap:
                // Press and release come with no frame between them, the shortest tap possible.
                input.touchBegan(s.at);
                input.touchEnded(s.at);
                break;
            case StepKind::Drag:
                // The drag runs its frames through frame(), so game time and the wall clock go on
                // during the gesture.
                host::dragAlong(defaultInput_, [this] { frame(); }, s.at, s.to, s.seconds);
                break;
            case StepKind::Back: input.keyReleased(eng::kKeyBack); break;
            case StepKind::Away:
                if (eng::Application* app = eng::Application::getInstance()) {
                    // The clock jumps between the two calls, so the game finds the whole absence
                    // when it returns. No frame runs meanwhile, and game time does not count it.
                    app->didEnterBackground();
                    moveClock(static_cast<int64_t>(s.seconds));
                    app->willEnterForeground();
                }
                break;
            case StepKind::Wait: passTime(s.seconds); break;
            // Moves the wall clock under a running game, without the background and foreground
            // calls that an absence brings.
            case StepKind::Clock: moveClock(static_cast<int64_t>(s.seconds)); break;
            case StepKind::VideoMode:
                videoMode_ = s.value;
                // The host knows three answers. Paying at once and paying twice look the same to
                // it; the second payment is a later Video step of the driver.
                test::setHostVideoResult(s.value == kVideoFails ? 0 : s.value == kVideoHeld ? kHostHoldsTheAnswer : 1);
                break;
            case StepKind::Video: {
                // The host's answer names no placement (its extra is unused): it answers the open
                // request, the newest one asked, whatever it carries.
                const auto held = heldVideos_.empty() ? heldVideos_.end() : std::prev(heldVideos_.end());
                // Decided before the list is cleared below, because checkWallet needs to know
                // whether this answer had a request.
                unasked_ = held == heldVideos_.end();
                // The second answer for this placement is being given now, so it is no longer
                // owed.
                answeredOnce_.erase(std::remove(answeredOnce_.begin(), answeredOnce_.end(), s.extra), answeredOnce_.end());
                // A grant this soon after a paying answer to a request may still be that answer's.
                judgeUnasked_ = unasked_ && gameSeconds_ - lastAskedAnswer_ >= kUnaskedAnswerSeconds;
                if (!unasked_) {
                    if (s.value == 1) lastAskedAnswer_ = gameSeconds_;
                    // A newer request replaced the older ones: the answer leaves none open.
                    answeredVideos_[*held] = s.value;
                    // Forgetting the older requests makes a later answer count as unasked, and one
                    // that pays then becomes a finding.
                    heldVideos_.clear();
                }
                test::fireSdkCallback("video", s.value, s.extra, false);
                break;
            }
            case StepKind::HasVideo: test::setHostAnswer("hasVideo", s.value != 0); break;
            case StepKind::Ad: test::fireSdkCallback("ad", 0, 0, false); break;
            case StepKind::Restart:
                host::restartApplication(test::testEnv(), launchOptions());
                heldVideos_.clear();  // the requests ended with the process
                answeredOnce_.clear();
                // Takes a new wallet and signature from the restarted game, so the sudden change
                // of screen is not judged.
                bootToAScreen();
                // Tells the next wallet check not to compare across the restart.
                restarted_ = true;
                break;
        }
        // An unasked answer gets at least 2.5 s, so that a wrong grant shows up within this step,
        // where it is looked for.
        passTime(s.kind == StepKind::Video && unasked_ ? std::max(s.after, kUnaskedAnswerSeconds) : s.after);
    }

    // The events are drained once and handed on, as a second drain would find nothing. The
    // liveness check comes last, since it may execute steps of its own.
    void check(const Step& step) {
        const StepEvents events = collectEvents();
        checkWallet(step, events);
        checkSaveFile();
        if (options_.trace) {
            std::string said;
            for (const std::string& c : events.calls) said += " [" + c.substr(0, 80) + "]";
            for (const std::string& l : events.lines) said += " {" + l.substr(0, 80) + "}";
            eng::Scene* scene = eng::Director::instance().getRunningScene();
            std::printf("%zu %s | %s | coins %d lives %d of %d |%s\n", report_.steps.size(), formatStep(step).c_str(),
                        scene ? screenKind(scene).c_str() : "-", wallet_.coins, wallet_.lives,
                        settings::get(settings::kMaxLife), said.c_str());
        }
        // A finding ends the run, and the sweep would change the screen it was made on.
        if (!report_.findings.empty()) return;
        checkLiveness();
        // Both flags describe one step and must not reach the next one's checks.
        unasked_ = false;
        restarted_ = false;
    }

    // Drains the host calls and log lines since the last call and keeps the book of video requests
    // up to date. It must run once after each executed step.
    StepEvents collectEvents() {
        StepEvents e;
        e.calls = test::drainHostCalls();
        e.lines = eng::Log::lines();
        eng::Log::clear();
        for (const std::string& c : e.calls) {
            remember("host " + c);
            if (c.rfind("showVideo(", 0) == 0) {
                const std::vector<std::string> args = callArguments(c);
                // The first argument is the placement, and 0 is used if it cannot be read.
                const int placement = args.empty() ? 0 : numberOr(args[0], 0);
                if (std::find(seenPlacements_.begin(), seenPlacements_.end(), placement) == seenPlacements_.end())
                    seenPlacements_.push_back(placement);
                // The mode changes at the start of a step and events are drained at its end, so
                // videoMode_ is the mode these requests met. One paid at once counts as a paying
                // answer from now on.
                if (videoMode_ == kVideoAtOnce || videoMode_ == kVideoTwice) lastAskedAnswer_ = gameSeconds_;
                if (videoMode_ == kVideoHeld) heldVideos_.push_back(placement);
                else answeredVideos_[placement] = videoMode_ == kVideoFails ? 0 : 1;
                // The first answer has been given, and this entry lets drawStep send the second
                // one.
                if (videoMode_ == kVideoTwice) answeredOnce_.push_back(placement);
            }
        }
        for (const std::string& l : e.lines) remember(l);
        return e;
    }

    void remember(const std::string& entry) {
        tail_.push_back(entry);
        // Keeps the newest 30 entries for the report, dropping the oldest.
        if (tail_.size() > kTailEntries) tail_.pop_front();
    }

    // The loading scene and an empty scene are left out, because the player's data may not be
    // ready there.
    static bool gameLoaded() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        return scene && !scene->getChildren().empty() && screenKind(scene) != "LoadingScene";
    }

    static Wallet readWallet() {
        Wallet w;
        // Returns a wallet marked unknown, and checkWallet then makes no comparison.
        if (!gameLoaded()) return w;
        DataManager* data = DataManager::getInstance();
        w.coins = data->getMoney();
        w.lives = settings::get(settings::kLife);
        w.spareLives = data->getMaxLife();
        for (int i = 0; i < kToolKinds; ++i) w.tools[i] = data->getTool(i);
        w.intimacy = data->getMaxIntimacy();
        w.known = true;
        return w;
    }

    // Compares the wallet before and after one step with what the game said about it. A change
    // needs a logged amount, a recent grant or purchase of the same direction or, for lives,
    // enough time for the regeneration.
    void checkWallet(const Step& step, const StepEvents& events) {
        const Wallet now = readWallet();
        const Wallet before = wallet_;
        // Stored before any return, so the next step is compared with this one and a change is
        // reported once.
        wallet_ = now;
        if (!now.known) return;
        if (now.coins < 0) addFinding("coins", "the coins are " + std::to_string(now.coins));
        if (now.lives < 0) addFinding("lives", "the lives are " + std::to_string(now.lives));
        // A life granted or bought beyond the maximum is lost at the regeneration's next tick.
        const int maxLives = settings::get(settings::kMaxLife);
        for (const std::string& line : events.lines) {
            int from = 0, to = 0;
            if (line.rfind("LifeLayer: lives", 0) == 0 && livesLine(line, from, to) && (from == to || to > maxLives))
                addFinding("lives", "lives granted with " + std::to_string(from) + " of " + std::to_string(maxLives) +
                                        " already: \"" + line + "\"");
        }
        // With no earlier wallet, or one from before a restart, there is no change to judge. The
        // checks above need the present values alone.
        if (!before.known || restarted_) return;

        int earned = 0, spent = 0;
        for (const std::string& c : events.calls) {
            if (c.rfind("FirebaselogEvent(earn_virtual_currency,coin,", 0) == 0) {
                const std::vector<std::string> a = callArguments(c);
                // The amount is the third argument of an earn event and the fourth of a spend
                // event.
                earned += a.size() > 2 ? numberOr(a[2], 0) : 0;
            } else if (c.rfind("FirebaselogEvent(spend_virtual_currency,", 0) == 0) {
                const std::vector<std::string> a = callArguments(c);
                spent += a.size() > 3 ? numberOr(a[3], 0) : 0;
            }
            if (const int sign = grantEventSign(c); sign != 0) recentGrants_.push_back({gameSeconds_, sign});
        }
        // The pet's level reward logs nothing; the intimacy that reached the level marks it.
        if (now.intimacy > before.intimacy) recentGrants_.push_back({gameSeconds_, 1});
        // Entries are added in order of game time, so the outdated ones are at the front.
        while (!recentGrants_.empty() && gameSeconds_ - recentGrants_.front().first > kGrantWindowSeconds)
            recentGrants_.pop_front();
        const int coinChange = now.coins - before.coins;
        // Going from 300 to 350 is accepted with 50 earned and none spent. Failing that, a recent
        // grant event explains a gain of any size and a purchase event a loss of any size.
        if (coinChange != 0 && coinChange != earned - spent && !grantLogged(coinChange > 0 ? 1 : -1))
            addFinding("coins", "the coins went " + std::to_string(before.coins) + " -> " + std::to_string(now.coins) +
                                    " with " + std::to_string(earned) + " earned, " + std::to_string(spent) +
                                    " spent and no other grant or purchase in the log");

        int logged = 0;
        for (const std::string& line : events.lines) {
            int from = 0, to = 0;
            if (livesLine(line, from, to)) logged += to - from;
        }
        // Leaving a level costs a life that no lives line mentions. With no lives before the step
        // there was none to take.
        if (events.hasCallStarting("UMUserAgent(bonus,game_exit)") && before.lives > 0) logged -= 1;
        // If the spare lives fall from 3 to 2 while the lives rise from 4 to 5, the one moved life
        // explains the gain.
        logged += std::max(0, before.spareLives - now.spareLives);  // moved out of the life case
        const int lifeChange = now.lives - before.lives;
        // The regeneration gives a life per interval of wall-clock time below the maximum; the
        // first may have been under way already.
        const int unlogged = lifeChange - logged;
        // Two unexplained lives need at least one full interval of counted time, and one needs
        // none, since its interval may have begun before the count.
        const bool refill = unlogged > 0 && now.lives <= maxLives &&
                            refillSeconds_ >= static_cast<int64_t>(unlogged - 1) * LifeSystem::kLifeInterval;
        if (refill) refillSeconds_ = 0;
        // At the maximum no life is on its way, so the waiting time starts again from zero.
        if (now.lives >= maxLives) refillSeconds_ = 0;
        if (lifeChange != logged && !refill && !grantLogged(lifeChange > logged ? 1 : -1))
            addFinding("lives", "the lives went " + std::to_string(before.lives) + " -> " + std::to_string(now.lives) +
                                    " with " + std::to_string(logged) + " in the log");

        // Looks for payment after an answer no request was waiting for. It is skipped when a
        // paying answer came less than 2.5 s earlier, as the grant might belong to that one.
        if (step.kind == StepKind::Video && unasked_ && judgeUnasked_ && step.value == 1) {
            // Lives count only when a screen logged them: the regeneration may give one meanwhile.
            bool paid = coinChange > 0 || logged > 0 || events.hasCallStarting("dataPointVideo(video_watch");
            for (const std::string& c : events.calls) paid = paid || grantEventSign(c) > 0;
            for (int i = 0; i < kToolKinds; ++i) paid = paid || now.tools[i] > before.tools[i];
            if (paid) {
                // The record of earlier answers serves the wording alone: it tells a request never
                // made from one already paid or failed.
                const auto answered = answeredVideos_.find(step.extra);
                std::string why = answered == answeredVideos_.end() ? "no request for it was open"
                                  : answered->second == 1 ? "its request had been paid already"
                                                          : "its request had failed already";
                if (!heldVideos_.empty()) why += " (a request for placement " + std::to_string(heldVideos_.front()) + " was)";
                addFinding("video answer", "an answer for placement " + std::to_string(step.extra) + " paid, though " + why);
            }
        }
    }

    bool grantLogged(int sign) const {
        // A match does not use the entry up, so one event can explain several changes within its
        // six seconds.
        return std::any_of(recentGrants_.begin(), recentGrants_.end(), [sign](const auto& g) { return g.second == sign; });
    }

    // Reads the file from disk after each step, independently of what the game holds in memory.
    void checkSaveFile() {
        const std::filesystem::path file = std::filesystem::path(eng::FileUtils::getWritablePath()) / DataManager::kFileName;
        std::ifstream in(file, std::ios::binary);
        if (!in) return;  // nothing saved yet
        std::stringstream text;
        text << in.rdbuf();
        // Parsing without exceptions gives a discarded value on broken text. That is no object, so
        // the test below catches broken text and JSON of another type alike.
        const nlohmann::json saved = nlohmann::json::parse(text.str(), nullptr, false);
        if (!saved.is_object()) {
            addFinding("save file", "\"data.dat\" does not load: " + text.str().substr(0, 200));
            return;
        }
        // A save without a money entry is accepted, and a value that is not an integer is not
        // judged.
        if (const auto money = saved.find("money"); money != saved.end() && money->is_number_integer() &&
                                                    money->get<long long>() < 0)
            addFinding("save file", "\"data.dat\" holds " + money->dump() + " coins");
    }

    // Measures how long the signature has stayed the same in game time, so absences and clock
    // jumps do not count as a frozen screen.
    void checkLiveness() {
        const std::string now = signature();
        if (now != lastSignature_) {
            lastSignature_ = now;
            lastChange_ = gameSeconds_;
            return;
        }
        if (gameSeconds_ - lastChange_ < kLivenessSeconds) return;
        sweep();
    }

    // The page shown by each page view that takes touches.
    static std::string pagesShown() {
        // Joins the page numbers, as in "0,2,", so that comparing the text before and after a
        // swipe shows whether a page turned.
        std::string s;
        for (eng::Widget* w : liveWidgets())
            if (auto* pages = dynamic_cast<eng::ui::PageView*>(w)) s += std::to_string(pages->getCurrentPageIndex()) + ",";
        return s;
    }

    // What the player can try on this page: each widget a finger reaches, the back key, a swap.
    std::vector<Step> actionsHere() {
        // The list is built in full before its first action is tried. The sweep stops at the first
        // change of the signature, so the later points still fit the screen.
        std::vector<Step> actions;
        for (const Target& t : targets()) {
            Step tap;
            tap.kind = StepKind::Tap;
            tap.at = t.point;
            tap.name = t.name;
            actions.push_back(tap);
        }
        Step back;
        back.kind = StepKind::Back;
        actions.push_back(back);
        if (board_.present()) {
            if (const std::vector<movefinder::CellSwap> swaps = board_.findSwaps(); !swaps.empty()) {
                Step drag;
                drag.kind = StepKind::Drag;
                drag.seconds = kSweepDragSeconds;
                drag.at = rounded(board_.cellPoint(swaps[0].col, swaps[0].row));
                drag.to = rounded(board_.cellPoint(swaps[0].toCol, swaps[0].toRow));
                actions.push_back(drag);
            }
        }
        // Keeps the first actions in the order they were added, which puts the widgets before the
        // back key and the swap.
        if (actions.size() > kMaxSweepActions) actions.resize(kMaxSweepActions);
        return actions;
    }

    // With dir 1 the finger goes from right to left, and with -1 from left to right.
    Step pageSwipe(float dir) const {
        const eng::Size visible = eng::Director::instance().getVisibleSize();
        const eng::Vec2 centre = rounded({visible.width / 2, visible.height / 2});
        Step drag;
        drag.kind = StepKind::Drag;
        drag.seconds = kSweepDragSeconds;
        drag.at = {centre.x + dir * kSwipeHalfLength, centre.y};
        drag.to = {centre.x - dir * kSwipeHalfLength, centre.y};
        return drag;
    }

    // Does one action of the liveness check; true when the screen changed (a finding ends it too).
    bool tryAction(Step action, const std::string& base, std::string& tried) {
        // Replaces the action's own pause with one long enough for a popup or a new screen to
        // appear.
        action.after = kSweepStepSeconds;
        execute(action);
        const StepEvents events = collectEvents();
        // Actions of the sweep can earn and spend like ordinary steps, so they face the same
        // checks and keep wallet_ up to date.
        checkWallet(action, events);
        checkSaveFile();
        if (!report_.findings.empty()) {
            // The sweep's actions are not added to the report's steps, so the text names the one
            // that led to the finding.
            report_.findings.back().detail += " (on the liveness check's " + formatStep(action) + ")";
            return true;
        }
        const std::string now = signature();
        if (options_.trace)
            std::printf("  liveness check: %s%s\n", formatStep(action).c_str(), now != base ? ", the screen changed" : "");
        tried += (tried.empty() ? "" : "; ") + formatStep(action);
        // Compared with the signature from the start of the sweep, so a screen that flickers and
        // returns within the pause counts as unchanged.
        if (now == base) return false;
        lastSignature_ = now;
        lastChange_ = gameSeconds_;
        return true;
    }

    // Tries each thing the player can do, one at a time, until the screen changes: everything on
    // this page, then on each page a swipe turns to.
    void sweep() {
        // Returns quietly as soon as something works. The soft lock is reported after both
        // directions have been tried without a change.
        report_.sweeps += 1;
        const std::string base = lastSignature_;
        std::string tried;
        for (float dir : {1.0f, -1.0f}) {
            for (int page = 0; page < kMaxSweepPages; ++page) {
                for (const Step& action : actionsHere())
                    if (tryAction(action, base, tried)) return;
                // Taken just before the swipe, because an action tried on this page may itself
                // have turned it.
                const std::string shown = pagesShown();
                if (tryAction(pageSwipe(dir), base, tried)) return;
                // The last page has been reached, or nothing here turns. The other direction then
                // starts from this page and works its way back.
                if (pagesShown() == shown) break;  // no page further this way
            }
        }
        lastChange_ = gameSeconds_;
        addFinding("soft lock", "nothing the player can do changed the screen for " +
                                    hundredths(kLivenessSeconds) + " s (" + guardState() + "); tried: " + tried);
    }

    // The hub's guards, which a stuck screen most often has left up.
    static std::string guardState() {
        // Describes what may be blocking touches, for the text of a soft lock finding. It changes
        // nothing.
        std::string s = std::string("LevelScene::rewarding ") + (LevelScene::rewarding ? "set" : "clear") +
                        ", guard holds " + std::to_string(guard::heldCount());
        // The hub may not exist, for instance during a level, and its blocker may not have been
        // made.
        if (LevelScene* hub = LevelScene::myLevelScene; hub && hub->getTouchBlocker())
            s += std::string(", hub touch blocker ") + (hub->getTouchBlocker()->isTouchEnabled() ? "up" : "down");
        return s;
    }

    void addFinding(const std::string& what, const std::string& detail) {
        // The scene dump and the log tail belong to the first finding of the run, and later ones
        // do not overwrite them.
        if (report_.findings.empty()) {
            if (eng::Scene* scene = eng::Director::instance().getRunningScene()) report_.dump = eng::dumpTree(scene);
            for (const std::string& entry : tail_) report_.logTail += "  " + entry + "\n";
        }
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        // The step number is the count of recorded steps, so a failed launch reports 0.
        report_.findings.push_back({what, detail, report_.steps.size(), scene ? screenKind(scene) : ""});
    }

    // Ends the application on the failure path too. The scene dump was already taken in
    // addFinding, while the scene was still running.
    RunReport finish() {
        host::endApplication();
        report_.gameSeconds = gameSeconds_;
        return report_;
    }

    RunOptions options_;
    // Feeds the drawing of steps alone, so a replay takes nothing from it.
    Draw draw_;
    RunReport report_;
    host::GameBoardProbe board_;
    host::InputSink defaultInput_;
    // The wallet as the last check or boot left it, the "before" of the next comparison.
    Wallet wallet_;
    std::string lastSignature_;
    // In game time, like gameSeconds_. A change of signature sets it, and so does a boot.
    double lastChange_ = 0;
    double gameSeconds_ = 0;
    // The part of a second that the wall clock still owes to game time; frame() keeps it below 1.
    double clockCarry_ = 0;
    int64_t refillSeconds_ = 0;  // wall-clock time since the last life the regeneration gave
    bool restarted_ = false;
    bool unasked_ = false;       // the video step answered no open request
    bool judgeUnasked_ = false;  // and no asked answer's grant may still be on its way
    // Starts 2.5 s before the run, so an unasked answer at game time 0 can be judged: 0 - (-2.5)
    // reaches the limit.
    double lastAskedAnswer_ = -kUnaskedAnswerSeconds;
    int videoMode_ = kVideoAtOnce;
    // Placements of the open requests, oldest first. The answer goes to the last one, and then the
    // list is emptied.
    std::vector<int> heldVideos_;
    std::deque<std::pair<double, int>> recentGrants_;  // game time and sign of the grant and purchase events
    std::vector<int> answeredOnce_;  // answered at once by a host that will answer them again
    // Holds each placement once, so that a drawn unasked answer can name one the game really uses.
    std::vector<int> seenPlacements_;
    std::map<int, int> answeredVideos_;  // placement: the result its request was answered with
    std::deque<std::string> tail_;
};

}  // namespace

// Writes the kind, its own values, the pause after it and the name, in the order parseSteps reads
// them. A tap looks like "tap 360 640 0.08 play" and a wait of 2.5 s like "wait 2.5 0.3".
std::string formatStep(const Step& s) {
    std::string out = kindWord(s.kind);
    switch (s.kind) {
        case StepKind::Tap: out += " " + whole(s.at.x) + " " + whole(s.at.y); break;
        case StepKind::Drag:
            out += " " + whole(s.at.x) + " " + whole(s.at.y) + " " + whole(s.to.x) + " " + whole(s.to.y) + " " +
                   hundredths(s.seconds);
            break;
        case StepKind::Away:
        case StepKind::Wait:
        case StepKind::Clock: out += " " + hundredths(s.seconds); break;
        case StepKind::VideoMode:
        case StepKind::HasVideo: out += " " + std::to_string(s.value); break;
        case StepKind::Video: out += " " + std::to_string(s.value) + " " + std::to_string(s.extra); break;
        case StepKind::Back:
        case StepKind::Ad:
        case StepKind::Restart: break;
    }
    out += " " + hundredths(s.after);
    // The name goes last because it is optional; anywhere else a missing one would shift the
    // numbers.
    if (!s.name.empty()) out += " " + s.name;
    return out;
}

std::string formatSteps(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps) out += (out.empty() ? "" : "; ") + formatStep(s);
    return out;
}

// Reverses formatSteps. A single bad step makes the whole text invalid, since a replay with a gap
// would be a different run.
std::optional<std::vector<Step>> parseSteps(std::string_view text) {
    std::vector<Step> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(';', start);
        // The last step needs no semicolon after it.
        if (end == std::string_view::npos) end = text.size();
        std::istringstream in{std::string(text.substr(start, end - start))};
        start = end + 1;
        std::string word;
        // Blank pieces are skipped, so a trailing or doubled semicolon does no harm, and an empty
        // text gives an empty list.
        if (!(in >> word)) continue;
        Step s;
        double a = 0, b = 0, c = 0, d = 0;
        bool ok = true;
        if (word == "tap") {
            s.kind = StepKind::Tap;
            ok = readNumber(in, a) && readNumber(in, b);
            s.at = {static_cast<float>(a), static_cast<float>(b)};
        } else if (word == "drag") {
            s.kind = StepKind::Drag;
            ok = readNumber(in, a) && readNumber(in, b) && readNumber(in, c) && readNumber(in, d) && readNumber(in, s.seconds);
            s.at = {static_cast<float>(a), static_cast<float>(b)};
            s.to = {static_cast<float>(c), static_cast<float>(d)};
        } else if (word == "away" || word == "wait" || word == "clock") {
            s.kind = word == "away" ? StepKind::Away : word == "wait" ? StepKind::Wait : StepKind::Clock;
            ok = readNumber(in, s.seconds);
        } else if (word == "videomode" || word == "hasvideo") {
            s.kind = word == "videomode" ? StepKind::VideoMode : StepKind::HasVideo;
            ok = static_cast<bool>(in >> s.value);
        } else if (word == "video") {
            s.kind = StepKind::Video;
            // The result comes first and the placement second, as formatStep writes them.
            ok = static_cast<bool>(in >> s.value >> s.extra);
        } else if (word == "back" || word == "ad" || word == "restart") {
            s.kind = word == "back" ? StepKind::Back : word == "ad" ? StepKind::Ad : StepKind::Restart;
        } else {
            return std::nullopt;
        }
        // The pause is required for each kind. The name read next may be missing, and it then
        // stays empty without making the step fail.
        if (!ok || !readNumber(in, s.after)) return std::nullopt;
        in >> s.name;
        out.push_back(s);
    }
    return out;
}

const std::vector<Save>& saves() { return kSaves; }

// With six saves, seed 7 gives 7 % 6 = 1, the "level 1" save.
const Save& saveFor(unsigned seed) { return kSaves[seed % kSaves.size()]; }

// Seed 7 gives 7 / 6 = 1, the 1080 x 2400 frame. Any 18 seeds in a row therefore meet each save
// with each frame once.
eng::Size frameFor(unsigned seed) { return kFrames[(seed / kSaves.size()) % std::size(kFrames)]; }

// The steps are printed in the form parseSteps takes, so a run can be repeated from its seed and
// this line. The log and the scene are added on request, and for a failed run.
std::string RunReport::text(bool withDump) const {
    std::string out = "input soak: seed " + std::to_string(seed) + ", save \"" + save + "\", frame " + whole(frame.width) +
                      "x" + whole(frame.height) + ", " + std::to_string(steps.size()) + " steps, " +
                      hundredths(gameSeconds) + " s of game time\n";
    for (const Finding& f : findings)
        out += "  " + f.what + " on " + (f.screen.empty() ? "no screen" : f.screen) + " after step " +
               std::to_string(f.step) + ": " + f.detail + "\n";
    out += "  steps: " + formatSteps(steps) + "\n";
    if (withDump && !findings.empty()) out += "  log and host calls:\n" + logTail + "  scene:\n" + dump;
    return out;
}

// The driver lives for this one call, so no counters pass from run to run.
RunReport run(const RunOptions& options) { return Driver(options).go(); }

// Looks for a shorter list of steps that ends in the same kind of finding. Each attempt is a
// complete run from launch on, so the cost grows with the number of attempts.
RunReport shrink(const RunReport& failing) {
    if (failing.clean()) return failing;
    // Compares the kind of the finding and not its text, because details such as amounts and step
    // numbers change as steps are removed.
    const std::string what = failing.findings.front().what;
    RunOptions options;
    // The same seed brings back the save, the frame and the start time that the steps were made
    // for.
    options.seed = failing.seed;
    options.settle = true;
    RunReport best = failing;
    auto stillFails = [&](const std::vector<Step>& steps) {
        options.replay = steps;
        RunReport r = run(options);
        // A run that fails in another way is turned down too, so the search cannot drift to a
        // different problem.
        if (r.clean() || r.findings.front().what != what) return false;
        // Keeps the newest failing report. Its own step list ends where the finding came and may
        // include the added rest.
        best = r;
        return true;
    };
    std::vector<Step> steps = failing.steps;
    // The shortest failing prefix first (a binary search: cheap, and most causes lie early).
    std::size_t lo = 0, hi = steps.size();
    // Here hi is a length taken to fail and lo one that did not. If 3 of 8 steps are enough, 4
    // fails, 2 passes and 3 fails, and the loop ends with hi at 3.
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (stillFails(std::vector<Step>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(mid)))) hi = mid;
        else lo = mid;
    }
    steps.resize(hi);
    // Tries to remove large pieces first and then halves them: 8 steps are tried in pieces of 4, 2
    // and 1.
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2); chunk >= 1; chunk /= 2) {
        for (std::size_t at = 0; at < steps.size();) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), at + chunk)));
            // After a successful removal the position stays, because the following steps have
            // moved into the gap.
            if (stillFails(fewer)) steps = fewer;
            else at += chunk;
        }
        if (chunk == 1) break;
    }
    // This is the failing report passed in, unchanged, if no shorter run reproduced the finding.
    return best;
}

}  // namespace soak
