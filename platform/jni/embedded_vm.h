// A Java VM embedded in a desktop process through the invocation API. A process can hold one VM
// only, so the first creation wins and later calls hand back the same VM (or null when their
// class path differs, since that VM cannot serve them).
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jni {

struct EmbeddedVmOptions {
    std::string classPath;            // jars or folders, joined with ':'
    std::string libraryPath;          // where System.loadLibrary finds libtilecore
    std::vector<std::string> extra;   // further VM options ("-Xcheck:jni", ...)
};

// Creates the VM (on the calling thread, which stays attached), makes it the facility's VM and
// the system class loader the app's class loader. Null with one log line on failure.
JavaVM* createEmbeddedVm(const EmbeddedVmOptions& options);
// The class path the process's VM was created with; empty without one.
const std::string& embeddedVmClassPath();

}  // namespace jni
