// The game's native entry, as the desktop host calls it.
//
// The game defines both functions (in app/). The host calls `tilecore_main` once, after it has
// created the Java VM and before launch; it must create the application delegate (an
// eng::Application), which it keeps in its own owner. The host calls `tilecore_exit` on quit; it
// destroys the delegate, so its destructor runs while the engine is still whole.
#pragma once

#include <jni.h>

extern "C" {
void tilecore_main(JNIEnv* env);
void tilecore_exit();
}
