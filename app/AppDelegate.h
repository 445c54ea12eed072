// The application delegate: the one object through which the engine tells the game that it has
// launched, gone to the background, come back, and is being torn down. The host's native entry
// (tilecore_main) creates it; tilecore_exit destroys it.
//
// Decided here:
// - A second native entry replaces the delegate and destroys the old one, whose teardown stops
//   the ticker, empties the particle pool and destroys the skeleton cache. Each of those services
//   stays re-creatable: the ticker's calls without an instance do nothing, the pool and the cache
//   rebuild on their next use, and the new delegate's launch starts the ticker again.
// - The time away is computed in 64 bits and cut to the int range, so an odd stored stamp cannot
//   overflow; a clock set back still gives a negative time away, added unchanged.
// - The teardown stamps the lives' clock as a trip to the background does, so a start after it
//   credits only the time since. Both end by flushing the save journal (the save file and the
//   settings) and waiting until the save writer has written it: no frame ends after them to do
//   it, and the host may be killed in the background.
// - The launch first applies a journal that a killed run left complete (and drops a torn one),
//   before anything reads the save file or the settings.
#pragma once

#include "engine/application.h"

class AppDelegate : public eng::Application {
public:
    static constexpr const char* kViewName = "Object01";
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    static constexpr float kTickerSeconds = 1.0f;

    AppDelegate() = default;
    ~AppDelegate() override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void initContextAttributes() override;
};

// The delegate the native entry made, or null before it and after tilecore_exit.
AppDelegate* currentAppDelegate();
