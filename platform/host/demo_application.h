// The engine demo the host runs while the library brings no native entry of its own: a tiny
// application whose launch sets up the view and runs a scene with a few named nodes.
#pragma once

#include <jni.h>

#include "engine/application.h"

namespace host {

class DemoApplication : public eng::Application {
public:
    ~DemoApplication() override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void initContextAttributes() override;
};

// The demo's stand-ins for the game's native entry and exit (see jni/native_entry.h).
void demoMain(JNIEnv* env);
void demoExit();

}  // namespace host
