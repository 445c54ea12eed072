// Sends a host callback into the library the way the host would: through the Java stand-ins'
// fire methods, so the exported native functions are reached by the VM, by name.
#pragma once

#include "host/script.h"

namespace host {

// False (with a log line) when the stand-ins cannot send it (no VM, class or kind missing).
bool fireHostCallback(const CallbackRequest& request);

}  // namespace host
