// tilecore-host: the desktop host. It embeds a Java VM with the stand-ins of the host classes,
// calls the library's native entry once, launches the application and runs the frame loop while
// it plays an input script (see README.md in this folder).
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/save_journal.h"
#include "host/host_callbacks.h"
#include "host/launch.h"
#include "host/runner.h"
#include "jni/embedded_vm.h"
#include "jni/jni_helper.h"
#include "tilecore_build_paths.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitStartFailed = 1;
constexpr int kExitSoftLock = 3;  // a `play` saw input not come back
// Without a script the loop runs until a signal asks it to stop; it checks this often.
constexpr int kFramesPerSignalCheck = 1;

std::atomic<bool> g_stop{false};

void onSignal(int) { g_stop.store(true); }

struct Arguments {
    bool fast = false;
    std::string script;
    std::string assets;
    std::string writable;
    std::string classPath = buildpaths::kStandInsClassPath;
    std::optional<int64_t> clock;  // a set wall clock that moves with game time
    host::LaunchOptions launch;
};

void usage() {
    std::fprintf(stderr,
                 "usage: tilecore-host [--fast] [--script FILE] [--assets DIR] [--writable DIR] [--classpath PATH]\n"
                 "                     [--clock EPOCH] [--frame WxH]\n"
                 "  --fast       step frames as fast as possible instead of in real time\n"
                 "  --script     play an input script, then quit (without one: run until interrupted)\n"
                 "  --assets     the asset folder (default: the bundled assets/)\n"
                 "  --writable   the writable folder for the save file and settings (default: /tmp/)\n"
                 "  --classpath  the Java class path (default: the built stand-ins)\n"
                 "  --clock      start the wall clock at EPOCH seconds (UTC) and move it with game time,\n"
                 "               so a run can be repeated (default: the real clock)\n"
                 "  --frame      the screen's size in pixels, e.g. 1080x2400 for a narrow phone\n"
                 "               (default: 720x1280)\n");
}

bool parseArguments(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--fast") args.fast = true;
        else if (a == "--script") { if (!value(args.script)) return false; }
        else if (a == "--assets") { if (!value(args.assets)) return false; }
        else if (a == "--writable") { if (!value(args.writable)) return false; }
        else if (a == "--classpath") { if (!value(args.classPath)) return false; }
        else if (a == "--clock") {
            std::string text;
            if (!value(text)) return false;
            char* end = nullptr;
            errno = 0;
            const long long epoch = std::strtoll(text.c_str(), &end, 10);
            if (errno != 0 || end == text.c_str() || *end != '\0' || epoch < 0) return false;
            args.clock = epoch;
        }
        else if (a == "--frame") {
            std::string text;
            if (!value(text)) return false;
            args.launch.frame = host::parseFrameSize(text);
            if (!args.launch.frame) return false;
        }
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parseArguments(argc, argv, args)) {
        usage();
        return kExitUsage;
    }
    eng::Log::setEcho(true);
    if (args.clock) eng::Clock::setManual(*args.clock);
    eng::FileUtils::setAssetRoot(args.assets.empty() ? std::string(buildpaths::kSourceDir) + "/assets" : args.assets);
    eng::FileUtils::setSearchPaths({buildpaths::kGeneratedAssetsDir});
    if (!args.writable.empty()) eng::FileUtils::setWritablePath(args.writable);

    std::optional<host::Script> script;
    if (!args.script.empty()) {
        script = host::loadScript(args.script);
        if (!script) return kExitStartFailed;
    }

    JavaVM* vm = jni::createEmbeddedVm({args.classPath, buildpaths::kLibraryDir, {}});
    if (!vm) return kExitStartFailed;
    JNIEnv* env = jni::getEnv();

    if (!host::launchApplication(env, args.launch)) return kExitStartFailed;

    host::RunnerOptions options;
    options.fast = args.fast;
    options.clockFollowsFrames = args.clock.has_value();
    options.fireCallback = host::fireHostCallback;
    // A cloud upload leaves once the save writer has written its save: the calls listed are every
    // one the game has made once the writer has caught up, so a fast run lists the same calls.
    options.drainHostCalls = [] {
        eng::SaveJournal::waitUntilWritten();
        return host::drainHostCalls();
    };
    options.restart = [env, &args] { return host::restartApplication(env, args.launch); };
    host::GameBoardProbe board;
    options.board = &board;
    host::ScriptRunner runner(options);
    if (script) {
        runner.run(*script);
    } else {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!g_stop.load()) runner.stepFrames(kFramesPerSignalCheck);
    }

    host::endApplication();
    eng::Director::instance().reset();
    return runner.softLocked() ? kExitSoftLock : kExitOk;
}
