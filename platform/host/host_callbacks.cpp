#include "host/host_callbacks.h"

#include "app/SDKInterface.h"
#include "engine/log.h"
#include "jni/jni_helper.h"
#include "social/FacebookInterface.h"

namespace host {

bool fireHostCallback(const CallbackRequest& r) {
    bool onThread = r.onThread;
    // This `fire` returns nothing, so true means only that the call was made; `b` is not passed
    // on.
    if (r.kind == "social") {
        jni::StaticMethod fire(FBJavaClassName, "fire", "(ILjava/lang/String;Z)V");
        if (!fire) return false;
        fire.callVoid({jint{r.a}, fire.nullableText(r.text ? r.text->c_str() : nullptr), onThread});
        return true;
    }
    jni::StaticMethod fire(SDKJavaClassName, "fire", "(Ljava/lang/String;IIZ)Z");
    if (!fire) return false;
    return fire.callBoolean(false, {fire.text(r.kind.c_str()), jint{r.a}, jint{r.b}, onThread});
}

std::vector<std::string> drainHostCalls() {
    std::vector<std::string> out;
    JNIEnv* env = jni::getEnv();
    if (!env) return out;
    jclass cls = jni::findClass(env, "tilecore/host/HostLog");
    if (!cls) return out;
    jmethodID id = env->GetStaticMethodID(cls, "drain", "()[Ljava/lang/String;");
    auto array = id ? static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, id)) : nullptr;
    // A pending exception has to be cleared before further JNI calls; the array is dropped with
    // it, so the result stays empty.
    if (jni::clearPendingException(env, "HostLog.drain")) array = nullptr;
    jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        out.push_back(jni::toUtf8(env, s).value_or("<unreadable>"));
        // Released one by one, since local references would otherwise pile up over a long record.
        env->DeleteLocalRef(s);
    }
    if (array) env->DeleteLocalRef(array);
    env->DeleteLocalRef(cls);
    return out;
}

}  // namespace host
