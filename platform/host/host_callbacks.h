// Sends a host callback into the library the way the host would: through the Java stand-ins'
// fire methods, so the exported native functions are reached by the VM, by name.
#pragma once

#include <string>
#include <vector>

#include "host/script.h"

namespace host {

// False (with a log line) when the stand-ins cannot send it (no VM, class or kind missing).
bool fireHostCallback(const CallbackRequest& request);

// Takes the Java stand-ins' record of the host calls made so far (empty without a VM).
std::vector<std::string> drainHostCalls();

}  // namespace host
