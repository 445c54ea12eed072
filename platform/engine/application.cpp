/*
 * Holds a process-wide pointer to the newest Application and passes positive frame intervals on to
 * the Director.
 */
#include "engine/application.h"

#include "engine/log.h"

namespace eng {

namespace {
Application* g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

Application::Application() { g_instance = this; }

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

void Application::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        log("Application::setAnimationInterval: ignored %f", seconds);
        return;
    }
    Director::instance().setAnimationInterval(seconds);
}

void Application::setFramesPerSecond(int framesPerSecond) {
    if (framesPerSecond <= 0) {
        log("Application::setFramesPerSecond: ignored %d", framesPerSecond);
        return;
    }
    // Goes through the virtual setAnimationInterval, so an override sees both kinds of request; 50
    // frames per second becomes 0.02 s.
    setAnimationInterval(1.0 / framesPerSecond);
}

void Application::initContextAttributes() {}

}  // namespace eng
