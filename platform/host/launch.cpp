/*
 * Starts, restarts and ends the application in a fixed order and parses the frame size.
 * launchApplication relies on the native entry to register an application, which it then fetches
 * through getInstance.
 */
#include "host/launch.h"

#include <cerrno>
#include <cstdlib>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "jni/native_entry.h"

namespace host {

namespace {

// A whole number 1..kMaxFramePixels spelled with digits only; none otherwise.
std::optional<int> framePixels(const std::string& text) {
    // strtol would accept a sign or leading spaces, so "+720" is turned away here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    // strtol sets errno on overflow but does not clear it on success, so an older value would look
    // like a failure.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < 1 || value > kMaxFramePixels) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

bool launchApplication(JNIEnv* env, const LaunchOptions& options) {
    tilecore_main(env);
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
        eng::log("host: the native entry created no application");
        return false;
    }
    // A phone's view has its screen's size before the application launches.
    if (options.frame) eng::Director::instance().setFrameSize(*options.frame);
    app->initContextAttributes();
    if (!app->didFinishLaunching()) {
        eng::log("host: the application did not launch");
        // The failed application is ended here, so the caller has nothing to undo.
        endApplication();
        return false;
    }
    return true;
}

bool restartApplication(JNIEnv* env, const LaunchOptions& options) {
    // The application goes first, as its destructor may still use the engine.
    endApplication();
    eng::Director::instance().reset();
    return launchApplication(env, options);
}

void endApplication() { tilecore_exit(); }

std::optional<eng::Size> parseFrameSize(const std::string& text) {
    // Splits at the first 'x'; a second one, as in "720x12x80", stays in the height and fails the
    // digit check.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::optional<int> width = framePixels(text.substr(0, x));
    const std::optional<int> height = framePixels(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return eng::Size(static_cast<float>(*width), static_cast<float>(*height));
}

}  // namespace host
