#include "jni/stand_ins.h"

#include "jni/embedded_vm.h"
#include "jni/jni_helper.h"
#include "tilecore_build_paths.h"

namespace test {

namespace {

constexpr const char* kHostLog = "tilecore/host/HostLog";

// The caller gets a local reference and has to delete it.
jclass hostClass(const char* name) { return jni::findClass(testEnv(), name); }

}  // namespace

JavaVM* javaVmWith(const std::string& classPath) {
    return jni::createEmbeddedVm({classPath, buildpaths::kLibraryDir, {"-Xcheck:jni"}});
}

JNIEnv* testEnv() { return jni::getEnv(); }

bool exceptionPending() { return testEnv()->ExceptionCheck() == JNI_TRUE; }

std::vector<std::string> drainHostCalls() {
    JNIEnv* env = testEnv();
    std::vector<std::string> out;
    jclass cls = hostClass(kHostLog);
    if (!cls) return out;
    jmethodID id = env->GetStaticMethodID(cls, "drain", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, id));
    // The exception must be cleared before the next JNI call, since most are not allowed while one
    // is pending. A failed call then counts as an empty record.
    if (jni::clearPendingException(env, "HostLog.drain")) array = nullptr;
    jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(jni::toUtf8(env, s).value_or("<unreadable>"));
        // Released inside the loop, because native code that does not return to Java keeps its
        // local references and a long record would pile them up.
        env->DeleteLocalRef(s);
    }
    if (array) env->DeleteLocalRef(array);
    env->DeleteLocalRef(cls);
    return out;
}

std::optional<std::u16string> lastHostText(int i) {
    JNIEnv* env = testEnv();
    jclass cls = hostClass(kHostLog);
    jmethodID id = env->GetStaticMethodID(cls, "lastText", "(I)Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, id, jint{i}));
    if (jni::clearPendingException(env, "HostLog.lastText")) s = nullptr;
    env->DeleteLocalRef(cls);
    // No text is the answer both for a Java null and for a call that threw.
    if (!s) return std::nullopt;
    const jchar* chars = env->GetStringChars(s, nullptr);
    // The characters are UTF-16 units without a promised terminator, so the length is passed
    // along. They are copied before the release below makes the pointer invalid.
    std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(env->GetStringLength(s)));
    env->ReleaseStringChars(s, chars);
    env->DeleteLocalRef(s);
    return text;
}

void setHostAnswer(const std::string& method, bool value) {
    jni::StaticMethod m(kHostLog, "setAnswer", "(Ljava/lang/String;Z)V");
    m.callVoid({m.text(method.c_str()), value});
}

void setHostThrowing(const std::string& method, bool on) {
    jni::StaticMethod m(kHostLog, "setThrowing", "(Ljava/lang/String;Z)V");
    m.callVoid({m.text(method.c_str()), on});
}

void setHostVideoResult(int result) {
    jni::StaticMethod m(kHostLog, "setVideoResult", "(I)V");
    m.callVoid({jint{result}});
}

void resetHost() {
    jni::StaticMethod m(kHostLog, "reset", "()V");
    m.callVoid();
}

void fireSdkCallback(const std::string& kind, int a, int b, bool onThread) {
    jni::StaticMethod m("com/quorvalen/QuorvalenSdk", "fire", "(Ljava/lang/String;IIZ)Z");
    // The boolean that fire returns is ignored; tests look at the effects of the callback instead.
    m.callBoolean(false, {m.text(kind.c_str()), jint{a}, jint{b}, onThread});
}

void fireSocialCallback(int code, const std::optional<std::u16string>& text, bool onThread) {
    JNIEnv* env = testEnv();
    jstring s = nullptr;
    // Built from UTF-16 units, so surrogate pairs reach Java intact. An empty text makes an empty
    // Java string, while an absent one leaves the reference null.
    if (text) s = env->NewString(reinterpret_cast<const jchar*>(text->data()), static_cast<jsize>(text->size()));
    jni::StaticMethod m("org/Plugin/Facebook/FacebookPlugin", "fire", "(ILjava/lang/String;Z)V");
    m.callVoid({jint{code}, static_cast<jobject>(s), onThread});
    if (s) env->DeleteLocalRef(s);
}

void collectGarbage() {
    jni::StaticMethod m("java/lang/System", "gc", "()V");
    m.callVoid();
}

void StandInTest::SetUp() {
    EngineTest::SetUp();
    // A failed assertion leaves SetUp here, so the host is not reset through a VM that does not
    // fit.
    ASSERT_NE(javaVmWith(buildpaths::kStandInsClassPath), nullptr);
    resetHost();
}

void StandInTest::TearDown() {
    // Scripted answers and throwing switches would otherwise carry over to the next test in the
    // process.
    resetHost();
    EngineTest::TearDown();
}

}  // namespace test
