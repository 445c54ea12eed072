// The application base: the one delegate per process through which the host tells the game it has
// launched, gone to the background and come back.
//
// The newest application is the instance. When a second one is created before the first is
// destroyed (the native entry replacing its delegate), the first one's destructor leaves the
// instance alone, so the replacement survives the old delegate's teardown.
#pragma once

#include "engine/director.h"

namespace eng {

class Application {
public:
    // The newest live application; null before the first one and once the newest is destroyed.
    static Application* getInstance();

    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The hooks, in the order of the virtual table.
    virtual ~Application();
    // Called once after the context attributes; false means the launch failed.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // Frame interval in seconds; and the same as frames per second (values <= 0 are ignored).
    virtual void setAnimationInterval(double seconds);
    virtual void setFramesPerSecond(int framesPerSecond);
    // Called before the view exists; the default keeps the engine's default attributes.
    virtual void initContextAttributes();
};

}  // namespace eng
