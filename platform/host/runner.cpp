#include "host/runner.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cmath>
#include <thread>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"

namespace host {

namespace {

eng::Node* findAnywhere(eng::Node* node, const std::string& name) {
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findAnywhere(child, name)) return found;
    }
    return nullptr;
}

int framesFor(double seconds) {
    double dt = eng::Director::instance().getAnimationInterval();
    if (dt <= 0) dt = eng::kFrameSeconds;
    return static_cast<int>(std::ceil(seconds / dt - 1e-9));
}

void say(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void say(std::FILE* out, const char* format, ...) {
    if (!out) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
}

}  // namespace

void InputSink::touchBegan(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchBegan(p); }
void InputSink::touchMoved(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchMoved(p); }
void InputSink::touchEnded(const eng::Vec2& p) { eng::Director::instance().getEventDispatcher().touchEnded(p); }
void InputSink::keyReleased(int key) { eng::Director::instance().getEventDispatcher().keyReleased(key); }

eng::Node* findNodeByPath(eng::Node* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    std::size_t start = 0;
    eng::Node* node = nullptr;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(start, slash - start);
        if (segment.empty()) return nullptr;
        node = node ? node->getChildByName(segment) : findAnywhere(root, segment);
        if (!node) return nullptr;
        start = slash + 1;
    }
    return node;
}

ScriptRunner::ScriptRunner(RunnerOptions options) : options_(std::move(options)) {}

InputSink& ScriptRunner::input() { return options_.input ? *options_.input : defaultInput_; }

void ScriptRunner::stepFrames(int frames) {
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < frames; ++i) {
        director.step(1);
        if (!options_.fast) {
            double dt = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : eng::kFrameSeconds;
            std::this_thread::sleep_for(std::chrono::duration<double>(dt));
        }
    }
}

bool ScriptRunner::run(const Script& script) {
    for (const Command& c : script.commands)
        if (!execute(c)) return true;
    return false;
}

bool ScriptRunner::execute(const Command& c) {
    eng::Director& director = eng::Director::instance();
    std::FILE* out = options_.out;
    switch (c.kind) {
    case CommandKind::Wait:
        stepFrames(framesFor(c.seconds));
        break;
    case CommandKind::Frames:
        stepFrames(c.frames);
        break;
    case CommandKind::Tap: {
        eng::Node* node = findNodeByPath(director.getRunningScene(), c.target);
        if (!node) {
            eng::log("host: tap: no node %s in the running scene", c.target.c_str());
            break;
        }
        eng::Rect box = node->getWorldBoundingBox();
        eng::Vec2 centre(box.midX(), box.midY());
        say(out, "> tap %s at (%.1f, %.1f)\n", c.target.c_str(), centre.x, centre.y);
        input().touchBegan(centre);
        input().touchEnded(centre);
        break;
    }
    case CommandKind::Drag: {
        say(out, "> drag (%.1f, %.1f) -> (%.1f, %.1f)\n", c.from.x, c.from.y, c.to.x, c.to.y);
        int steps = std::max(1, framesFor(c.seconds));
        input().touchBegan(c.from);
        for (int i = 1; i <= steps; ++i) {
            stepFrames(1);
            float t = static_cast<float>(i) / static_cast<float>(steps);
            input().touchMoved({c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
        }
        input().touchEnded(c.to);
        break;
    }
    case CommandKind::DragCells:
        eng::log("host: script line %d: drag-cells is not yet available", c.line);
        break;
    case CommandKind::Back:
        say(out, "> back\n");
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
        if (!options_.fireCallback || !options_.fireCallback(r))
            eng::log("host: script line %d: the %s callback could not be sent", c.line, r.kind.c_str());
        break;
    }
    case CommandKind::Dump: {
        eng::Scene* scene = director.getRunningScene();
        say(out, "> dump at frame %llu (%.2f s)\n", static_cast<unsigned long long>(director.getFrameCount()),
            director.getGameTime());
        if (out) {
            std::fputs(scene ? eng::dumpTree(scene).c_str() : "(no running scene)\n", out);
            std::fflush(out);
        }
        break;
    }
    case CommandKind::Echo:
        say(out, "%s\n", c.target.c_str());
        break;
    case CommandKind::Calls: {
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

}  // namespace host
