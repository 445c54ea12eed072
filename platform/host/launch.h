// The application's start and end as the host drives them, as a phone would: the game's native
// entry, the screen's size in pixels, the context attributes and the launch; then the native
// exit, which destroys the application while the engine is still whole.
#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "engine/geometry.h"

namespace host {

// Larger sides than any screen has; the limit keeps the visible size a sane number.
inline constexpr int kMaxFramePixels = 16384;

struct LaunchOptions {
    // The frame (screen) size in pixels; none leaves the engine's default of 720x1280.
    std::optional<eng::Size> frame;
};

// The native entry, the frame size, the context attributes and the launch. False, with one log
// line, when the entry made no application or the launch failed (the application is then ended).
bool launchApplication(JNIEnv* env, const LaunchOptions& options);
// A second start in the same process: the application ends, the engine returns to a fresh state
// as if the process had ended (the files in the writable folder stay), and the launch runs again.
bool restartApplication(JNIEnv* env, const LaunchOptions& options);
// The native exit.
void endApplication();

// "WxH" in whole pixels, each side 1 to kMaxFramePixels; none when it is anything else.
std::optional<eng::Size> parseFrameSize(const std::string& text);

}  // namespace host
