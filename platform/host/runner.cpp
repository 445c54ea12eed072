/*
 * Carries out a parsed script one command at a time. Most of the work is in execute, which
 * switches on the command's kind and steps the engine, sends touches or keys through the input
 * sink, or calls a hook from the options. Drags and automatic play receive stepFrames as a
 * callback, so the frames they ask for get the same clock and pacing rules as a plain wait. A
 * command that cannot be done is logged and the script goes on. It stops early when execute
 * returns false, which happens on quit and on a soft lock.
 */
#include "host/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "engine/application.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"

namespace host {

namespace {

// Compares a child before that child's own descendants, and searches its whole subtree before the
// next sibling. If A holds an X and a later sibling is also called X, the one inside A is
// returned. The starting node itself is not compared, so a root's own name does not match.
eng::Node* findAnywhere(eng::Node* node, const std::string& name) {
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findAnywhere(child, name)) return found;
    }
    return nullptr;
}

// The attribute lets the compiler check the arguments against the format; 2 and 3 are the
// one-based positions of the format and of the first variable argument.
void say(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void say(std::FILE* out, const char* format, ...) {
    // A null stream silences the echo, so callers need not test it first.
    if (!out) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    // Flushed on every call, so the echo is complete up to the last command even if the process
    // dies in the next one.
    std::fflush(out);
}

}  // namespace

void InputSink::touchBegan(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchBegan(p); }
void InputSink::touchMoved(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchMoved(p); }
void InputSink::touchEnded(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchEnded(p); }
void InputSink::keyReleased(int key) { eng::Director::instance().getEventDispatcher().keyReleased(key); }

// For "menu/play" the first pass finds "menu" anywhere below root and sets start to 5; the second
// takes "play" as a direct child and sets start to 10, past the size of 9, which ends the loop.
// There is no backtracking: if the first "menu" found has no "play" child the result is null, even
// when another "menu" has one.
eng::Node* findNodeByPath(eng::Node* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    std::size_t start = 0;
    eng::Node* node = nullptr;
    // The test includes equality so that a trailing slash is noticed: "menu/" leaves start at 5,
    // the size, and the empty segment read there makes the path invalid.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(start, slash - start);
        if (segment.empty()) return nullptr;
        // The node is null only for the first segment, because a failed lookup returns at once.
        node = node ? node->getChildByName(segment) : findAnywhere(root, segment);
        if (!node) return nullptr;
        start = slash + 1;
    }
    return node;
}

ScriptRunner::ScriptRunner(RunnerOptions options) : options_(std::move(options)) {}

// The sink from the options is held as a plain pointer, so it must outlive the runner.
InputSink& ScriptRunner::input() { return options_.input ? *options_.input : defaultInput_; }

void ScriptRunner::tapAt(const eng::Vec2& at) {
    // A finger cannot touch what lies off the screen: a test must not pass on such a button.
    const eng::Size frame = eng::Director::instance().getVisibleSize();
    // The edges count as inside: a tap at x equal to the frame width is still sent.
    if (at.x < 0 || at.y < 0 || at.x > frame.width || at.y > frame.height) {
        eng::log("host: tap at (%.1f, %.1f) refused: outside the frame of %.0fx%.0f points", at.x, at.y, frame.width,
                 frame.height);
        return;
    }
    // No frame is stepped between the two calls, so the press and the release both arrive before
    // the next step.
    input().touchBegan(at);
    input().touchEnded(at);
}

// A count of zero or less steps nothing.
void ScriptRunner::stepFrames(int frames) {
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < frames; ++i) {
        director.step(1);
        // Read again after each step, so a change of frame rate made during a step counts from
        // that frame on. An interval of zero or less falls back to the engine's fixed frame
        // length, which keeps time moving.
        const double dt = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : eng::kFrameSeconds;
        if (options_.clockFollowsFrames && eng::Clock::isManual()) {
            // The clock is moved in whole seconds, so fractions are collected here. With dt = 0.25
            // the carry goes 0.25, 0.5, 0.75, 1.0, then the clock advances by 1 and the carry
            // returns to 0. It is a member so that several short waits add up across commands.
            clockCarry_ += dt;
            const auto whole = static_cast<int64_t>(clockCarry_);
            if (whole > 0) {
                eng::Clock::advance(whole);
                clockCarry_ -= static_cast<double>(whole);
            }
        }
        // The sleep comes on top of the time the step itself took, so a paced frame lasts at least
        // dt.
        if (!options_.fast) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
    }
}

// An empty script, or one that runs off its end, gives false. After true, softLocked tells a soft
// lock from a quit.
bool ScriptRunner::run(const Script& script) {
    for (const Command& c : script.commands)
        if (!execute(c)) return true;
    return false;
}

// A command that was refused or failed still gives true, so one missing node or hook does not end
// the script.
bool ScriptRunner::execute(const Command& c) {
    eng::Director& director = eng::Director::instance();
    std::FILE* out = options_.out;
    switch (c.kind) {
    case CommandKind::Wait:
        stepFrames(framesCovering(c.seconds));
        break;
    case CommandKind::Frames:
        stepFrames(c.frames);
        break;
    case CommandKind::Tap: {
        // The path is looked up when the command runs, not when the script is parsed, so nodes
        // created by earlier commands can be found. Without a running scene the lookup gets a null
        // root and returns null.
        eng::Node* node = findNodeByPath(director.getRunningScene(), c.target);
        if (!node) {
            eng::log("host: tap: no node %s in the running scene", c.target.c_str());
            break;
        }
        // The world box already includes the parents' transforms, so its centre can be used
        // directly as a touch point.
        const eng::Rect box = node->getWorldBoundingBox();
        const eng::Vec2 centre(box.midX(), box.midY());
        say(out, "> tap %s at (%.1f, %.1f)\n", c.target.c_str(), centre.x, centre.y);
        tapAt(centre);
        break;
    }
    case CommandKind::Drag:
        say(out, "> drag (%.1f, %.1f) -> (%.1f, %.1f)\n", c.from.x, c.from.y, c.to.x, c.to.y);
        dragAlong(input(), [this] { stepFrames(1); }, c.from, c.to, c.seconds);
        break;
    case CommandKind::DragCells:
        dragCells(c);
        break;
    case CommandKind::TapCell: {
        // The pointer is tested before present() is called on it; a host without a board and a
        // board without a level end in the same log line.
        if (!options_.board || !options_.board->present()) {
            eng::log("host: script line %d: tap-cell: no level board is running", c.line);
            break;
        }
        const eng::Vec2 at = options_.board->cellPoint(c.cells[0], c.cells[1]);
        say(out, "> tap-cell (col %d, row %d) at (%.1f, %.1f)\n", c.cells[0], c.cells[1], at.x, at.y);
        tapAt(at);
        break;
    }
    case CommandKind::Tool: {
        // Slot 1 becomes the node name "tool_1", which is searched for anywhere in the scene.
        const std::string name = "tool_" + std::to_string(c.cells[0]);
        eng::Node* button = findNodeByPath(director.getRunningScene(), name);
        if (!button) {
            eng::log("host: script line %d: tool: no tool bar is running", c.line);
            break;
        }
        const eng::Rect box = button->getWorldBoundingBox();
        const eng::Vec2 centre(box.midX(), box.midY());
        say(out, "> tool %d at (%.1f, %.1f)\n", c.cells[0], centre.x, centre.y);
        tapAt(centre);
        break;
    }
    case CommandKind::Play:
        return play(c);
    case CommandKind::Back:
        say(out, "> back\n");
        // Only the release is sent; the sink has no call for a key press.
        input().keyReleased(eng::kKeyBack);
        break;
    case CommandKind::Background:
    case CommandKind::Foreground: {
        bool background = c.kind == CommandKind::Background;
        say(out, "> %s\n", background ? "background" : "foreground");
        eng::Application* app = eng::Application::getInstance();
        if (!app) {
            eng::log("host: no application to send to the %s", background ? "background" : "foreground");
            break;
        }
        if (background) app->didEnterBackground();
        else app->willEnterForeground();
        break;
    }
    case CommandKind::Callback: {
        const CallbackRequest& r = c.callback;
        say(out, "> %s\n", c.source.c_str());
        // An unset hook counts as a failure. It has to be tested first, because calling an empty
        // std::function throws.
        if (!options_.fireCallback || !options_.fireCallback(r))
            eng::log("host: script line %d: the %s callback could not be sent", c.line, r.kind.c_str());
        break;
    }
    case CommandKind::Dump: {
        eng::Scene* scene = director.getRunningScene();
        say(out, "> dump at frame %llu (%.2f s)\n", static_cast<unsigned long long>(director.getFrameCount()),
            director.getGameTime());
        // Unlike say, fputs does not accept a null stream, so it is tested here; this also saves
        // building the tree text when nobody would read it.
        if (out) {
            std::fputs(scene ? eng::dumpTree(scene).c_str() : "(no running scene)\n", out);
            std::fflush(out);
        }
        break;
    }
    case CommandKind::Echo:
        // The text goes in as an argument, not as the format, so a percent sign in the script is
        // printed as written.
        say(out, "%s\n", c.target.c_str());
        break;
    case CommandKind::Calls: {
        // Without the hook the list is empty and the echo reads "0 host calls".
        std::vector<std::string> calls = options_.drainHostCalls ? options_.drainHostCalls() : std::vector<std::string>{};
        say(out, "> calls: %zu host call%s\n", calls.size(), calls.size() == 1 ? "" : "s");
        for (const std::string& call : calls) say(out, "  %s\n", call.c_str());
        break;
    }
    case CommandKind::Restart:
        say(out, "> restart\n");
        if (!options_.restart || !options_.restart()) eng::log("host: script line %d: the restart failed", c.line);
        break;
    case CommandKind::Quit:
        say(out, "> quit\n");
        return false;
    }
    return true;
}

void ScriptRunner::dragCells(const Command& c) {
    // The script writes the row first, while cellPoint takes the column first. For "drag-cells 2 3
    // 2 4" this gives row 2 and column 3, and the points asked for are cellPoint(3, 2) and
    // cellPoint(4, 2).
    const int row = c.cells[0], col = c.cells[1], toRow = c.cells[2], toCol = c.cells[3];
    if (!options_.board || !options_.board->present()) {
        eng::log("host: script line %d: drag-cells: no level board is running", c.line);
        return;
    }
    const eng::Vec2 from = options_.board->cellPoint(col, row);
    const eng::Vec2 to = options_.board->cellPoint(toCol, toRow);
    say(options_.out, "> drag-cells (col %d, row %d) -> (col %d, row %d)\n", col, row, toCol, toRow);
    dragAlong(input(), [this] { stepFrames(1); }, from, to, kDefaultDragSeconds);
}

// Returns false only for a soft lock. A missing board, no possible swap or a missing popup is
// logged and the script continues.
bool ScriptRunner::play(const Command& c) {
    std::FILE* out = options_.out;
    if (!options_.board) {
        eng::log("host: script line %d: play: the host has no board to play", c.line);
        return true;
    }
    say(out, "> play %d\n", c.frames);
    AutoPlayOptions playOptions;
    playOptions.watchdogSeconds = options_.watchdogSeconds;
    playOptions.seed = c.seed;
    // A new player is made for each play command, so the seed is applied afresh and the moves are
    // counted for this command alone.
    AutoPlayer player(*options_.board, input(), [this] { stepFrames(1); }, playOptions);
    // The wait comes before the count is tested, so "play 0" makes no move but still checks that
    // input comes back.
    PlayOutcome outcome = player.waitForInput();
    while (outcome == PlayOutcome::InputBack && player.movesMade() < c.frames) {
        outcome = player.playMove();
        // Other outcomes print no move line; they are reported after the loop.
        if (outcome == PlayOutcome::InputBack || outcome == PlayOutcome::LevelEnded) {
            const movefinder::CellSwap& s = player.lastSwap();
            say(out, "  move %d: (col %d, row %d) -> (col %d, row %d), %s moves left, score %d\n", player.movesMade(),
                s.col, s.row, s.toCol, s.toRow, options_.board->movesShown().c_str(), options_.board->score());
        }
    }
    const int made = player.movesMade();
    switch (outcome) {
    case PlayOutcome::InputBack:
        say(out, "> play: %d move%s made, input back\n", made, made == 1 ? "" : "s");
        break;
    case PlayOutcome::LevelEnded: {
        const bool won = options_.board->ending() == "win";
        // Moves and score are read before any further frame is stepped, because the bonus changes
        // them. The bonus line needs the difference: a score of 1200 here and 1700 at the popup is
        // reported as +500.
        const int movesAtEnd = options_.board->movesLeft();
        const int scoreAtEnd = options_.board->score();
        say(out, "> play: the level ended in a %s after %d move%s: %s moves left, score %d\n",
            options_.board->ending().c_str(), made, made == 1 ? "" : "s", options_.board->movesShown().c_str(),
            scoreAtEnd);
        // A won level plays its bonus, then shows its popup.
        const int limit = framesCovering(options_.watchdogSeconds);
        // Stops at the first frame that shows the popup; the limit keeps a level that never shows
        // one from blocking the script.
        for (int frame = 0; !options_.board->resultPopup() && frame < limit; ++frame) stepFrames(1);
        // The popup marks the end of the bonus, so without it the final figures are not printed.
        if (won && options_.board->resultPopup()) {
            const int comets = options_.board->bonusComets();
            say(out, "> bonus: %d move%s left became %d special%s, then the specials fired: +%d, final score %d, "
                "%d star%s, %s moves left\n",
                movesAtEnd, movesAtEnd == 1 ? "" : "s", comets, comets == 1 ? "" : "s",
                options_.board->score() - scoreAtEnd, options_.board->score(), options_.board->stars(), options_.board->stars() == 1 ? "" : "s",
                options_.board->movesShown().c_str());
        }
        if (eng::Node* popup = options_.board->resultPopup()) {
            say(out, "> result popup:\n");
            if (out) {
                std::fputs(eng::dumpTree(popup).c_str(), out);
                std::fflush(out);
            }
        } else {
            eng::log("host: script line %d: play: no result popup within %g s of the level's end", c.line,
                     options_.watchdogSeconds);
        }
        break;
    }
    case PlayOutcome::NoBoard:
        eng::log("host: script line %d: play: no level board is running", c.line);
        break;
    case PlayOutcome::NoSwap:
        eng::log("host: script line %d: play: no swap makes a match after move %d", c.line, made);
        break;
    case PlayOutcome::SoftLock: {
        char when[64];
        if (made == 0) std::snprintf(when, sizeof when, "before the first move");
        else std::snprintf(when, sizeof when, "after move %d", made);
        say(out, "soft lock: input did not come back within %g s %s\n", options_.watchdogSeconds, when);
        eng::log("host: soft lock: input did not come back within %g s %s", options_.watchdogSeconds, when);
        // Set before returning, since run gives true for a quit as well and the host has to tell
        // the two apart.
        softLocked_ = true;
        return false;
    }
    }
    return true;
}

}  // namespace host
