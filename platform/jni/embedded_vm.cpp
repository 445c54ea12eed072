/*
 * Starts a Java VM inside the process and remembers it, with its class path, in one function-local
 * record that answers later requests. A VM that starts is handed to the JNI helper, which then
 * uses it for environments and class lookups. A failed start leaves the record empty.
 */
#include "jni/embedded_vm.h"

#include "engine/log.h"
#include "jni/jni_helper.h"

namespace jni {

namespace {

struct Embedded {
    JavaVM* vm = nullptr;
    std::string classPath;
};

Embedded& embedded() {
    static Embedded e;
    return e;
}

}  // namespace

JavaVM* createEmbeddedVm(const EmbeddedVmOptions& options) {
    Embedded& e = embedded();
    if (e.vm) {
        if (e.classPath == options.classPath) return e.vm;
        eng::log("jni: this process already runs a VM with another class path (%s)", e.classPath.c_str());
        return nullptr;
    }

    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + options.classPath);
    texts.push_back("-Djava.library.path=" + options.libraryPath);
    // Leave SIGINT and SIGTERM to the host; the VM still handles the signals it needs itself.
    texts.push_back("-Xrs");
    for (const std::string& o : options.extra) texts.push_back(o);
    std::vector<JavaVMOption> vmOptions;
    // The options point into the strings' own buffers, so the list must be complete by now: adding
    // a string later could move them.
    for (std::string& t : texts) vmOptions.push_back({t.data(), nullptr});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being dropped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, &env, &args);
    if (rc != JNI_OK || !vm) {
        eng::log("jni: could not create the Java VM (%d)", static_cast<int>(rc));
        return nullptr;
    }
    e.vm = vm;
    e.classPath = options.classPath;
    setJavaVM(vm);
    useSystemClassLoader(static_cast<JNIEnv*>(env));
    return vm;
}

const std::string& embeddedVmClassPath() { return embedded().classPath; }

}  // namespace jni
